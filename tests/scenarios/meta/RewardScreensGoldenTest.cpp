// The meta-game's screens in the shipped game, offscreen at a quarter of the reference size:
// the settings dialog, the VIP reward screen with a full and a partial gauge, the VIP tab of
// the store placed in a bare frame and inside the store, and the store's challenges tab.

#include <memory>

#include "../GoldenScreenFixture.h"
#include "app/GameHost.h"
#include "game/CurrencyManager.h"
#include "game/FeatureFlags.h"
#include "game/GameManager.h"
#include "game/RewardManager.h"
#include "game/VIPRewardUI.h"
#include "meta/CurrencyMultiplier.h"
#include "meta/StorePanels.h"
#include "meta/UIStore.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/BlendShapeCompleteUI.h"
#include "ui/UIStart.h"

namespace {

// A bare store frame: a dark page with the title the tab asks for.
class BareStore : public platform::Component, public game::StoreHost {
  MARIONETTE_COMPONENT(BareStore, platform::Component)
 public:
  platform::Ref<platform::Text> title;
  float silhouette = 0.0f;
  // The empty overrides let the tab make its calls to the host without any effect in this frame.
  void setRewardSceneTemplate(game::RewardScene*) override {}
  void setTitle(const std::string& t) override {
    // The component is added before its title text exists, so a title requested in between is
    // dropped.
    if (title) title->setText(t);
  }
  void showExclamationMark(platform::Button*) override {}
  void showRewardSilhouette(const std::shared_ptr<platform::Sprite>&, float ratio) override {
    silhouette = ratio;
  }
  void loadSpecialLevel(game::Level*) override {}
};
MARIONETTE_REGISTER_COMPONENT(BareStore)

class MetaScreens : public scenario::GoldenScreenTest {
 protected:
  // gtest constructs the fixture before it calls SetUp, so the prefix is already in place by then.
  MetaScreens() { dataPrefix = "meta_screens_data_"; }
  // Waits in host steps, 60 to the second, rather than in wall time: settle(3.5f) runs 210 steps.
  // A fraction of a step is cut off.
  void settle(float seconds) {
    for (int i = 0; i < int(seconds * 60); ++i) host->step();
  }
  // Checks the whole parent chain, so a button under a hidden panel counts as not shown, and so
  // does an unset reference.
  bool shown(const platform::Ref<platform::Button>& b) const {
    return b && b->sceneObject().activeInHierarchy();
  }
};

// All parts share one running host, so their order matters. The reward index and percentages set
// for the partial gauge, for example, are not set again before the VIP tab expects its second
// reward in progress. A part that would disturb later pictures closes its screen or resets its
// flag.
TEST_F(MetaScreens, SettingsRewardScreenVIPAndChallengesTabs) {
  ASSERT_TRUE(host->engine().loadScene("Loader"));
  // The wait is capped at 400 steps so that a stuck load fails instead of hanging. The manager is
  // tested first because it may not exist during the early steps; the assertion after the loop
  // tells a finished load from an exhausted cap.
  for (int i = 0; i < 400 && !(gm() && gm()->isLoadingFished); ++i) host->step();
  ASSERT_TRUE(gm() && gm()->isLoadingFished);
  settle(0.7f);

  ASSERT_NE(gm()->showSettingsDialog(), nullptr);
  settle(0.7f);
  expectGolden("settings_dialog");
  gm()->settingsDialog->hideAndDestroy();

  game::RewardManager* rm = game::RewardManager::Instance;
  ASSERT_NE(rm, nullptr);
  // Indexes 0 and 1 are both used below, for the full and the partial gauge.
  ASSERT_EQ(rm->rewardCount(), 2);
  gm()->levelIndex = 15;
  // The gauge goes from the previous percentage to the current one. Ending at 100 must offer the
  // claim and no-thanks buttons; the later run from 30 to 40 must offer the boost button and no
  // claim.
  rm->previousRewardPercentage = 90;
  rm->currentRewardPercentage = 100;
  game::VIPRewardUI* full = gm()->showRewardUi();
  ASSERT_NE(full, nullptr);
  settle(3.5f);
  EXPECT_TRUE(shown(full->claimButton));
  EXPECT_TRUE(shown(full->noThanksButton));
  expectGolden("vip_reward_full");

  rm->currentRewardIndex = 1;
  gm()->levelIndex = 45;
  rm->previousRewardPercentage = 30;
  rm->currentRewardPercentage = 40;
  game::VIPRewardUI* partial = gm()->showRewardUi();
  settle(2.6f);
  EXPECT_TRUE(shown(partial->boostPercentageButton));
  EXPECT_FALSE(shown(partial->claimButton));
  expectGolden("vip_reward_progress");
  partial->hideAndDestroy();

  // From level 5 with its flag on, the completion screen offers the multiplier gauge; a claim
  // pays the completion reward times the zone under the needle.
  game::FeatureFlags::Instance->currencyMultiplier = true;
  gm()->levelIndex = 5;
  // The flag and the level index have to be set before this call, since the completion screen it
  // brings up depends on both.
  gm()->handleLevelComplete();
  settle(1.2f);
  auto* complete = dynamic_cast<game::BlendShapeCompleteUI*>(gm()->ui.get());
  ASSERT_NE(complete, nullptr);
  ASSERT_TRUE(complete->currencyMultiplier && complete->currencyMultiplier->activeInHierarchy());
  // While the gauge is on offer the plain continue button stays hidden.
  EXPECT_FALSE(shown(complete->continueButton));
  auto* gauge = complete->currencyMultiplier->getComponent<game::CurrencyMultiplier>();
  ASSERT_NE(gauge, nullptr);
  expectGolden("currency_multiplier");
  // Read directly before the click, so that nothing earned earlier in the test is counted as part
  // of the claim.
  const int before = game::CurrencyManager::Instance->getCurrencyCount();
  gauge->handleClaimMultiplierClick();
  // No step runs between the claim and this read, so no frame can move the needle in the meantime.
  // The completion reward is 50, and the lower bound of 100 therefore asks for a multiplier of at
  // least 2.
  const int paid = gauge->getCurrentMultiplier() * 50;
  EXPECT_GE(paid, 100);
  EXPECT_EQ(game::CurrencyManager::Instance->getCurrencyCount(), before + paid);
  settle(2.5f);
  // Only the pointers are compared; the old screen may be destroyed by now and must not be
  // dereferenced.
  EXPECT_NE(gm()->ui.get(), complete) << "the screen moves on by itself after the claim";
  game::FeatureFlags::Instance->currencyMultiplier = false;
  settle(1.0f);

  // The VIP tab: the first reward claimed, the second in progress at 40 %.
  host->prefs().setInt("ClaimedRewardConfig0", 1);
  platform::Engine& e = host->engine();
  platform::SceneObject* page = e.createObject("Store");
  platform::ensureRectTransform(*page).setAnchors({0, 0}, {1, 1});
  page->addComponent<platform::Canvas>()->sortingOrder = 40;
  page->addComponent<platform::Image>()->color = {0.18f, 0.12f, 0.26f, 1};
  auto* store = page->addComponent<BareStore>();
  platform::SceneObject* titleObject = e.createObject("Title", page);
  auto& titleRect = platform::ensureRectTransform(*titleObject);
  titleRect.setSizeDelta({1000, 200});
  titleRect.setAnchoredPosition({0, 560});
  // The title has to be connected before the panel is switched on, or the bare store would drop
  // the text checked below.
  store->title = titleObject->addComponent<platform::Text>();
  store->title->fontSize = 96;
  store->title->alignment = platform::TextAnchor::MiddleCenter;
  auto* db = e.service<platform::AssetDatabase>();
  ASSERT_NE(db, nullptr);
  platform::SceneObject* tmpl = db->loadTemplate("templates/screens/VIPStorePanel.json");
  ASSERT_NE(tmpl, nullptr);
  platform::SceneObject* tab = e.instantiate(*tmpl, glm::vec3(0), glm::quat(1, 0, 0, 0), page);
  auto* panel = tab->getComponent<game::VIPStorePanel>();
  ASSERT_NE(panel, nullptr);
  // Gives the new objects six steps to start up before the panel is activated.
  settle(0.1f);
  panel->setStorePanelActive(true);
  // Stands in for a press on the first slot, which the preference set above marks as claimed.
  panel->handleClaimedButtonClick(0);
  settle(1.2f);
  // The text arrives through BareStore::setTitle, so this also shows that the tab found the host
  // it was placed under.
  EXPECT_EQ(store->title->text, "Star dancer");
  EXPECT_TRUE(shown(panel->playButton));
  EXPECT_EQ(panel->buttons[0]->state, game::StoreSlot::State::AvailableSelected);
  EXPECT_EQ(panel->buttons[1]->state, game::StoreSlot::State::Unavailable);
  expectGolden("vip_store_panel");
  // The page goes before the real store opens, because its high sorting order could otherwise
  // cover that screen.
  e.destroy(page);

  // The same tab inside the store screen.
  auto* storeScreen = dynamic_cast<game::UIStore*>(gm()->showStoreUi());
  ASSERT_NE(storeScreen, nullptr);
  settle(0.3f);
  storeScreen->openTab(game::LevelPackSelection::VIP);
  settle(1.5f);
  auto* vipTab = dynamic_cast<game::VIPStorePanel*>(storeScreen->vipStorePanel.get());
  ASSERT_NE(vipTab, nullptr);
  EXPECT_TRUE(vipTab->sceneObject().activeInHierarchy());
  EXPECT_EQ(storeScreen->title->text, "特殊人物") << "a reward in progress selects no slot";
  expectGolden("store_vip_tab");

  // The challenges tab, the crate challenge still locked: its picture replaces the VIP one.
  storeScreen->openTab(game::LevelPackSelection::Challenges);
  settle(1.5f);
  auto* challenges = dynamic_cast<game::ChallengesPanel*>(storeScreen->challengesPanel.get());
  ASSERT_NE(challenges, nullptr);
  EXPECT_TRUE(challenges->sceneObject().activeInHierarchy());
  // Opening one tab must close the one shown before it.
  EXPECT_FALSE(vipTab->sceneObject().activeInHierarchy());
  EXPECT_EQ(storeScreen->title->text, "牛奶箱挑战");
  // A locked challenge offers the claim button and hides play, the reverse of a claimed reward,
  // whose play button was shown above.
  EXPECT_TRUE(shown(challenges->claimButton));
  EXPECT_FALSE(shown(challenges->playButton));
  EXPECT_TRUE(storeScreen->currentRewardScene) << "the crate challenge has a picture";
  expectGolden("store_challenges_tab");
}

}  // namespace
