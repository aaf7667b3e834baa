/*
 * Creates bubbles by copying a template beside a reference transform, and removes them by
 * shrinking the copy and then destroying it. The add functions share spawn, which sets the target
 * and camera, and then write the content of their kind. That content is read in the bubble's
 * start, so it must be written right after spawning. Removal finds bubbles by the transform they
 * follow.
 */
#include "story/speech/SpeechBubbleUI.h"

#include <vector>

#include "game/TransformUtils.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::SpeechBubbleUI)

void SpeechBubbleUI::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("emojiSpeechBubbleSpriteTemplate", emojiSpeechBubbleSpriteTemplate);
  v("textSpeechBubbleSpriteTemplate", textSpeechBubbleSpriteTemplate);
  v("spriteSpeechBubbleSpriteTemplate", spriteSpeechBubbleSpriteTemplate);
  v("speechBubbleReferenceTransform", speechBubbleReferenceTransform);
}

template <class Kind>
Kind* SpeechBubbleUI::spawn(const Kind* tmpl, Transform* followed, Camera* camera) {
  Transform* reference = speechBubbleReferenceTransform.get();
  if (!tmpl || !reference) return nullptr;
  // The copy becomes a sibling of the reference transform; a reference without a parent passes a
  // null parent.
  SceneObject* parent = reference->parent() ? &reference->parent()->sceneObject() : nullptr;
  SceneObject* o = engine().instantiate(tmpl->sceneObject(), reference->position(),
                                        quat(1.0f, 0.0f, 0.0f, 0.0f), parent);
  if (!o) return nullptr;
  // The template may be kept inactive, so the copy is switched on explicitly.
  o->setActive(true);
  auto* bubble = o->getComponent<Kind>();
  if (!bubble) return nullptr;
  bubble->optionalCamera.reset(camera);
  bubble->followedTransform.reset(followed);
  return bubble;
}

TextSpeechBubbleSprite* SpeechBubbleUI::addTextSpeechBubble(Transform* followed,
                                                            const std::string& message,
                                                            Camera* camera) {
  auto* b = spawn(textSpeechBubbleSpriteTemplate.get(), followed, camera);
  if (b) b->message = message;
  return b;
}

SpriteSpeechBubbleSprite* SpeechBubbleUI::addSpriteSpeechBubble(Transform* followed,
                                                                std::shared_ptr<Sprite> sprite,
                                                                float width, float height,
                                                                Color color, Camera* camera) {
  auto* b = spawn(spriteSpeechBubbleSpriteTemplate.get(), followed, camera);
  if (!b) return nullptr;
  b->sprite = std::move(sprite);
  b->width = width;
  b->height = height;
  b->color = color;
  return b;
}

EmojiSpeechBubbleSprite* SpeechBubbleUI::addEmojiSpeechBubble(
    Transform* followed, EmojiSpeechBubbleSprite::EmojiType type, Camera* camera) {
  auto* b = spawn(emojiSpeechBubbleSpriteTemplate.get(), followed, camera);
  if (b) b->emojiType = type;
  return b;
}

void SpeechBubbleUI::removeSpeechBubble(const Transform* followed, bool fastHidingAnimation) {
  // Gathered into a list first, because hideSpeechBubble can destroy objects and must not do so
  // during the search.
  std::vector<OverheadSpeechSprite*> bubbles;
  TransformUtils::findAll<OverheadSpeechSprite>(&transform(), bubbles, 5, false);
  for (OverheadSpeechSprite* b : bubbles) {
    if (b->followedTransform.get() == followed) hideSpeechBubble(*b, fastHidingAnimation);
  }
}

void SpeechBubbleUI::hideSpeechBubble(OverheadSpeechSprite& bubble, bool fastHidingAnimation) {
  // Held as a Ref because the object may be gone before the tween ends; the callback then finds
  // nothing to destroy.
  Ref<SceneObject> object(&bubble.sceneObject());
  auto* tweens = engine().service<TweenManager>();
  if (!tweens) {
    engine().destroy(object.get());
    return;
  }
  Engine* e = &engine();
  // The pop-in takes 1.5 seconds, so a bubble hidden early is still growing, and two tweens would
  // both write its scale.
  tweens->kill(&bubble.transform());
  // The slow hide uses InBack, which swells the bubble a little before it shrinks; the fast one
  // shrinks from the start.
  scaleTo(*tweens, bubble.transform(), 0.0f,
          fastHidingAnimation ? FAST_HIDE_DURATION : SLOW_HIDE_DURATION)
      .setEase(fastHidingAnimation ? Ease::OutSine : Ease::InBack)
      .onComplete([e, object] {
        // The callback uses the captured engine pointer and not the layer, so it does not depend
        // on this component still existing.
        if (SceneObject* o = object.get()) e->destroy(o);
      });
}

}  // namespace game
