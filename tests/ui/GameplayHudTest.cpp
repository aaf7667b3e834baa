// The story HUD's level messages and thumbnail, rebuilt at every stage of the level.

#include "ScreenFixture.h"
#include "game/ABConditionalLevelThumbnail.h"
#include "game/FeatureFlags.h"
#include "game/MessageFeedbackText.h"
#include "game/TransformUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "story/BlendShapeLevel.h"
#include "ui/BlendShapeGameplayUI.h"

namespace uitest {

// SetUp builds a HUD prototype and an empty level. A test adds messages, thumbnails or buttons to
// these first and then calls showHud, which clones the prototype; the assertions read the clone in
// hud, not proto.
class GameplayHud : public ScreenFixture {
 protected:
  game::BlendShapeGameplayUI* proto = nullptr;
  game::BlendShapeLevel* level = nullptr;
  game::BlendShapeGameplayUI* hud = nullptr;

  void SetUp() override {
    ScreenFixture::SetUp();
    engine.createObject("Flags")->addComponent<game::FeatureFlags>();
    proto = screenPrototype<game::BlendShapeGameplayUI>("UIGameplay");
    platform::SceneObject* root = &proto->sceneObject();
    proto->titleText = engine.createObject("Title", root)->addComponent<platform::Text>();
    platform::SceneObject* m = engine.createObject("MessageText", root);
    auto* label = m->addComponent<game::MessageFeedbackText>();
    label->text = m->addComponent<platform::Text>();
    label->visible = true;
    // The label is only a pattern for the others and stays inactive. It is not among the results
    // of labels(), which finds two labels for two messages.
    m->setActive(false);
    proto->messageFeedbackText = label;
    platform::SceneObject* frame = engine.createObject("ThumbnailFrame", root);
    proto->levelThumbnailContainer = frame->addComponent<platform::Image>();
    // This alpha is the target of the frame's fade in the delayed thumbnail test, while the
    // picture fades to the alpha of the thumbnail's own colour.
    proto->levelThumbnailContainer->color.w = 0.9f;
    proto->levelThumbnailImage =
        engine.createObject("Picture", frame)->addComponent<platform::Image>();
    level = engine.createObject("Level")->addComponent<game::BlendShapeLevel>();
  }

  game::MessageFeedback* addMessage(const std::string& text, bool visible) {
    auto* m = engine.createObject("Message", &level->sceneObject())
                  ->addComponent<game::MessageFeedback>();
    m->message = text;
    m->visible = visible;
    return m;
  }
  // Clones the prototype as it is now, so later changes to proto don't reach this HUD. The one
  // frame lets it build its labels and thumbnail before a test looks.
  void showHud() {
    hud = engine.instantiate(*proto);
    frames(1);
  }
  // Collects the labels afresh on each call. Pointers from an earlier call must not be used after
  // updateGuidePoints, which replaces the labels.
  std::vector<game::MessageFeedbackText*> labels() {
    std::vector<game::MessageFeedbackText*> out;
    game::TransformUtils::findAll<game::MessageFeedbackText>(&hud->transform(), out, 5, false);
    return out;
  }
  platform::Image* frame() { return hud->levelThumbnailContainer.get(); }
  platform::Image* picture() { return hud->levelThumbnailImage.get(); }
};

TEST_F(GameplayHud, EachLevelMessageGetsALabelThatFollowsItsVisibility) {
  game::MessageFeedback* tooFar = addMessage("Too far!", false);
  addMessage("Gently", true);
  showHud();
  auto l = labels();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0]->text->text, "Too far!");
  EXPECT_FALSE(l[0]->text->enabled());
  EXPECT_EQ(l[1]->text->text, "Gently");
  EXPECT_TRUE(l[1]->text->enabled());
  // The label is read only after a frame, since it has to pick up the change from the message it
  // follows.
  tooFar->setVisible(true);
  frames(1);
  EXPECT_TRUE(l[0]->text->enabled());
  // A new stage replaces the labels instead of adding to them.
  hud->updateGuidePoints(level);
  frames(1);
  EXPECT_EQ(labels().size(), 2u);
}

