#pragma once
// The pack advert screen a teaser level opens: a picture of the pack, a title, and a claim
// button that plays the pack's rewarded advert and then opens the store, which claims at once.

#include <string>
#include <vector>

#include "game/LevelPackSelection.h"
#include "game/UIManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

class SpecialLevelAdUI : public UIManager {
  MARIONETTE_COMPONENT(SpecialLevelAdUI, UIManager)
 public:
  static constexpr int COUPLE_DANCING_FIRST_SCENE_UNTIL_LEVEL = 40;

  platform::Ref<platform::Button> claimButton;
  platform::Ref<platform::Button> playButton;
  platform::Ref<platform::Button> noThanksButton;
  LevelPackSelection levelPackSelection = LevelPackSelection::VIP;
  platform::Ref<platform::SceneObject> loveRewardScene;
  platform::Ref<platform::SceneObject> poleDancingRewardScene;
  platform::Ref<platform::SceneObject> coupleDancingRewardScene1;
  platform::Ref<platform::SceneObject> coupleDancingRewardScene2;
  platform::Ref<platform::SceneObject> crateChallengeRewardScene;
  platform::Ref<platform::SceneObject> squidChallengeRewardScene;
  platform::Ref<platform::Text> title;
  std::vector<platform::Ref<platform::Text>> claimButtonTextTitles;
  platform::Ref<platform::SceneObject> rewardScene;
  platform::Ref<platform::Text> textSpeechBubbleSprite;
  platform::Ref<platform::SceneObject> sexuallSuggestiveContentWarning;

  void handleClaimClick();
  void HandleUnlock();
  void handleNoThanksClick();
  platform::SceneObject* createRewardScene();
  // The unlock placement of the selected pack; empty for a selection without one.
  std::string placement() const;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<SpecialLevelAdUI>& b);

 protected:
  void start() override;

 private:
  platform::SceneObject* createdScene_ = nullptr;
  bool bound_ = false;
};

// The pole-dancing advert screen: a screen with no behaviour of its own.
class UIPoleDancingAd : public UIManager {
  MARIONETTE_COMPONENT(UIPoleDancingAd, UIManager)
};

}  // namespace game
