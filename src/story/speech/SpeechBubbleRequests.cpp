/*
 * Turns the enabling and disabling of a component into calls on the speech layer. Enabling starts
 * a delayed show, and disabling stops that show and removes the bubble. Each kind adds only its
 * own show call, which reads its fields when the delay ends, so a message changed before then
 * still counts.
 */
#include "story/speech/SpeechBubbleRequests.h"

#include "game/TransformUtils.h"
#include "platform/core/Engine.h"
#include "platform/render/Sprite.h"
#include "story/speech/SpeechBubbleUI.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::TextSpeechBubble)
MARIONETTE_REGISTER_COMPONENT(game::SpriteSpeechBubble)
MARIONETTE_REGISTER_COMPONENT(game::EmojiSpeechBubble)
MARIONETTE_REGISTER_COMPONENT(game::SetSpeechBubbleText)

namespace {
SpeechBubbleUI* speechLayer(Engine& engine) {
  // Searched for at each use instead of being stored; callers skip their work when there is no
  // layer.
  return TransformUtils::findInScene<SpeechBubbleUI>(engine, 3, false);
}
}  // namespace

void SpeechBubbleRequest::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("delayBeforeShowing", delayBeforeShowing);
  v("optionalCamera", optionalCamera);
}

void SpeechBubbleRequest::onEnable() { pendingShow_ = startSequence(doShow()); }

Sequence SpeechBubbleRequest::doShow() {
  co_await seconds(delayBeforeShowing);
  if (SpeechBubbleUI* ui = speechLayer(engine())) show(*ui);
}

void SpeechBubbleRequest::onDisable() {
  // A component switched off keeps its sequences running: the pending show is stopped here.
  pendingShow_.stop();
  // Bubbles are matched by the followed transform alone, so this hides the bubbles of other
  // requests on the same object too.
  if (SpeechBubbleUI* ui = speechLayer(engine())) ui->removeSpeechBubble(&transform(), hidesFast());
}

void TextSpeechBubble::visitFields(FieldVisitor& v) {
  SpeechBubbleRequest::visitFields(v);
  v("message", message);
  v("fastHidingAnimation", fastHidingAnimation);
}

void TextSpeechBubble::show(SpeechBubbleUI& ui) {
  ui.addTextSpeechBubble(&transform(), message, optionalCamera.get());
}

void SpriteSpeechBubble::visitFields(FieldVisitor& v) {
  SpeechBubbleRequest::visitFields(v);
  v("sprite", sprite);
  v("width", width);
  v("height", height);
  v("color", color);
}

void SpriteSpeechBubble::show(SpeechBubbleUI& ui) {
  ui.addSpriteSpeechBubble(&transform(), sprite, width, height, color, optionalCamera.get());
}

void EmojiSpeechBubble::visitFields(FieldVisitor& v) {
  SpeechBubbleRequest::visitFields(v);
  v("type", type);
}

void EmojiSpeechBubble::show(SpeechBubbleUI& ui) {
  ui.addEmojiSpeechBubble(&transform(), type, optionalCamera.get());
}

void SetSpeechBubbleText::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("bubble", bubble);
  v("text", text);
}

void SetSpeechBubbleText::registerOperations(OperationBuilder<SetSpeechBubbleText>& b) {
  b.add("setText", &SetSpeechBubbleText::setText);
}

void SetSpeechBubbleText::onEnable() {
  // Only the stored message changes. A bubble already on the screen keeps its text, while a show
  // still waiting for its delay picks up the new one.
  if (TextSpeechBubble* b = bubble.get()) b->message = text;
}

void SetSpeechBubbleText::setText(const std::string& t) {
  // Kept here as well, so that enabling this component again writes the latest text and not the
  // earlier one.
  text = t;
  if (TextSpeechBubble* b = bubble.get()) b->message = t;
}

}  // namespace game
