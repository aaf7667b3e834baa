#pragma once

#include <memory>
#include <string>

#include "platform/render/Window.h"

namespace platform::test {

// An offscreen GL surface on the software renderer, or nullptr with the reason in `why`.
std::unique_ptr<Window> makeOffscreenWindow(int width, int height, std::string* why,
                                            GraphicsApi api = GraphicsApi::Gl33Core);

std::string goldenDir();  // tests/fixtures/render in the source tree
std::string outputDir();  // beside the build, where failures leave their images

}  // namespace platform::test

// Skips the current test when no GL context can be made on this machine.
#define MARIONETTE_REQUIRE_GL(windowVar, w, h)                                   \
  std::string windowVar##Why;                                                    \
  auto windowVar = ::platform::test::makeOffscreenWindow(w, h, &windowVar##Why); \
  if (!windowVar) GTEST_SKIP() << "no offscreen GL context: " << windowVar##Why
