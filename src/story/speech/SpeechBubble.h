#pragma once
// One bubble of a chat: his message, or one of her answers. As an answer it is also what a choice
// button offers; choosing it continues the chat, pauses it for the template's own reaction, or,
// for a wrong answer, ends the level.

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace platform {
class RectTransform;
class Text;
}  // namespace platform

namespace game {

class SpeechBubble : public platform::Component {
  MARIONETTE_COMPONENT(SpeechBubble, platform::Component)
 public:
  platform::Ref<platform::RectTransform> rectTransform;
  platform::Ref<platform::Text> text;
  bool failWhenSelected = false;
  platform::EventList<> advanceEvent;
  std::function<void()> lastActionCallbackToAdvanceSpeech;

  // Wrong answers wait this long before the level ends, so the answer can be read.
  static constexpr float FAILURE_DELAY = 1.0f;
  // Shown on the completion screen when a player who keeps failing picks a wrong answer again.
  static constexpr const char* REFUSED_TITLE = "拒绝!";

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<SpeechBubble>& b);

  // The player chose this answer; `callback` continues the chat.
  virtual void advanceSpeechBubble(std::function<void()> callback);
  // Resumes a chat paused by `advanceEvent`.
  void forceAdvanceSpeechBubble();
  // Resizes the bubble around its message (the message wraps on narrow screens).
  void fitToText();

 protected:
  void awake() override;
  void onEnable() override;

 private:
  platform::Sequence doFailure();
};

// A bubble that is only shown: choosing it does nothing (the template moves the chat on itself).
class SelfieSpeechBubble : public SpeechBubble {
  MARIONETTE_COMPONENT(SelfieSpeechBubble, SpeechBubble)
 public:
  void advanceSpeechBubble(std::function<void()> callback) override;
};

}  // namespace game