TEST_F(GameplayHud, DelayedThumbnailReplacesTheTitleAndSurvivesAStageChangeMidFade) {
  auto* t = level->sceneObject().addComponent<game::LevelThumbnail>();
  t->color = {1, 1, 1, 0.8f};
  t->delayBeforeShowing = 1.0f;
  showHud();
  EXPECT_TRUE(frame()->sceneObject().activeSelf());
  // The frame object is already active but fully clear, so the thumbnail holds its place while the
  // title is read.
  EXPECT_FLOAT_EQ(frame()->alpha(), 0.0f);
  EXPECT_FLOAT_EQ(picture()->alpha(), 0.0f);
  frames(30);
  hud->updateGuidePoints(level);  // the next stage, while the title is still being read
  frames(107);                    // title in 0.25 s, read 1 s, out 0.5 s
  // 107 frames are about 1.78 s, just past the 1.75 s the title takes, counted from the stage
  // change. The title is gone but the frame has not reached 0.9 yet; 20 more frames complete the
  // fade.
  EXPECT_NEAR(hud->titleText->alpha(), 0.0f, 1e-3f);
  EXPECT_LT(frame()->alpha(), 0.9f);
  frames(20);
  EXPECT_NEAR(frame()->alpha(), 0.9f, 1e-3f);
  EXPECT_NEAR(picture()->alpha(), 0.8f, 1e-3f);
}

TEST_F(GameplayHud, ThumbnailWithoutDelayShowsAtOnceAndTheExperimentalOneOnlyWhenOn) {
  struct Case {
    bool experimental;
    bool flag;
    bool shown;
  };
  // A plain thumbnail shows even with the flag off, whereas the experimental one follows the flag.
  for (const Case c :
       {Case{false, false, true}, Case{true, false, false}, Case{true, true, true}}) {
    // The flag has to be set before showHud, because the HUD decides about the thumbnail while it
    // is being set up.
    game::FeatureFlags::Instance->showLevelThumbnailsOnFirstLevels = c.flag;
    game::LevelThumbnail* t =
        c.experimental ? level->sceneObject().addComponent<game::ABConditionalLevelThumbnail>()
                       : level->sceneObject().addComponent<game::LevelThumbnail>();
    t->bgColor = {1, 0, 0, 1};
    showHud();
    EXPECT_EQ(frame()->sceneObject().activeSelf(), c.shown) << c.experimental << c.flag;
    if (c.shown) {
      // The thumbnail's background colour replaces the frame's own, including its alpha of 0.9.
      EXPECT_EQ(frame()->color, platform::Color(1, 0, 0, 1));
      EXPECT_FLOAT_EQ(picture()->alpha(), 1.0f);
    }
    // The level serves all three passes, so the thumbnail must be gone before the next HUD looks
    // for one; otherwise a plain thumbnail could show where the experimental one should stay
    // hidden.
    engine.destroyImmediately(t);
    engine.destroyImmediately(&hud->sceneObject());
  }
}

}  // namespace uitest

namespace uitest {

// The continue button never comes once the level reports finished, and the free skip button
// never joins a visible continue button.
TEST_F(GameplayHud, ContinueNeverAfterTheFinishAndSkipNeverBesideContinue) {
  proto->continueButton = engine.createObject("ContinueButton", &proto->sceneObject())
                              ->addComponent<platform::Button>();
  proto->skipButton =
      engine.createObject("SkipButton", &proto->sceneObject())->addComponent<platform::Button>();
  showHud();
  auto shown = [](const platform::Button* b) { return b->sceneObject().activeSelf(); };
  // Both buttons start hidden, so a visible one can only come from the calls below.
  hud->continueButton->sceneObject().setActive(false);
  hud->skipButton->sceneObject().setActive(false);
  level->finished = true;
  hud->showContinueButton(nullptr, game::ContinueButtonType::Continue);
  hud->showContinueButton(nullptr, game::ContinueButtonType::Skip);
  EXPECT_FALSE(shown(hud->continueButton.get()));
  EXPECT_FALSE(shown(hud->skipButton.get()));
  // With the level running again the same two calls are repeated. Now skip is refused because
  // continue is visible, and no longer because the level is finished.
  level->finished = false;
  hud->showContinueButton(nullptr, game::ContinueButtonType::Continue);
  EXPECT_TRUE(shown(hud->continueButton.get()));
  hud->showContinueButton(nullptr, game::ContinueButtonType::Skip);
  EXPECT_FALSE(shown(hud->skipButton.get()));
}

}  // namespace uitest
