/*
 * Pops a bubble in from zero scale, gives it the content of its kind, and keeps it over a followed
 * transform on the screen. awake finds the canvas and rectangle that place needs, and start runs
 * the pop and then setup. setup reads the content fields once, so whoever spawns a bubble must
 * fill them in before start. Each update only queues a placement, which is done at the end of the
 * frame.
 */
#include "story/speech/OverheadSpeechSprite.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "story/speech/BubbleFit.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::OverheadSpeechSprite)
MARIONETTE_REGISTER_COMPONENT(game::TextSpeechBubbleSprite)
MARIONETTE_REGISTER_COMPONENT(game::SpriteSpeechBubbleSprite)
MARIONETTE_REGISTER_COMPONENT(game::EmojiSpeechBubbleSprite)

void OverheadSpeechSprite::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("followedTransform", followedTransform);
  v("canvasRectTransform", canvasRectTransform);
  v("rectTransform", rectTransform);
  v("lastPosition", lastPosition);
  v("optionalCamera", optionalCamera);
}

void OverheadSpeechSprite::awake() {
  // If no canvas is found, canvasRectTransform keeps the value it already had.
  if (Canvas* c = Canvas::nearest(sceneObject())) canvasRectTransform.reset(&c->rectTransform());
  rectTransform.reset(&ensureRectTransform(sceneObject()));
}

void OverheadSpeechSprite::start() {
  transform().setLocalScale(vec3(0.0f));
  if (auto* tweens = engine().service<TweenManager>()) {
    scaleTo(*tweens, transform(), 1.0f, POP_DURATION).setEase(Ease::OutElastic);
  } else {
    // Without a tween service nothing would raise the scale from zero, so the bubble goes straight
    // to full size.
    transform().setLocalScale(vec3(1.0f));
  }
  setup();
}

void OverheadSpeechSprite::update() {
  // Placed after everything else moved this frame, so the bubble never lags its object.
  if (!placing_) {
    // The flag keeps a single placement waiting at a time; the sequence clears it after its wait,
    // so a later update can queue the next one.
    placing_ = true;
    startSequence(doPlaceAtEndOfFrame());
  }
}

Sequence OverheadSpeechSprite::doPlaceAtEndOfFrame() {
  co_await endOfFrame();
  placing_ = false;
  place();
}

void OverheadSpeechSprite::place() {
  const Transform* followed = followedTransform.get();
  RectTransform* canvas = canvasRectTransform.get();
  RectTransform* own = rectTransform.get();
  // With a reference or the camera missing, the bubble stays where it was last placed.
  if (!followed || !canvas || !own) return;
  Camera* camera = optionalCamera ? optionalCamera.get() : Camera::main(engine());
  if (!camera) return;
  lastPosition = followed->position();
  const vec3 p = camera->worldToViewportPoint(lastPosition);
  const vec2 size = canvas->rect().size();
  const vec2 pivot = canvas->pivot();
  // Scales the viewport point to canvas units and measures it from the canvas pivot. On a canvas
  // 1080 wide with pivot 0.5, p.x = 0.75 gives 810 - 540 = 270, and p.x = 0.5 gives 0.
  own->setAnchoredPosition(vec2(p.x * size.x - size.x * pivot.x, p.y * size.y - size.y * pivot.y));
}

void TextSpeechBubbleSprite::visitFields(FieldVisitor& v) {
  OverheadSpeechSprite::visitFields(v);
  v("bg", bg);
  v("text", text);
  v("message", message);
}

void TextSpeechBubbleSprite::registerOperations(OperationBuilder<TextSpeechBubbleSprite>& b) {
  b.add("setMessage", &TextSpeechBubbleSprite::setMessage);
}

void TextSpeechBubbleSprite::setMessage(const std::string& m) {
  message = m;
  updateText();
}

void TextSpeechBubbleSprite::updateText() {
  Text* label = text.get();
  if (!label) return;
  label->text = message;
  // The font size has to change before the fit below, which measures the label as it is now.
  if (message.find('\n') != std::string::npos) label->fontSize = MULTILINE_FONT_SIZE;
  Image* back = bg.get();
  RectTransform* backRect = back ? &ensureRectTransform(back->sceneObject()) : nullptr;
  // The authored height is the least a bubble has; wrapped lines make it taller.
  const float authoredHeight = backRect ? backRect->sizeDelta().y : 0.0f;
  // This call overwrites the height of backRect, so the height was read beforehand. Text 100 high
  // plus the default padding of 50 needs 150, and an authored height of 200 wins; text 210 high
  // needs 260 and the bubble grows.
  const vec2 size = fitBubbleToText(*label, backRect);
  if (backRect) backRect->setSizeDelta(vec2(size.x, std::max(size.y, authoredHeight)));
}

void SpriteSpeechBubbleSprite::visitFields(FieldVisitor& v) {
  OverheadSpeechSprite::visitFields(v);
  v("bg", bg);
  v("fg", fg);
  v("tail", tail);
  v("sprite", sprite);
  v("width", width);
  v("height", height);
  v("color", color);
}

void SpriteSpeechBubbleSprite::setup() {
  if (Image* b = bg.get()) {
    b->color = color;
    // The background is 50 units larger than the picture in each direction, so a picture of 100 by
    // 100 gets a background of 150 by 150.
    ensureRectTransform(b->sceneObject()).setSizeDelta(vec2(width + 50.0f, height + 50.0f));
  }
  if (Image* t = tail.get()) t->color = color;
  if (Image* f = fg.get()) {
    f->sprite = sprite;
    ensureRectTransform(f->sceneObject()).setSizeDelta(vec2(width, height));
  }
}

void EmojiSpeechBubbleSprite::visitFields(FieldVisitor& v) {
  OverheadSpeechSprite::visitFields(v);
  v("emojiImage", emojiImage);
  v("emojiType", emojiType);
  v("emojiSprites", emojiSprites);
}

void EmojiSpeechBubbleSprite::setup() {
  const auto i = static_cast<size_t>(emojiType);
  // The enum value is the index into emojiSprites, so that list must keep the order of the enum:
  // Angry is 1 and takes emojiSprites[1]. A list too short for the type leaves the image's sprite
  // unchanged.
  if (Image* image = emojiImage.get(); image && i < emojiSprites.size()) {
    image->sprite = emojiSprites[i];
  }
}

}  // namespace game
