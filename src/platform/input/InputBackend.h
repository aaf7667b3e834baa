#pragma once

#include "platform/input/InputTypes.h"

namespace platform {

// A source of input frames: the SDL devices, a script, or a recording.
class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // Fills `frame` (already cleared) with this frame's input.
  virtual void poll(InputFrame& frame) = 0;
};

}  // namespace platform
