// The tutorial finger: when its button appears, and how the finger slides from marker to target
// and moves on once a guide point is solved. The button is only offered on IK stages, so those
// cases use the IK guide point, stage and provider themselves (unconfigured: the finger only asks
// what they are); the slide uses position guide points that name their goal as the hint target.

#include <gtest/gtest.h>

#include "../input/TouchSceneFixture.h"
#include "game/FeatureFlags.h"
#include "game/GameManager.h"
#include "guides/GuidePointSprite.h"
#include "guides/PositionGuidePoint.h"
#include "guides/hints/FingerHintUI.h"
#include "guides/ik/IKGuidePoint.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "progress/PositionProgressProvider.h"
#include "progress/ik/IKProgressProvider.h"
#include "story/BlendShapeLevel.h"
#include "story/GuideCutScene.h"
#include "story/stages/IKCutScene.h"

namespace fingerdoubles {

class TargetedGuidePoint : public game::PositionGuidePoint {
  MARIONETTE_COMPONENT(TargetedGuidePoint, game::PositionGuidePoint)
 public:
  std::optional<glm::vec3> hintTarget() override { return goalPosition; }
};

MARIONETTE_REGISTER_COMPONENT(TargetedGuidePoint)

}  // namespace fingerdoubles

namespace touchtest {
namespace {

struct HintCase {
  const char* name;
  bool flag = true;
  int levelIndex = 1;
  bool ikStage = true;
  bool ikProvider = true;
  bool ikGuide = true;
  bool shows = true;
};

class FingerHintTest : public TouchSceneFixture, public testing::WithParamInterface<HintCase> {
 protected:
  void build(const HintCase& s) {
    flags = engine.createObject("Flags")->addComponent<FeatureFlags>();
    flags->showTutorialFingerOnFirstLevels = s.flag;
    FeatureFlags::claim(flags);
    SceneObject* gmObject = engine.createObject("Game Manager");
    gmObject->setActive(false);  // its own start-up is not wanted here
    gm = gmObject->addComponent<GameManager>();
    gm->levelIndex = s.levelIndex;
    GameManager::claim(gm);

    SceneObject* storyObject = engine.createObject("Story Level");
    storyObject->setActive(false);
    story = storyObject->addComponent<BlendShapeLevel>();
    gm->level.reset(story);
    engine.createObject("Input", storyObject)->addComponent<InputManager>();
    SceneObject* storyPlane = engine.createObject("Touch Plane", storyObject);
    storyPlane->addComponent<TouchPlane>();
    for (int i = 0; i < 2; ++i) {
      SceneObject* o = engine.createObject("Guide", storyPlane);
      SceneObject* control = engine.createObject("Control", o);
      control->transform().setPosition({-1.0f + 2.0f * static_cast<float>(i), 0.0f, 0.0f});
      GuidePoint* g = nullptr;
      if (s.ikGuide) {
        g = o->addComponent<IKGuidePoint>();
      } else {
        auto* p = o->addComponent<fingerdoubles::TargetedGuidePoint>();
        p->goalPosition = control->transform().position() + vec3(0.0f, 2.0f, 0.0f);
        g = p;
      }
      g->controlPoint.reset(&control->transform());
      guides.push_back(g);
    }
    SceneObject* stageObject = engine.createObject("Stage", storyObject);
    GuideCutScene* stage = s.ikStage ? stageObject->addComponent<IKCutScene>()
                                     : stageObject->addComponent<GuideCutScene>();
    SceneObject* providerObject = engine.createObject("Provider", stageObject);
    ProgressProvider* provider =
        s.ikProvider
            ? static_cast<ProgressProvider*>(providerObject->addComponent<IKProgressProvider>())
            : providerObject->addComponent<PositionProgressProvider>();
    stage->progressProvider.reset(provider);
    storyObject->setActive(true);

    SceneObject* canvasObject = engine.createObject("Canvas");
    canvasObject->addComponent<RectTransform>();
    canvasObject->addComponent<Canvas>();
    SceneObject* fingerObject = engine.createObject("Finger Hint", canvasObject);
    fingerObject->setActive(false);
    ensureRectTransform(*fingerObject);
    finger = fingerObject->addComponent<FingerHintUI>();
    for (GuidePoint* g : guides) {
      SceneObject* m = engine.createObject("Marker", fingerObject);
      m->addComponent<RectTransform>();
      m->addComponent<Image>();
      auto* marker = m->addComponent<GuidePointSprite>();
      marker->guidePoint.reset(g);
      marker->followedTransform = g->controlPoint;
      markers.push_back(marker);
    }
    SceneObject* buttonObject = engine.createObject("Hint Button", fingerObject);
    ensureRectTransform(*buttonObject);
    buttonImage = buttonObject->addComponent<Image>();
    finger->fingerHintButton.reset(buttonObject->addComponent<Button>());
    buttonObject->setActive(false);
    SceneObject* fingerImageObject = engine.createObject("Finger", fingerObject);
    ensureRectTransform(*fingerImageObject);
    finger->fingerImage.reset(fingerImageObject->addComponent<Image>());
    fingerObject->setActive(true);
  }
  vec2 fingerAt() const { return finger->fingerImage->rectTransform().anchoredPosition(); }

