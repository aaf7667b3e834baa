#include "story/speech/BubbleFit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace game {

float maxBubbleTextWidth(const Text& label, const BubbleFit& fit) {
  const Canvas* canvas = Canvas::nearest(label.sceneObject());
  float canvasWidth = canvas ? canvas->rectTransform().rect().width : 0.0f;
  if (canvasWidth <= 0.0f) canvasWidth = 1080.0f;
  return std::max(fit.minTextWidth, canvasWidth * fit.maxWidthShare);
}

vec2 fitBubbleToText(Text& label, RectTransform* bubble, const BubbleFit& fit) {
  RectTransform& rect = ensureRectTransform(label.sceneObject());
  const float maxWidth = maxBubbleTextWidth(label, fit);
  // The unwrapped width first (laid out wide enough that nothing wraps), then the height of the
  // text wrapped at the width it gets.
  rect.setAnchors(vec2(0.5f), vec2(0.5f));
  rect.setSizeDelta(vec2(1.0e5f, std::max(rect.sizeDelta().y, 1.0f)));
  const float natural = label.preferredWidth();
  // A pixel of slack: the wrapped layout must not break a line the unwrapped one kept whole.
  const float width = std::clamp(std::ceil(natural) + 1.0f, fit.minTextWidth, maxWidth);
  rect.setSizeDelta(vec2(width, 1.0e5f));
  const float height = std::ceil(label.preferredHeight());
  rect.setSizeDelta(vec2(width, height));
  rect.setAnchoredPosition(vec2(0.0f));
  const vec2 size(width + fit.padding.x, height + fit.padding.y);
  if (bubble && bubble != &rect) bubble->setSizeDelta(size);
  return size;
}

}  // namespace game
