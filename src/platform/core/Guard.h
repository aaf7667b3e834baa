#pragma once

#include <exception>
#include <string>

#include "platform/core/Logger.h"

namespace platform {

// Runs one call into game code. A failure ends only that call: it is logged as an exception with
// its text and the caller goes on. Returns whether the call completed.
template <class F>
bool guarded(Logger& logger, F&& f) noexcept {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    logger.exception(e.what());
  } catch (...) {
    logger.exception("unknown failure");
  }
  return false;
}

}  // namespace platform
