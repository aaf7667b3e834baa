/*
 * Spawns the effect template chosen by type as a child of this object, and returns null when there
 * is no template or no instance.
 */
#include "story/stages/LevelCompletionCelebration.h"

#include "platform/core/Engine.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::LevelCompletionCelebration)

platform::SceneObject* LevelCompletionCelebration::celebrate(CelebrationType type) {
  platform::SceneObject* tmpl =
      type == CelebrationType::Normal ? normalEffectTemplate.get() : loveEffectTemplate.get();
  if (!tmpl) return nullptr;
  platform::SceneObject* effect = engine().instantiate(*tmpl, &sceneObject());
  if (!effect) return nullptr;
  // Zero offset and the identity rotation put the effect exactly on this object.
  effect->transform().setLocalPosition(glm::vec3(0.0f));
  effect->transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  return effect;
}

}  // namespace game
