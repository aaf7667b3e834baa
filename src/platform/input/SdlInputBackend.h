#pragma once

#include <map>

#include "platform/input/InputBackend.h"

namespace platform {

// Desktop and device input through SDL's event queue: the left mouse button is finger 0, real
// touch screens add their fingers, keys, text input, window focus and quit. SDL's top-left
// origin is flipped here, once, to the bottom-left pixel origin used everywhere else.
class SdlInputBackend : public InputBackend {
 public:
  // Starts SDL's event subsystem and text input.
  SdlInputBackend();
  ~SdlInputBackend() override;

  void poll(InputFrame& frame) override;

 private:
  glm::vec2 mouseToPixels(int x, int y, unsigned windowId) const;
  PointerTracker mouse_;
  std::map<int64_t, PointerTracker> fingers_;
  std::map<int64_t, int> fingerIds_;
  bool focus_ = true;
};

}  // namespace platform
