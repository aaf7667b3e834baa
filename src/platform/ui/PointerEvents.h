#pragma once

#include "platform/core/Math.h"

namespace platform {

struct PointerEventData {
  int pointerId = 0;
  vec2 position{0.0f};  // screen pixels, bottom-left origin
  vec2 pressPosition{0.0f};
};

// Mix into a component to receive pointer events on its UI element or any element below it:
// the nearest target above the topmost hit graphic gets them. Down and up always pair; a click
// follows the up when the pointer is released over the same target.
class PointerEventTarget {
 public:
  virtual ~PointerEventTarget() = default;
  virtual void onPointerDown(const PointerEventData&) {}
  virtual void onPointerUp(const PointerEventData&) {}
  virtual void onPointerClick(const PointerEventData&) {}
};

}  // namespace platform
