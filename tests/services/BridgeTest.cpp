// The regional bridge in each channel the stand-in library can be configured as: channels,
// rewarded videos, interstitials, the server switches, level events, the back key and the
// bridge's panels.

#include "ServicesFixture.h"
#include "game/TestAdvert.h"
#include "input/InputManager.h"
#include "platform/haptics/Haptics.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "services/BridgePanels.h"
#include "services/TarnManager.h"
#include "ui/SettingsPanels.h"

using namespace platform;
using namespace game;

namespace servicestest {
namespace {

// Test bed for the bridge. The pointers below refer to the tree built by the latest makeBridge
// call, so they dangle once a test destroys that bridge and must not be used until the next call
// fills them again.
class Bridge : public ServicesFixture {
 protected:
  TarnManager* bridge = nullptr;
  SceneObject* exitPanel = nullptr;
  SettingView* settings = nullptr;
  AdPanel* adPanel = nullptr;
  GmPanel* gmPanel = nullptr;
  SceneObject* gmButton = nullptr;

  // The bridge with its canvas children, as the game scene carries it.
  TarnManager* makeBridge(const std::string& channel, const std::string& projectId = "1") {
    // The project id matters as well as the channel: "marionette" with the default "1" carries
    // adverts, while the same channel with TEST_PROJECT_ID counts as one without them.
    SdkConfig cfg;
    cfg.regional.channel = channel;
    cfg.regional.projectId = projectId;
    install(cfg);
    SceneObject* root = engine.createObject("TarnManager");
    // The root stays inactive until the panels, their buttons and the bridge component are all in
    // place, so the bridge starts on a complete tree when the root is activated at the end.
    root->setActive(false);
    SceneObject* canvas = engine.createObject("Canvas", root);
    exitPanel = engine.createObject("ExitPanel", canvas);
    exitPanel->addComponent<ExitView>();
    exitPanel->setActive(false);
    SceneObject* s = engine.createObject("SettingPanel", canvas);
    settings = s->addComponent<SettingView>();
    s->setActive(false);
    SceneObject* a = engine.createObject("AdPanel", canvas);
    adPanel = a->addComponent<AdPanel>();
    // The names are part of the contract: the advert panel test looks its buttons up by them and
    // expects each click to reach the panel.
    for (const char* name : {"CloseButton", "ExitButton", "AgainButton"})
      engine.createObject(name, a)->addComponent<Button>();
    a->setActive(false);
    SceneObject* g = engine.createObject("GmPanel", canvas);
    gmPanel = g->addComponent<GmPanel>();
    for (const char* name : {"LevelInputField", "GemInputField", "StoryLevelInputField"})
      engine.createObject(name, g)->addComponent<InputField>();
    g->setActive(false);
    gmButton = engine.createObject("GmBtn", canvas);
    gmButton->addComponent<Button>();
    // Starts hidden, so a test that finds it active knows that the bridge itself turned it on.
    gmButton->setActive(false);
    bridge = root->addComponent<TarnManager>();
    root->setActive(true);
    return bridge;
  }
  // Escape stands for the back key. The frame that follows lets the bridge read the key, so its
  // effect can be checked as soon as this returns.
  void pressBack() {
    keys->pressKey(KeyCode::Escape);
    frames(1);
  }
};

TEST_F(Bridge, ChannelNamesAreComparedExactlyExceptTheContainsQuery) {
  struct Case {
    const char* channel;
    const char* project;
    bool noAds, oppo, vivo, xiaomi, huawei;
  };
  // "Common" and "oppo_cn" match nothing, so the named queries respect case and compare the whole
  // text. "huawei_store" does match GetChannel("huawei"), because the overload with an argument
  // looks for a part of the name.
  const Case cases[] = {
      {"common", "1", true, false, false, false, false},
      {"sucai", "1", true, false, false, false, false},
      {"Common", "1", false, false, false, false, false},
      {"oppo", "1", false, true, false, false, false},
      {"oppo_cn", "1", false, false, false, false, false},
      {"vivo", "1", false, false, true, false, false},
      {"xiaomi", "1", false, false, false, true, false},
      {"huawei_store", "1", false, false, false, false, true},
      {"marionette", TarnManager::TEST_PROJECT_ID, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    TarnManager* t = makeBridge(c.channel, c.project);
    EXPECT_EQ(t->GetChannel(), c.noAds);
    EXPECT_EQ(t->GetOppoChannel(), c.oppo);
    EXPECT_EQ(t->GetVivoChannel(), c.vivo);
    EXPECT_EQ(t->GetXiaomiChannel(), c.xiaomi);
    EXPECT_EQ(t->GetChannel("huawei"), c.huawei);
    // The publisher's debug button shows only where no adverts are.
    EXPECT_EQ(gmButton->activeSelf(), c.noAds);
    // Removes this row's bridge before the next makeBridge call, so that two bridges never stand
    // in the scene together.
    engine.destroyImmediately(&t->sceneObject());
  }
}

TEST_F(Bridge, ChannelWithoutAdvertsGrantsAtOnceAndShowsNothing) {
  TarnManager* t = makeBridge("common");
  // The library is set to say the opposite of what is expected: no advert is ready, yet
  // CheckAdReady must be true, and interstitials are due from level 1, yet none may show at level
  // 5. The channel alone must decide.
  sdk->regional().config().adsReady = false;
  sdk->regional().config().interstitialFromLevel = 1;
  int granted = 0;
  t->OnShowAd(TarnManager::SKIP_LEVEL_KEY, [&] { ++granted; });
  EXPECT_EQ(granted, 1);
  EXPECT_TRUE(t->CheckAdReady(TarnManager::VIP_CLAIM_KEY));
  t->OnShowAdPlaque("level_fail", 5, false, [&] { ++granted; });
  t->ShowAdBanner();
  t->OnShowFen();
  // The count is still 1, so the interstitial request in this channel skips its callback as well
  // as its advert, unlike the rewarded request, which grants at once.
  EXPECT_EQ(granted, 1);
  EXPECT_EQ(events("regional", "showAd") + events("regional", "showInterstitial") +
                events("regional", "showNativeAd"),
            0u);
  gmButton->getComponent<Button>()->onClick.invoke();
  EXPECT_TRUE(gmPanel->sceneObject().activeSelf());
}

TEST_F(Bridge, RewardedVideoGrantsOnlyWhenWatchedToTheEnd) {
  TarnManager* t = makeBridge("marionette");
  int granted = 0;
  // Watched: the test advert plays its countdown, then the reward comes.
  t->OnShowAd(TarnManager::CONTINUE_KEY, [&] { ++granted; });
  ASSERT_NE(TestAdvert::current(engine), nullptr);
  seconds(TestAdvert::durationSeconds + 0.2f);
  EXPECT_EQ(granted, 1);
  // Closed early: nothing.
  t->OnShowAd(TarnManager::CONTINUE_KEY, [&] { ++granted; });
  // The countdown is still waited out after closing, to show that no reward arrives late from the
  // closed advert.
  TestAdvert::current(engine)->close();
  seconds(TestAdvert::durationSeconds + 0.2f);
  EXPECT_EQ(granted, 1);
  // Not ready: no advert, no callback, nothing recorded as shown.
  sdk->regional().config().adsReady = false;
  EXPECT_FALSE(t->CheckAdReady(TarnManager::CONTINUE_KEY));
  t->OnShowAd(TarnManager::CONTINUE_KEY, [&] { ++granted; });
  frames(2);
  EXPECT_EQ(TestAdvert::current(engine), nullptr);
  EXPECT_EQ(granted, 1);
  // A non-zero result from the library (skipped, failed) grants nothing either.
  sdk->regional().config().adsReady = true;
  sdk->regional().config().adResult = 3;
  // With the presenter gone no test advert plays to its end, which leaves the configured result 3
  // to decide the outcome.
  sdk->regional().setAdPresenter(nullptr);
  t->OnShowAd(TarnManager::CONTINUE_KEY, [&] { ++granted; });
  frames(2);
  EXPECT_EQ(granted, 1);
}

// The callback does not simply follow the advert. An unmarked request on "oppo" shows nothing but
// still runs it, so the game can go on. A request below the library's first level, or in a channel
// without adverts, does neither.
TEST_F(Bridge, InterstitialsFollowTheChannelAndTheLibrarysPacing) {
  struct Case {
    const char* channel;
    bool marked;
    int level;
    bool shown, callbackRun;
    const char* logLine;
  };
  const Case cases[] = {
      {"marionette", false, 5, true, true, "OnShowAdPlaque:level_fail"},
      {"marionette", false, 2, false, false, nullptr},  // before the library's first level
      {"oppo", false, 5, false, true, "Oppo需要自动插屏，广告埋点为:level_fail"},
      {"oppo", true, 5, true, true, "OnShowAdPlaque:level_fail"},
      {"oppo", true, 2, false, false, nullptr},
      {"common", false, 5, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.channel) + " level " + std::to_string(c.level));
    TarnManager* t = makeBridge(c.channel);
    // Level 2 falls below this limit and level 5 above it, which is what separates the rows that
    // share a channel and a mark.
    sdk->regional().config().interstitialFromLevel = 3;
    // Several rows expect the same log line. Without clearing, the line written for the first row
    // would satisfy a later one.
    engine.logger().clearHistory();
    int called = 0;
    t->OnShowAdPlaque("level_fail", c.level, c.marked, [&] { ++called; });
    frames(2);
    EXPECT_EQ(events("regional", "showInterstitial"), c.shown ? 1u : 0u);
    EXPECT_EQ(called, c.callbackRun ? 1 : 0);
    if (c.logLine) {
      EXPECT_TRUE(engine.logger().contains(c.logLine));
    }
    engine.destroyImmediately(&t->sceneObject());
    sdk.reset();
  }
}

// Several requests waiting for the server at once all get their answers.
TEST_F(Bridge, ServerSwitchesRequestedTogetherAreAllAnswered) {
  SdkConfig cfg;
  // Half a second without an answer keeps the requests open long enough to overlap. The 0.6 s
  // waits below step just past it.
  cfg.regional.configDelay = 0.5;
  cfg.regional.serverConfig = {{"mggq", "1"}, {"lawd", "1"}};
  install(cfg);
  auto* t = engine.createObject("Tarn")->addComponent<TarnManager>();
  EXPECT_FALSE(t->IsShowLevel());
  EXPECT_FALSE(t->IsShowStoryAndLoveModel());
  EXPECT_FALSE(t->IsShowLevel());  // a repeated read waits with the first, not beside it
  // Three reads leave two requests, one for each switch.
  EXPECT_EQ(t->pendingServerRequests(), 2u);
  seconds(0.6f);
  EXPECT_TRUE(t->isShowLevel);
  EXPECT_TRUE(t->isShowStoryAndLoveModel);
  EXPECT_EQ(t->pendingServerRequests(), 0u);
  // A failed load keeps both switches and the waiting request.
  sdk->regional().config().configSucceeds = false;
  sdk->regional().config().serverConfig = {{"mggq", "0"}};
  // The read returns the earlier answer, true, and at the same time starts a new request. As that
  // load fails, the "0" waiting on the server is never applied.
  EXPECT_TRUE(t->IsShowLevel());
  seconds(0.6f);
  EXPECT_TRUE(t->isShowLevel);
  EXPECT_TRUE(engine.logger().contains("服务器配置失败False"));
  EXPECT_EQ(t->pendingServerRequests(), 1u);
}

TEST_F(Bridge, StoreSwitchIsAskedAtStartSoTheFirstReadKnowsIt) {
  SdkConfig cfg;
  cfg.regional.configDelay = 0.5;
  cfg.regional.serverConfig = {{"mggq", "1"}, {"lawd", "1"}};
  install(cfg);
  auto* t = engine.createObject("Tarn")->addComponent<TarnManager>();
  // No switch is read before this wait, so a true answer on the first read can come only from a
  // request the bridge made itself at start.
  seconds(0.6f);
  EXPECT_TRUE(t->IsShowStoryAndLoveModel()) << "the store's first opening shows the love tabs";
}

TEST_F(Bridge, LevelEventsNameTheMainLevel) {
  makeGameManager(12);
  TarnManager* t = makeBridge("marionette");
  // These calls take no level argument. The name is built from the game manager's level index, so
  // 12 is reported as "L_12".
  t->OnTjStartLevel();
  t->OnTjLevelFail();
  t->OnTjStartWin();
  EXPECT_EQ(sdk->log().find("regional", "levelStarted")[0]["level"], "L_12");
  EXPECT_EQ(sdk->log().find("regional", "levelFailed")[0]["reason"], "");
  EXPECT_EQ(sdk->log().find("regional", "levelFinished")[0]["level"], "L_12");
  t->OnTjCustom("ad_video_ready", "ad_pos", TarnManager::STORY_LEVEL_KEY);
  // The newest custom event is taken because the bridge may have recorded others before it, such
  // as the one it sends while the app loads.
  EXPECT_EQ(sdk->log().find("regional", "custom").back()["attributes"]["ad_pos"], "rv_story");
}

TEST_F(Bridge, BackKeyClosesDialogsFirstThenOpensTheExitPanel) {
  makeBridge("marionette");
  bridge->ShowSettingPanel();
  frames(1);
  // One press does one thing: it closes the settings and leaves the exit panel shut. The second
  // press, with no dialog open, brings up the exit panel.
  pressBack();
  EXPECT_FALSE(settings->sceneObject().activeSelf());
  EXPECT_FALSE(exitPanel->activeSelf());
  pressBack();
  EXPECT_TRUE(exitPanel->activeSelf());
  EXPECT_EQ(engine.time().timeScale, 0.0f);  // the game waits behind the exit panel
  pressBack();                               // open: nothing changes
  EXPECT_TRUE(exitPanel->activeSelf());
  // Its again button closes it and play resumes; exit quits.
  exitPanel->getComponent<ExitView>()->OnAgain();
  EXPECT_FALSE(exitPanel->activeSelf());
  EXPECT_EQ(engine.time().timeScale, 1.0f);
  EXPECT_FALSE(engine.quitRequested());
  // The exit panel is opened again because OnAgain closed it, and OnExit is to be tested from an
  // open panel.
  pressBack();
  exitPanel->getComponent<ExitView>()->OnExit();
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(Bridge, BackKeyOnStoreChannelsOpensOnlyTheirOwnDialog) {
  struct Case {
    const char* channel;
    bool ownDialog, exitPanelShown;
  };
  // "vivo" and "xiaomi" leave the press to the library's dialog, "oppo" has no such dialog and
  // shows nothing, and "marionette" gets both the library's dialog and the bridge's own panel.
  for (const Case& c : {Case{"vivo", true, false}, Case{"oppo", false, false},
                        Case{"marionette", true, true}, Case{"xiaomi", true, false}}) {
    SCOPED_TRACE(c.channel);
    makeBridge(c.channel);
    sdk->regional().config().hasExitDialog = c.ownDialog;
    pressBack();
    EXPECT_EQ(events("regional", "exitDialog"), c.ownDialog ? 1u : 0u);
    EXPECT_EQ(exitPanel->activeSelf(), c.exitPanelShown);
    engine.destroyImmediately(&bridge->sceneObject());
    sdk.reset();
    // The "marionette" row ends with the exit panel still open and time stopped. Destroying the
    // bridge is not relied on to restart it, so the clock is set by hand before "xiaomi".
    engine.time().timeScale = 1.0f;
  }
}

TEST_F(Bridge, BackKeyClosesAPlayingAdvertWithoutItsReward) {
  makeBridge("marionette");
  int granted = 0;
  bridge->OnShowAd(TarnManager::SKIP_LEVEL_KEY, [&] { ++granted; });
  // The advert takes this press, so the exit panel stays closed. Waiting out the whole countdown
  // then shows that the reward was cancelled and not just delayed.
  pressBack();
  seconds(TestAdvert::durationSeconds + 0.2f);
  EXPECT_EQ(granted, 0);
  EXPECT_FALSE(exitPanel->activeSelf());
}

TEST_F(Bridge, AdPanelRestartsOnlyFromItsAgainButtonAndOnce) {
  makeBridge("oppo");
  frames(1);
  int restarts = 0;
  for (const char* button : {"CloseButton", "ExitButton", "AgainButton"}) {
    bridge->ShowAdPanel([&] { ++restarts; });
    frames(1);
    EXPECT_EQ(engine.time().timeScale, 0.0f);
    // The click goes through the button and not through the panel's method, so it also tests that
    // the panel has connected all three buttons by name. Each of them restores time, but only
    // AgainButton runs the callback, which gives 1 after three rounds.
    adPanel->sceneObject().findChild(button)->getComponent<Button>()->onClick.invoke();
    EXPECT_EQ(engine.time().timeScale, 1.0f);
  }
  EXPECT_EQ(restarts, 1);
  adPanel->OnAgain();  // a second tap on an already used panel
  EXPECT_EQ(restarts, 1);
}

TEST_F(Bridge, StoredVibrationSwitchDrawsItsIconAndChangesOnlyOnATap) {
  Haptics haptics(engine, std::make_unique<RecordingHapticsBackend>());
  // The haptics are on while the stored switch is off. They differ on purpose: if drawing the icon
  // applied the stored value, the haptics would turn off and be noticed.
  haptics.setEnabled(true);
  prefs.setInt(SettingView::IS_VIBRATIONS_KEY, 0);
  makeBridge("marionette");
  SceneObject* on = engine.createObject("On", &settings->sceneObject());
  SceneObject* off = engine.createObject("Off", &settings->sceneObject());
  settings->_vibrationsOnIcon = on;
  settings->_vibrationsOffIcon = off;
  bridge->ShowSettingPanel();
  frames(1);
  EXPECT_FALSE(on->activeSelf());
  EXPECT_TRUE(off->activeSelf());
  EXPECT_TRUE(haptics.enabled());  // drawing the icon does not touch the haptics
  // Acts as a tap. The argument is the same in both calls while the stored value goes from 0 to 1
  // and back to 0, so the new state comes from the stored one and not from the argument.
  settings->ShowOrHideVibrations(false);
  EXPECT_TRUE(on->activeSelf());
  EXPECT_EQ(prefs.getInt(SettingView::IS_VIBRATIONS_KEY), 1);
  settings->ShowOrHideVibrations(false);
  EXPECT_FALSE(haptics.enabled());
  EXPECT_EQ(prefs.getInt(SettingView::IS_VIBRATIONS_KEY), 0);
}

TEST_F(Bridge, DebugPanelStoresOnlyWholeNumbers) {
  makeBridge("common");
  bridge->ShowGmPanel();
  frames(1);
  EXPECT_EQ(engine.time().timeScale, 0.0f);
  struct Case {
    const char* text;
    bool stored;
  };
  // The whole text must be a number that fits an int. "12a" has a tail, " 7" starts with a space
  // and 99999999999 is above 2147483647, so none of them is stored, not even in part. A minus sign
  // is accepted.
  for (const Case& c : {Case{"", false}, Case{"12a", false}, Case{" 7", false},
                        Case{"99999999999", false}, Case{"-3", true}, Case{"250", true}}) {
    SCOPED_TRACE(c.text);
    // Without this, the key stored by one row would still be there for the next and hide a
    // rejected input.
    prefs.deleteAll();
    gmPanel->gemInputField->setText(c.text);
    gmPanel->OnGem();
    EXPECT_EQ(prefs.hasKey(CurrencyManager::CURRENCY_COUNT_KEY), c.stored);
  }
  EXPECT_EQ(prefs.getInt(CurrencyManager::CURRENCY_COUNT_KEY), 250);
  pressBack();
  EXPECT_FALSE(gmPanel->sceneObject().activeSelf());
  EXPECT_EQ(engine.time().timeScale, 1.0f);
}

TEST_F(Bridge, MainPanelHoldsTheGameBehindItUntilItCloses) {
  makeGameManager(3)->isLoadingFished = true;
  auto* touches = engine.createObject("Input")->addComponent<InputManager>();
  makeBridge("marionette");
  SceneObject* panel = engine.createObject("MainPanel");
  panel->setActive(false);
  // The component is added while the panel is inactive, so the opening starts with the
  // setActive(true) below and the times that follow are measured from there.
  panel->addComponent<MainPanel>();
  panel->setActive(true);
  EXPECT_TRUE(bridge->isMainPanel);
  EXPECT_FALSE(touches->enabled()) << "touches behind the panel pose nothing";
  // The touches are blocked at once but the clock is not: time still runs after 0.6 s and stands
  // still by 1.6 s.
  seconds(0.6f);
  EXPECT_EQ(engine.time().timeScale, 1.0f) << "the game pauses only once the panel is up";
  seconds(1.0f);
  EXPECT_EQ(engine.time().timeScale, 0.0f);

  // Closing undoes all three effects at once: time, touches and the bridge's flag are checked
  // without a frame in between.
  panel->setActive(false);
  EXPECT_EQ(engine.time().timeScale, 1.0f);
  EXPECT_TRUE(touches->enabled());
  EXPECT_FALSE(bridge->isMainPanel);
}

}  // namespace
}  // namespace servicestest
