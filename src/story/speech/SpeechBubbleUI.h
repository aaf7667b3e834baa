/*
 * Offers one add function for each kind of bubble and one removal keyed by the followed transform,
 * so a caller need not keep the returned pointer to hide its bubble later. The pointer is null
 * when the bubble could not be spawned.
 */
#pragma once
// The speech-bubble layer of the gameplay HUD: spawns screen-space bubbles that follow scene
// objects (a text, a picture or an emoji) and hides them again.

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "story/speech/OverheadSpeechSprite.h"

namespace game {

class SpeechBubbleUI : public platform::Component {
  MARIONETTE_COMPONENT(SpeechBubbleUI, platform::Component)
 public:
  // The templates are copied and not shown themselves; a missing one makes its add function return
  // null.
  platform::Ref<EmojiSpeechBubbleSprite> emojiSpeechBubbleSpriteTemplate;
  platform::Ref<TextSpeechBubbleSprite> textSpeechBubbleSpriteTemplate;
  platform::Ref<SpriteSpeechBubbleSprite> spriteSpeechBubbleSpriteTemplate;
  // Gives new bubbles their starting position and their parent; without it nothing is spawned.
  platform::Ref<platform::Transform> speechBubbleReferenceTransform;

  static constexpr float FAST_HIDE_DURATION = 0.25f;
  static constexpr float SLOW_HIDE_DURATION = 1.0f;

  void visitFields(platform::FieldVisitor& v) override;

  // A null camera makes the bubble use the main camera when it is placed.
  TextSpeechBubbleSprite* addTextSpeechBubble(platform::Transform* followed,
                                              const std::string& message, platform::Camera* camera);
  SpriteSpeechBubbleSprite* addSpriteSpeechBubble(platform::Transform* followed,
                                                  std::shared_ptr<platform::Sprite> sprite,
                                                  float width, float height, platform::Color color,
                                                  platform::Camera* camera);
  EmojiSpeechBubbleSprite* addEmojiSpeechBubble(platform::Transform* followed,
                                                EmojiSpeechBubbleSprite::EmojiType type,
                                                platform::Camera* camera);
  void removeSpeechBubble(const platform::Transform* followed, bool fastHidingAnimation);
  void hideSpeechBubble(OverheadSpeechSprite& bubble, bool fastHidingAnimation);

 private:
  // The body is in the .cpp, so it can be instantiated only there.
  template <class Kind>
  Kind* spawn(const Kind* tmpl, platform::Transform* followed, platform::Camera* camera);
};

}  // namespace game
