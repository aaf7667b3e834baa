// The screen rules a player feels: one action per screen, the modal grace period, the loading
// bar's drawing and finishing, and the transition overlay's timing.

#include "ScreenFixture.h"
#include "platform/ui/RectTransform.h"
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
  frames(1);
  struct Case {
    float age;
    bool dismissed;
  };
  for (const Case c : {Case{0.5f, false}, Case{0.75f, false}, Case{0.76f, true}}) {
    game::UIManager* modal = engine.instantiate(*screenPrototype<game::UIManager>("Modal"));
    frames(1);
    modal->enabledTimestamp = engine.time().time - c.age;
    modal->dismissModal();
    EXPECT_EQ(modal->isHiding(), c.dismissed) << "age " << c.age;
    EXPECT_EQ(modal->modalDismissed, c.dismissed) << "age " << c.age;
    // A later tap still dismisses one that was tapped too early.
    modal->enabledTimestamp = engine.time().time - 1.0f;
    modal->dismissModal();
    EXPECT_TRUE(modal->isHiding());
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
  EXPECT_TRUE(screen == nullptr || countInScene<game::UIManager>() == 0);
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
  bar->setProgress(1.5f);
  EXPECT_FLOAT_EQ(bar->progress, 1.5f);  // stored, but the bar does not finish or hide again
  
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
