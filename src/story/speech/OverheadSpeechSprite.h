#pragma once
// A bubble the speech layer spawned over a scene object: it pops in, then follows the object's
// place on the screen every frame. Three kinds: a text, a picture, an emoji.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"

namespace platform {
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace platform

namespace game {

class OverheadSpeechSprite : public platform::Component {
  MARIONETTE_COMPONENT(OverheadSpeechSprite, platform::Component)
 public:
  platform::Ref<platform::Transform> followedTransform;
  platform::Ref<platform::RectTransform> canvasRectTransform;
  platform::Ref<platform::RectTransform> rectTransform;
  platform::vec3 lastPosition{0.0f};
  platform::Ref<platform::Camera> optionalCamera;

  static constexpr float POP_DURATION = 1.5f;

  void visitFields(platform::FieldVisitor& v) override;
  // Puts the bubble over the followed object's place on the screen.
  void place();

 protected:
  void awake() override;
  void start() override;
  void update() override;
  // The kind's own content, once the bubble is set up.
  virtual void setup() {}

 private:
  platform::Sequence doPlaceAtEndOfFrame();
  bool placing_ = false;
};

class TextSpeechBubbleSprite : public OverheadSpeechSprite {
  MARIONETTE_COMPONENT(TextSpeechBubbleSprite, OverheadSpeechSprite)
 public:
  platform::Ref<platform::Image> bg;
  platform::Ref<platform::Text> text;
  std::string message;

  // A message with a line break is set smaller so its lines fit the bubble.
  static constexpr int MULTILINE_FONT_SIZE = 40;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<TextSpeechBubbleSprite>& b);
  void setMessage(const std::string& m);
  void updateText();

 protected:
  void setup() override { updateText(); }
};

class SpriteSpeechBubbleSprite : public OverheadSpeechSprite {
  MARIONETTE_COMPONENT(SpriteSpeechBubbleSprite, OverheadSpeechSprite)
 public:
  platform::Ref<platform::Image> bg, fg, tail;
  std::shared_ptr<platform::Sprite> sprite;
  float width = 100.0f, height = 100.0f;
  platform::Color color{1.0f};

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void setup() override;
};

class EmojiSpeechBubbleSprite : public OverheadSpeechSprite {
  MARIONETTE_COMPONENT(EmojiSpeechBubbleSprite, OverheadSpeechSprite)
 public:
  enum class EmojiType {
    Scared,
    Angry,
    Hearts,
    Happy,
    HeartsBlowKiss,
    LaughHard,
    AngrySwearing,
    Content,
    Sleep,
    Crying,
    ExclamationMark,
    IceCream,
    Heart,
    Shhh,
    SadTear,
    BrokenHeart,
    Dog,
    Run,
    Soccer,
    Fire,
    StarEyes,
    Ring
  };
  platform::Ref<platform::Image> emojiImage;
  EmojiType emojiType = EmojiType::Scared;
  std::vector<std::shared_ptr<platform::Sprite>> emojiSprites;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void setup() override;
};

}  // namespace game

MARIONETTE_ENUM(game::EmojiSpeechBubbleSprite::EmojiType, "Scared", "Angry", "Hearts", "Happy",
                "HeartsBlowKiss", "LaughHard", "AngrySwearing", "Content", "Sleep", "Crying",
                "ExclamationMark", "IceCream", "Heart", "Shhh", "SadTear", "BrokenHeart", "Dog",
                "Run", "Soccer", "Fire", "StarEyes", "Ring");
