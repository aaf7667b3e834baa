#pragma once
// A place in the scene where the completion effect (confetti or hearts) plays.

#include "platform/core/Reflect.h"
#include "story/CutScene.h"

namespace game {

class LevelCompletionCelebration : public CutScene {
  MARIONETTE_COMPONENT(LevelCompletionCelebration, CutScene)
 public:
  enum class CelebrationType { Normal = 0, Love = 1 };

  platform::Ref<platform::SceneObject> normalEffectTemplate;
  platform::Ref<platform::SceneObject> loveEffectTemplate;

  // Spawns the effect of that kind at this object's place; returns it (none without a template).
  platform::SceneObject* celebrate(CelebrationType type);

  void visitFields(platform::FieldVisitor& v) override {
    CutScene::visitFields(v);
    v("normalEffectTemplate", normalEffectTemplate);
    v("loveEffectTemplate", loveEffectTemplate);
  }
};

}  // namespace game

MARIONETTE_ENUM(game::LevelCompletionCelebration::CelebrationType, "Normal", "Love");
