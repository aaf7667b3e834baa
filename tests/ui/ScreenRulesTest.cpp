// The screen rules a player feels: one action per screen, the modal grace period, the loading
// bar's drawing and finishing, and the transition overlay's timing.

#include "ScreenFixture.h"
#include "game/TestAdvert.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UILoadingBar.h"

namespace uitest {

using Screens = ScreenFixture;

TEST_F(Screens, SecondTapOnAGuardedButtonDuringTheFadeDoesNothing) {
  frames(1);
  game::UIManager* start = engine.instantiate(*screenPrototype<game::UIManager>("UIStart"));
  gm->ui = start;
  frames(2);
  start->handleStartLevel();
  ASSERT_TRUE(start->isHiding());
  ASSERT_EQ(countInScene<game::UIGameplay>(), 1);
  // The start screen is still fading out and still takes taps.
  frames(5);
  ASSERT_FALSE(start->sceneObject().isDestroying());
  start->handleStartLevel();
  start->handleAdvanceLevelClick();
  frames(1);
  EXPECT_EQ(countInScene<game::UIGameplay>(), 1);
  // Gone 0.4 s after it was hidden.
  frames(20);
  EXPECT_EQ(countInScene<game::UIManager>() - countInScene<game::UIGameplay>(), 0);
}

TEST_F(Screens, ModalDismissalWaitsOutItsGracePeriod) {
  // Quarter-second frames keep the clock exact, so 0.75 s is exactly the grace period.
  engine.step(0.25f);
  struct Case {
    float age;
    bool dismissed;
  };
  for (const Case c : {Case{0.5f, false}, Case{0.75f, false}, Case{1.0f, true}}) {
    game::UIManager* modal = engine.instantiate(*screenPrototype<game::UIManager>("Modal"));
    engine.step(0.25f);
    const double opened = engine.time().time;
    modal->enabledTimestamp = static_cast<float>(opened);
    for (float age = 0.0f; age < c.age; age += 0.25f) engine.step(0.25f);
    ASSERT_DOUBLE_EQ(engine.time().time - modal->enabledTimestamp, c.age);
    modal->dismissModal();
    EXPECT_EQ(modal->isHiding(), c.dismissed) << "age " << c.age;
    EXPECT_EQ(modal->modalDismissed, c.dismissed) << "age " << c.age;
    if (c.dismissed) continue;
    // A later tap still dismisses one that was tapped too early.
    while (engine.time().time - modal->enabledTimestamp <= 0.75) engine.step(0.25f);
    modal->dismissModal();
    EXPECT_TRUE(modal->isHiding()) << "age " << c.age;
  }
}

TEST_F(Screens, ScreenFadesItsGraphicsInToTheirAuthoredAlpha) {
  frames(1);
  game::UIManager* screen = engine.instantiate(*screenPrototype<game::UIManager>("Screen"));
  auto* image = screen->sceneObject().child(0)->getComponent<platform::Image>();
  frames(1);
  EXPECT_LT(image->alpha(), 0.2f);
  frames(40);
  EXPECT_NEAR(image->alpha(), 0.8f, 1e-4f);
  screen->hideAndDestroy();
  frames(30);
  EXPECT_EQ(countInScene<game::UIManager>(), 0);
}

class LoadingBarTest : public ScreenFixture {
 protected:
  game::UILoadingBar* bar = nullptr;
  platform::RectTransform* fill = nullptr;
  void makeBar() {
    game::UILoadingBar* proto = screenPrototype<game::UILoadingBar>("Loading");
    proto->updateProgressBasedOnElapsedTime = false;
    platform::SceneObject* f = engine.createObject("LevelProgressBar", &proto->sceneObject());
    auto* rect = f->addComponent<platform::RectTransform>();
    rect->setSizeDelta({1000, 50});
    bar = engine.instantiate(*proto);
    frames(1);
    fill = bar->progressBar.get();
  }
};

TEST_F(LoadingBarTest, DrawsNothingBelowFivePercentAndFinishesOnceAboveOne) {
  makeBar();
  ASSERT_NE(fill, nullptr);
  const float width = bar->progressBarWidth;
  ASSERT_GT(width, 0.0f);
  bar->setProgress(0.04f);
  EXPECT_NEAR(fill->offsetMax().x, -width, 1e-2f);
  bar->setProgress(0.05f);
  EXPECT_NEAR(fill->offsetMax().x, -0.95f * width, 1e-2f);
  bar->setProgress(1.0f);
  EXPECT_FALSE(bar->finished);
  EXPECT_FALSE(gm->isLoadingFished);
  bar->setProgress(1.2f);
  EXPECT_TRUE(bar->finished);
  EXPECT_FLOAT_EQ(bar->progress, 1.0f);
  EXPECT_TRUE(gm->isLoadingFished);
  EXPECT_TRUE(bar->isHiding());
  // Stored, but the bar does not finish again: it stays full instead of clamping a new value.
  bar->setProgress(1.5f);
  EXPECT_FLOAT_EQ(bar->progress, 1.5f);
}

TEST_F(Screens, TransitionWithoutFadeInShowsFullColourAtOnceAndRunsTheActionInTheSameCall) {
  frames(1);
  game::UITransition* t = engine.instantiate(*gm->gameTransition.get());
  t->color = {0, 0, 0, 1};
  t->transitionInDuration = 0.0f;
  bool started = false;
  t->transition([&started]() -> platform::Sequence {
    started = true;
    co_await platform::nextFrame();
  });
  EXPECT_TRUE(started);
  ASSERT_TRUE(t->image);
  EXPECT_FLOAT_EQ(t->image->alpha(), 1.0f);
  frames(15);
  EXPECT_GT(t->image->alpha(), 0.0f);
  EXPECT_LT(t->image->alpha(), 1.0f);
  frames(20);
  EXPECT_EQ(countInScene<game::UITransition>(), 0);
}

}  // namespace uitest

namespace uitest {

// A rewarded video is the labelled test advert: its reward comes when the countdown has run out,
// never a frame after asking, and never when the player closes it early.
TEST_F(Screens, RewardedVideoGrantsOnlyWhenTheTestAdvertPlaysToTheEnd) {
  frames(1);
  enum class Ending { Watched, ClosedEarly, OwnerGone };
  for (const Ending ending : {Ending::Watched, Ending::ClosedEarly, Ending::OwnerGone}) {
    SCOPED_TRACE(int(ending));
    auto* owner = engine.createObject("Owner")->addComponent<game::UIManager>();
    int granted = 0;
    game::RegionalAds::OnShowAd(*owner, game::RegionalAds::SKIP_PLACEMENT,
                                [&granted] { ++granted; });
    game::TestAdvert* ad = game::TestAdvert::current(engine);
    ASSERT_NE(ad, nullptr);
    bool labelled = false;
    for (auto* t : ad->sceneObject().getComponentsInChildren<platform::Text>())
      labelled |= t->text == "TEST ADVERT";
    EXPECT_TRUE(labelled);
    frames(2);
    EXPECT_EQ(granted, 0) << "granted before the advert played";
    if (ending == Ending::ClosedEarly) ad->close();
    if (ending == Ending::OwnerGone) engine.destroy(&owner->sceneObject());
    frames(int(game::TestAdvert::durationSeconds * 60) + 5);
    EXPECT_EQ(granted, ending == Ending::Watched ? 1 : 0);
    EXPECT_EQ(game::TestAdvert::current(engine), nullptr);
    frames(60);
    EXPECT_LE(granted, 1);
  }
}

}  // namespace uitest
