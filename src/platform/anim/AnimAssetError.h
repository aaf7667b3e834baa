#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// Raised for a damaged or unsupported character, clip or controller file. The message always
// starts with the file name so a broken asset can be found from the log line alone.
class AnimAssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace platform