  TweenManager tweens{engine};
  FeatureFlags* flags = nullptr;
  GameManager* gm = nullptr;
  BlendShapeLevel* story = nullptr;
  std::vector<GuidePoint*> guides;
  std::vector<GuidePointSprite*> markers;
  FingerHintUI* finger = nullptr;
  Image* buttonImage = nullptr;
};

TEST_P(FingerHintTest, ButtonAppearsAfterEightSecondsOnIKStagesOfTheFirstLevels) {
  const HintCase& s = GetParam();
  build(s);
  SceneObject& button = finger->fingerHintButton->sceneObject();
  step(79, 0.1f);  // 7.9 s
  EXPECT_FALSE(button.activeSelf());
  step(2, 0.1f);
  EXPECT_EQ(button.activeSelf(), s.shows);
  if (!s.shows) return;
  EXPECT_LT(buttonImage->alpha(), 0.5f);  // fading in
  step(6, 0.1f);
  EXPECT_NEAR(buttonImage->alpha(), 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FingerHintTest,
    testing::Values(HintCase{"shown"}, HintCase{"levelNineteen", true, 19},
                    HintCase{"levelTwenty", true, 20, true, true, true, false},
                    HintCase{"flagOff", false, 1, true, true, true, false},
                    HintCase{"notAnIKStage", true, 1, false, true, true, false},
                    HintCase{"providerNotIK", true, 1, true, false, true, false},
                    HintCase{"noIKGuidePoint", true, 1, true, true, false, false}),
    [](const testing::TestParamInfo<HintCase>& p) { return std::string(p.param.name); });

class FingerSlideTest : public FingerHintTest {};

TEST_F(FingerSlideTest, SlidesFromMarkerToTargetUntilSolvedThenMovesOn) {
  build(HintCase{"slide", true, 1, true, true, false});
  flags->useGreenCircleHints = true;  // a solved guide point's marker fades and switches off
  step(5);
  finger->showHint();
  EXPECT_FALSE(finger->fingerHintButton->sceneObject().activeSelf());
  step(2);
  ASSERT_EQ(finger->followedGuidePointSprite.get(), markers[0]);
  EXPECT_TRUE(finger->fingerImage->enabled());
  EXPECT_TRUE(finger->moving);
  const vec2 from = vec2(markers[0]->getHintFromPosition());
  const vec2 to = vec2(markers[0]->getHintToPosition());
  ASSERT_GT(glm::distance(from, to), 1.0f);

  // Two slides: each starts at the marker and reaches the target after a second.
  const float span = glm::distance(from, to);
  float nearestToTarget = 1e9f;
  int restarts = 0;
  vec2 last = fingerAt();
  for (int i = 0; i < 130; ++i) {
    step();
    const vec2 now = fingerAt();
    nearestToTarget = std::min(nearestToTarget, glm::distance(now, to));
    // A jump back to the marker (the new slide has already taken its first step).
    if (glm::distance(now, from) < 0.05f * span && glm::distance(last, from) > 0.9f * span)
      ++restarts;
    last = now;
  }
  EXPECT_LT(nearestToTarget, 1e-3f * span);
  EXPECT_EQ(restarts, 2);

  // Solved: the current slide ends, the finger hides, and a second later it takes the next
  // marker still enabled.
  guides[0]->autocomplete(0.5f);
  bool hidden = false;
  int framesUntilNext = 0;
  for (int i = 1; i <= 200 && finger->followedGuidePointSprite.get() != markers[1]; ++i) {
    step();
    hidden = hidden || !finger->fingerImage->enabled();
    framesUntilNext = i;
  }
  EXPECT_TRUE(hidden);
  EXPECT_FALSE(markers[0]->enabled());
  ASSERT_EQ(finger->followedGuidePointSprite.get(), markers[1]);
  EXPECT_GE(framesUntilNext, 60);   // at least the one-second pause
  EXPECT_LE(framesUntilNext, 130);  // at most the rest of a slide and the pause
  step();
  EXPECT_TRUE(finger->fingerImage->enabled());
  EXPECT_LT(glm::distance(fingerAt(), vec2(markers[1]->getHintFromPosition())), 0.05f * span);

  // The HUD destroys the followed marker (a new stage): the finger hides once the slide is over.
  engine.destroy(&markers[1]->sceneObject());
  step(70);
  EXPECT_FALSE(finger->fingerImage->enabled());
  EXPECT_FALSE(finger->moving);
}

}  // namespace
}  // namespace touchtest
