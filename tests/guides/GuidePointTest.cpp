/*
 * Checks how a guide point takes touches from its touch plane, and how a canvas marker follows it
 * and completes it. The first group mostly calls the touch handlers directly, so no frames are
 * needed between a touch and its check. The marker tests step the engine instead, because the
 * guide point needs some frames to settle before the marker shows. Tests that look at feedback
 * install a recording service on the engine and clear it again before that local object goes away.
 */
#include <gtest/gtest.h>

#include "../input/TouchSceneFixture.h"
#include "RecordingFeedback.h"
#include "game/FeatureFlags.h"
#include "guides/GuidePointSprite.h"
#include "guides/PositionGuidePoint.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace touchtest {
namespace {

class GuidePointTest : public TouchSceneFixture {
 protected:
  // The goal lies one unit along x from the control point, which gives the guide point a known
  // distance to cover. The guide is a child of the plane's object, and that is how it finds its
  // plane.
  PositionGuidePoint* addGuide(vec3 at) {
    SceneObject* o = engine.createObject("Guide", planeObject);
    SceneObject* control = engine.createObject("Control", o);
    control->transform().setPosition(at);
    auto* g = o->addComponent<PositionGuidePoint>();
    g->controlPoint.reset(&control->transform());
    g->goalPosition = at + vec3(1.0f, 0.0f, 0.0f);
    return g;
  }
};

TEST_F(GuidePointTest, RegistersWithTheNearestTouchPlaneAbove) {
  auto* g = addGuide(vec3(0.0f));
  EXPECT_EQ(g->touchPlane.get(), plane);
  EXPECT_EQ(plane->toggleListeners().size(), 1u);
  // Disabling has to take back both registrations, the one for touch toggles and the one for
  // moves, or the plane would go on calling a disabled guide point.
  g->setEnabled(false);
  EXPECT_EQ(plane->toggleListeners().size(), 0u);
  EXPECT_EQ(plane->movementListeners().size(), 0u);
}

TEST_F(GuidePointTest, AutocompletedPointKeepsItsTouchButIgnoresMoves) {
  auto* g = addGuide(vec3(0.0f));
  g->handleTouchToggled(vec3(0.0f), true);
  g->handleTouchMoved(vec3(0.0f), vec3(0.2f, 0.0f, 0.0f));
  EXPECT_NEAR(g->controlPoint->position().x, 0.2f, 1e-6f);
  EXPECT_FALSE(g->canAutocomplete());  // dragged
  RecordingFeedback feedback;
  engine.setService<game::FeedbackService>(&feedback);
  // The qualified name runs the base class's version directly, whatever the derived class does in
  // its own.
  g->GuidePoint::autocomplete(0.5f);
  engine.setService<game::FeedbackService>(nullptr);
  EXPECT_EQ(feedback.impacts, 1);
  EXPECT_EQ(feedback.placements, 1);
  EXPECT_TRUE(g->isTouchDown);
  // The touch is still marked as down, so it is the completed state that refuses this move: x
  // stays at 0.2 rather than reaching 0.4.
  g->handleTouchMoved(vec3(0.0f), vec3(0.2f, 0.0f, 0.0f));
  EXPECT_NEAR(g->controlPoint->position().x, 0.2f, 1e-6f);
  g->handleTouchToggled(vec3(0.0f), false);
  g->handleTouchToggled(vec3(0.0f), true);  // a new touch is refused
  EXPECT_FALSE(g->isTouchDown);
}

TEST_F(GuidePointTest, PausedDragIgnoresMovesAndCancelReleases) {
  auto* g = addGuide(vec3(0.0f));
  g->handleTouchToggled(vec3(0.0f), true);
  g->setTouchPaused(true);
  g->handleTouchMoved(vec3(0.0f), vec3(0.3f, 0.0f, 0.0f));
  // The move made during the pause is dropped, not saved up: the position is still zero after the
  // pause has been lifted.
  EXPECT_EQ(g->controlPoint->position(), vec3(0.0f));
  g->setTouchPaused(false);
  g->cancelTouch();
  // The pause is already over here, so only the cancelled touch can explain why this move is
  // ignored.
  g->handleTouchMoved(vec3(0.0f), vec3(0.3f, 0.0f, 0.0f));
  EXPECT_EQ(g->controlPoint->position(), vec3(0.0f));
}

TEST_F(GuidePointTest, FeedbackFailureIsLoggedAndAutocompletionGoesOn) {
  auto* g = addGuide(vec3(0.0f));
  RecordingFeedback feedback;
  feedback.onImpact = [] { throw std::runtime_error("no motor"); };
  engine.setService<game::FeedbackService>(&feedback);
  // The haptic throws inside this call; the error must end up in the log while the guide point is
  // still marked as completed.
  g->GuidePoint::autocomplete(0.5f);
  engine.setService<game::FeedbackService>(nullptr);
  EXPECT_TRUE(g->autocompleted);
  EXPECT_TRUE(
      engine.logger().contains("Unexpected error while triggering vibration feedback: no motor"));
}

TEST_F(GuidePointTest, TouchDistanceRespectsIgnoredAxes) {
  auto* g = addGuide({1.0f, 0.0f, 2.0f});
  plane->lastRawTouchPosition = {0.0f, 0.0f, 0.0f};
  // The offset is 1 along x and 2 along z, so the full distance is the root of 1 + 4. With z
  // ignored only the 1 along x is left.
  EXPECT_NEAR(g->getTouchDistanceToControlPoint(), std::sqrt(5.0f), 1e-6f);
  plane->ignoreAxisZ = true;
  EXPECT_NEAR(g->getTouchDistanceToControlPointRespectIgnoredAxis(), 1.0f, 1e-6f);
}

class GuidePointSpriteTest : public GuidePointTest {
 protected:
  void SetUp() override {
    SceneObject* flagsObject = engine.createObject("Flags");
    flags = flagsObject->addComponent<FeatureFlags>();
    FeatureFlags::claim(flags);
    SceneObject* canvasObject = engine.createObject("Canvas");
    canvasObject->addComponent<RectTransform>();
    canvasObject->addComponent<Canvas>();
    guide = addGuide({0.0f, 0.0f, 0.0f});
    guide->goalPosition = {1.0f, 0.0f, 0.0f};
    SceneObject* markerObject = engine.createObject("Marker", canvasObject);
    // The marker stays inactive while its components and references are filled in, so its first
    // enable already finds the guide point and the transform to follow.
    markerObject->setActive(false);
    markerObject->addComponent<RectTransform>();
    markerObject->addComponent<Image>();
    marker = markerObject->addComponent<GuidePointSprite>();
    marker->guidePoint.reset(guide);
    marker->followedTransform = guide->controlPoint;
    markerObject->setActive(true);
  }

