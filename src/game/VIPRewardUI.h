#pragma once
// The reward screen the game manager shows between main levels while a VIP reward is in
// progress: the reward's picture fills to the gauge, then the player claims a full reward with a
// rewarded advert (its VIP level starts), boosts a partial one by another advert, or moves on.
// Only the first decision counts. A grant is saved before the advert's success is reported, and
// an advert closed early or not ready grants nothing.

#include "game/UIManager.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace game {

class RewardDefinition;

class VIPRewardUI : public UIManager {
  MARIONETTE_COMPONENT(VIPRewardUI, UIManager)
 public:
  static constexpr const char* CLAIM_PLACEMENT = "rv_vip_claim";
  static constexpr const char* BOOST_PLACEMENT = "rv_vip_boost";
  static constexpr float TEXT_DURATION = 2.0f;
  static constexpr float FILL_DURATION = 1.5f;
  static constexpr float NO_THANKS_DELAY_FULL = 3.0f;
  static constexpr float NO_THANKS_DELAY = 2.0f;

  platform::Ref<platform::Image> rewardImage;
  platform::Ref<platform::Image> rewardImageOutline;
  platform::Ref<platform::RawImage> vipSceneImage;
  platform::Ref<platform::Text> unlockedText;
  platform::Ref<platform::Button> claimButton;
  platform::Ref<platform::Button> boostPercentageButton;
  platform::Ref<platform::Button> noThanksButton;
  bool advanced = false;
  bool avoidShowingPercentageBoost = false;
  float startTimestamp = 0.0f;
  bool showAdOnStart = true;
  int triggeredRVForRewardIndex = -1;

  void updateButtons(float percentage);
  void handleClaimButtonClick();
  void handleBoostPercentageButtonClick();
  void handleNoThanksButtonClick();
  void handleRewardGranted();
  void handlePercentageBoostGranted();
  platform::SceneObject* createRewardScene(RewardDefinition& reward);

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<VIPRewardUI>& b);

 protected:
  void start() override;

 private:
  bool withinGrace() const;
  void moveOn();
  platform::Sequence doDecideLater(float percentage);
};

}  // namespace game
