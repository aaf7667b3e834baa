#pragma once
// The reward progress screen between levels: "Day N" and a picture of the next reward that
// fills up a little with every level until it unlocks.

#include <memory>
#include <string>
#include <vector>

#include "game/UIManager.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Text.h"

namespace game {

class UIReward : public UIManager {
  MARIONETTE_COMPONENT(UIReward, UIManager)
 public:
  static constexpr float FILL_DELAY = 0.5f;
  static constexpr float FILL_DURATION = 1.0f;
  static constexpr float PULSE_SCALE = 1.2f;
  static constexpr float PULSE_DURATION = 0.25f;

  // Parallel lists: entry k is the reward that unlocks at level unlockLevelIndexes[k]
  // (ascending).
  std::vector<std::shared_ptr<platform::Sprite>> rewardSprites;
  std::vector<std::shared_ptr<platform::Sprite>> rewardOutlineSprites;
  std::vector<int> unlockLevelIndexes;
  std::vector<std::string> unlockMessages;
  platform::Ref<platform::Image> rewardImage;
  platform::Ref<platform::Image> rewardImageOutline;
  platform::Ref<platform::Text> unlockedText;
  platform::Ref<platform::Text> levelText;

  // True while the current level is before the last reward's unlock level.
  bool isNextRewardAvailable() const;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;

 private:
  void showProgress(int levelIndex);
  void hideRewardImages();
};

}  // namespace game
