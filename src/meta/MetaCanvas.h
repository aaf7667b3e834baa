#pragma once
// The love story's shop, placed inside each story level: a card per item of that level, a play
// button that starts the story once every item is owned (after a rewarded video), a gem button
// that grants coins for one, and an exit back to the main levels.

#include <memory>
#include <vector>

#include "game/ChallengeAccess.h"
#include "game/ItemModel.h"
#include "platform/core/Engine.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace game {

class ItemUI;
class Level;

class MetaCanvas : public platform::Component, public UnlockItemCheck {
  MARIONETTE_COMPONENT(MetaCanvas, platform::Component)
 public:
  static constexpr int GEM_REWARD = 100;
  static constexpr int FLYING_COINS = 20;

  int currencyCount = 0;
  platform::Ref<platform::RectTransform> currencyEffectImage;
  // The balance display; coins start from it.
  platform::Ref<platform::RectTransform> currencyPanel;
  platform::Ref<platform::Text> currencyText;
  platform::Ease ease = platform::Ease::InOutBack;
  float easeScaleMin = 1.0f;
  float easeScaleMax = 1.0f;
  float duration = 1.5f;
  bool fadeout = false;
  bool scaleout = true;
  std::vector<platform::Ref<ItemUI>> itemuis;
  platform::Ref<platform::Button> playButton;
  platform::Ref<platform::Button> gemButton;
  bool storyStarted = false;
  platform::Ref<Level> level;
  bool levelFinished = false;
  platform::Ref<platform::SceneObject> exitButtonPanel;
  platform::Ref<platform::Text> noUnlockText;
  // Runs once the story's video has been watched: the template starts the posing from here.
  platform::EventList<> onStoryStarted;

  bool CheckUnlockItem() override;
  void ShowMessage();
  void refreshExclamationMarks();
  void refreshBalance();
  void handleGemButtonClick();
  void handleStoryStarted();
  void handleExitClick();
  void decreaseCurrency(int amount);
  void animateCurrency(platform::Transform& target);
  void animateCurrencyInstance(platform::Transform& target);

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<MetaCanvas>& b);

 protected:
  void onEnable() override;
  void start() override;

 private:
  bool bound_ = false;
};

}  // namespace game
