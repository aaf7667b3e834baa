#pragma once
// One reward of the VIP chain: its VIP level (the definition's level template), the picture and
// title the reward screen shows, the scene shown once it is unlocked, and the main level the
// player must have passed before its gauge fills.

#include <memory>
#include <string>

#include "game/LevelDefinition.h"
#include "platform/render/Sprite.h"

namespace game {

// Marks the root of a reward scene template (the unlocked reward, staged behind the screen).
class RewardScene : public platform::Component {
  MARIONETTE_COMPONENT(RewardScene, platform::Component)
};

class RewardDefinition : public LevelDefinition {
  MARIONETTE_COMPONENT(RewardDefinition, LevelDefinition)
 public:
  platform::Ref<RewardScene> rewardSceneTemplate;
  std::shared_ptr<platform::Sprite> sprite;
  std::string title;
  int requiredLevelIndex = 0;

  void visitFields(platform::FieldVisitor& v) override {
    LevelDefinition::visitFields(v);
    v("rewardSceneTemplate", rewardSceneTemplate);
    v("sprite", sprite);
    v("title", title);
    v("requiredLevelIndex", requiredLevelIndex);
  }
};

}  // namespace game