  TweenManager tweens{engine};
  FeatureFlags* flags = nullptr;
  PositionGuidePoint* guide = nullptr;
  GuidePointSprite* marker = nullptr;
};

// After two steps the marker is still hidden, and after four the guide point is initialized and
// the marker visible. Once the guide's object is switched off, one step is enough to hide it
// again.
TEST_F(GuidePointSpriteTest, HiddenUntilTheGuidePointHasSettled) {
  EXPECT_FALSE(marker->image->enabled());
  step(2);
  EXPECT_FALSE(marker->image->enabled());
  step(2);
  EXPECT_TRUE(guide->initialized);
  EXPECT_TRUE(marker->image->enabled());
  guide->sceneObject().setActive(false);
  step();
  EXPECT_FALSE(marker->image->enabled());
}

TEST_F(GuidePointSpriteTest, SitsOverItsControlPointOnTheCanvas) {
  step(4);
  guide->controlPoint->setPosition({1.5f, -2.0f, 0.0f});
  step();
  const vec3 viewport = camera->worldToViewportPoint({1.5f, -2.0f, 0.0f});
  const RectTransform& canvas = *marker->canvasRectTransform;
  // Viewport coordinates run from 0 to 1, so they are scaled by the canvas size and then shifted
  // by the pivot. On a canvas 800 wide with its pivot at 0.5, a viewport x of 0.75 gives 600 - 400
  // = 200.
  const vec2 expected =
      vec2(viewport) * canvas.rect().size() - canvas.rect().size() * canvas.pivot();
  EXPECT_NEAR(glm::distance(marker->rectTransform->anchoredPosition(), expected), 0.0f, 1e-3f);
}

// The marker autocompletes strictly below 0.18, never while the point is dragged.
TEST_F(GuidePointSpriteTest, AutocompletesBelowTheHintThreshold) {
  struct Case {
    float progress;
    bool hints;
    bool dragged;
    bool autocompletes;
  };
  // Settled first: the guide measures its start distance on its first frames, which would
  // overwrite the one set below and make every row read as progress 1.
  step(4);
  ASSERT_TRUE(guide->initialized);
  for (Case c : {Case{0.18f, true, false, false}, Case{0.1799f, true, false, true},
                 Case{0.1f, true, true, false}, Case{0.1f, false, false, false}}) {
    SCOPED_TRACE(c.progress);
    // The second row completes both the guide point and the marker, so each row has to clear both
    // flags before it starts.
    guide->autocompleted = false;
    marker->setEnabled(true);
    marker->autocompleted = false;
    flags->useGreenCircleHints = c.hints;
    guide->startDistance = 1.0f;
    guide->isTouchDown = c.dragged;
    // With a start distance of 1, progress equals the distance left to the goal, so placing the
    // control point 0.1799 short of it reads as 0.1799.
    guide->controlPoint->setPosition(guide->goalPosition - vec3(c.progress, 0.0f, 0.0f));
    marker->alwaysUpdate = true;
    EXPECT_NEAR(guide->getProgress(), c.progress, 1e-5f);
    step(5);
    EXPECT_EQ(guide->autocompleted, c.autocompletes);
    EXPECT_EQ(marker->autocompleted, c.autocompletes);
  }
}

}  // namespace
}  // namespace touchtest
