#pragma once
// Sizing a bubble around its text. A message is laid out no wider than a share of the canvas, so
// a long line wraps instead of running off a narrow phone, and the bubble grows in height to hold
// every wrapped line.

#include "platform/core/Math.h"

namespace platform {
class RectTransform;
class Text;
}  // namespace platform

namespace game {

struct BubbleFit {
  float maxWidthShare = 0.72f;           // of the canvas width, for the text itself
  float minTextWidth = 60.0f;            // canvas units: a bubble is never a sliver
  platform::vec2 padding{75.0f, 50.0f};  // bubble size beyond the text, both sides together
};

// The canvas width (units) the text of `label` may take at most.
float maxBubbleTextWidth(const platform::Text& label, const BubbleFit& fit);

// Sizes `label` to its wrapped text and `bubble` (when given and not the label itself) to the
// label plus the padding; the label is centred in the bubble. Returns the bubble size.
platform::vec2 fitBubbleToText(platform::Text& label, platform::RectTransform* bubble,
                               const BubbleFit& fit = {});

}  // namespace game
