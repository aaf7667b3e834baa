#pragma once
// Components on a scene object that speaks: while enabled, the speech layer shows a bubble over
// it (after an optional delay); disabling them hides it.

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "story/speech/OverheadSpeechSprite.h"

namespace game {

class SpeechBubbleUI;

// What the three request kinds share: the delayed show and the hide.
class SpeechBubbleRequest : public platform::Component {
  MARIONETTE_COMPONENT(SpeechBubbleRequest, platform::Component)
 public:
  float delayBeforeShowing = 0.0f;
  platform::Ref<platform::Camera> optionalCamera;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
  void onDisable() override;
  virtual void show(SpeechBubbleUI& ui) = 0;
  virtual bool hidesFast() const { return false; }

 private:
  platform::Sequence doShow();
  platform::SequenceHandle pendingShow_;
};

class TextSpeechBubble : public SpeechBubbleRequest {
  MARIONETTE_COMPONENT(TextSpeechBubble, SpeechBubbleRequest)
 public:
  std::string message;
  bool fastHidingAnimation = false;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void show(SpeechBubbleUI& ui) override;
  bool hidesFast() const override { return fastHidingAnimation; }
};

class SpriteSpeechBubble : public SpeechBubbleRequest {
  MARIONETTE_COMPONENT(SpriteSpeechBubble, SpeechBubbleRequest)
 public:
  std::shared_ptr<platform::Sprite> sprite;
  float width = 0.0f, height = 0.0f;
  platform::Color color{1.0f};
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void show(SpeechBubbleUI& ui) override;
};

class EmojiSpeechBubble : public SpeechBubbleRequest {
  MARIONETTE_COMPONENT(EmojiSpeechBubble, SpeechBubbleRequest)
 public:
  EmojiSpeechBubbleSprite::EmojiType type = EmojiSpeechBubbleSprite::EmojiType::Scared;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void show(SpeechBubbleUI& ui) override;
};

// Changes the message a TextSpeechBubble shows the next time it is enabled.
class SetSpeechBubbleText : public platform::Component {
  MARIONETTE_COMPONENT(SetSpeechBubbleText, platform::Component)
 public:
  platform::Ref<TextSpeechBubble> bubble;
  std::string text;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<SetSpeechBubbleText>& b);
  void setText(const std::string& t);

 protected:
  void onEnable() override;
};

}  // namespace game
