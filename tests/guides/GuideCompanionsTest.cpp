// The small helpers around guide points: touch-scale setter, touch events, haptic, the tutorial
// overlay that fades on the first touch and the hand that moves along a path.

#include <gtest/gtest.h>

#include "../input/TouchSceneFixture.h"
#include "RecordingFeedback.h"
#include "guides/FadeOutAfterFirstTouch.h"
#include "guides/MoveHandAround.h"
#include "guides/PositionGuidePoint.h"
#include "guides/SetTouchScaleForAllGuidePoints.h"
#include "guides/TriggerEventOnGuidePointTouch.h"
#include "guides/VibrateGuidePointImpact.h"
#include "platform/path/PathComponent.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace touchtest {
namespace {

// Every test here builds its guide points through addGuide and drives them with the fixture's
// steps, presses and releases.
class GuideCompanionsTest : public TouchSceneFixture {
 protected:
  // The control point is assigned only after addComponent has returned, so code that runs while
  // the component is being added cannot rely on it. Nothing steps the engine in between, so it is
  // in place by the first frame.
  PositionGuidePoint* addGuide(SceneObject* parent, vec3 at) {
    SceneObject* o = engine.createObject("Guide", parent);
    SceneObject* control = engine.createObject("Control", o);
    control->transform().setPosition(at);
    auto* g = o->addComponent<PositionGuidePoint>();
    g->controlPoint.reset(&control->transform());
    return g;
  }
  // The engine is a base-class member, so it is built before this manager and destroyed after it;
  // the fades below need both.
  TweenManager tweens{engine};
};

// The scale lands on the fourth frame after the setter's first frame; planes lowered below
// about 1 are spared while the flag is on.
TEST_F(GuideCompanionsTest, SetTouchScaleWaitsFourFramesAndSparesLoweredPlanes) {
  // The rows place the cut-off between 0.7 and 0.95: with the flag on, 0.7 is kept but 0.95 is
  // already overwritten by 1.5, even though it is below one.
  struct Case {
    float planeScale;
    bool ignoreLowered;
    float expected;
  };
  for (Case c : {Case{0.7f, true, 0.7f}, Case{0.7f, false, 1.5f}, Case{1.0f, true, 1.5f},
                 Case{0.95f, true, 1.5f}}) {
    SCOPED_TRACE(testing::Message() << c.planeScale << " ignore " << c.ignoreLowered);
    SceneObject* slowPlaneObject = engine.createObject("Slow Plane", levelObject);
    auto* slowPlane = slowPlaneObject->addComponent<TouchPlane>();
    slowPlane->movementScale = c.planeScale;
    addGuide(slowPlaneObject, vec3(0.0f));
    // A guide point switched off after it found its plane still counts.
    addGuide(planeObject, vec3(1.0f))->sceneObject().setActive(false);
    // The previous row left this plane at 1.5, and without the reset the check that nothing has
    // changed yet would fail from the second row on.
    plane->movementScale = 1.0f;

    SceneObject* setterObject = engine.createObject("Setter", levelObject);
    auto* setter = setterObject->addComponent<SetTouchScaleForAllGuidePoints>();
    setter->touchMovementScale = 1.5f;
    setter->ignoreTouchPlanesWithMovementScaleBelowOne = c.ignoreLowered;
    step();  // the setter's first frame
    step(3);
    // Four steps have run by now, the first frame and three more, and neither plane may have
    // changed; the next step is the one that applies the scale.
    EXPECT_EQ(slowPlane->movementScale, c.planeScale);
    EXPECT_EQ(plane->movementScale, 1.0f);
    step();
    EXPECT_EQ(slowPlane->movementScale, c.expected);
    EXPECT_EQ(plane->movementScale, 1.5f);
    // Both objects go before the next row, which builds its own setter and its own slow plane.
    engine.destroyImmediately(setterObject);
    engine.destroyImmediately(slowPlaneObject);
  }
}

// One guide point serves all the rows, and each row attaches a fresh trigger to it. With both
// edges on, the count is 1 after the press and 2 after the release.
TEST_F(GuideCompanionsTest, TouchEventsFireOnTheConfiguredEdgesOnly) {
  auto* guide = addGuide(planeObject, vec3(0.0f));
  struct Case {
    bool onDown, onUp;
    int expected;  // calls over one press and release
  };
  for (Case c :
       {Case{true, false, 1}, Case{false, true, 1}, Case{true, true, 2}, Case{false, false, 0}}) {
    SCOPED_TRACE(testing::Message() << c.onDown << c.onUp);
    auto* trigger =
        engine.createObject("Trigger", levelObject)->addComponent<TriggerEventOnGuidePointTouch>();
    trigger->guidePoint.reset(guide);
    trigger->notifyOnTouchDown = c.onDown;
    trigger->notifyOnTouchUp = c.onUp;
    int calls = 0;
    bool downWhenCalled = false;
    // Besides counting, the listener samples the guide point during the call, which shows that the
    // guide point's own state is updated before the event goes out.
    trigger->listeners.addListener([&] {
      ++calls;
      downWhenCalled = guide->isTouchDown;
    });
    step();
    press(vec3(0.0f));
    step(3);  // held: no repeat
    EXPECT_EQ(calls, c.onDown ? 1 : 0);
    // Without the down edge no call has happened yet, so the sampled flag would still hold its
    // initial false.
    if (c.onDown) {
      EXPECT_TRUE(downWhenCalled);
    }
    release(vec3(0.0f));
    step(3);
    EXPECT_EQ(calls, c.expected);
    // The listener holds references to this row's local variables, so the trigger must be gone
    // before they leave scope.
    engine.destroyImmediately(&trigger->sceneObject());
  }
}

TEST_F(GuideCompanionsTest, ImpactHapticOnTheFirstEnableOnly) {
  RecordingFeedback feedback;
  // The service has to be installed before the component is added, because the haptic fires during
  // addComponent: the flag is checked below without a single step.
  engine.setService<game::FeedbackService>(&feedback);
  SceneObject* o = engine.createObject("Impact", levelObject);
  auto* impact = o->addComponent<VibrateGuidePointImpact>();
  EXPECT_TRUE(impact->vibrated);
  o->setActive(false);
  o->setActive(true);
  // Switching the object and switching the component are two separate ways to enable it again, and
  // neither may add a second impact.
  impact->setEnabled(false);
  impact->setEnabled(true);
  EXPECT_EQ(feedback.impacts, 1);
  // A failing haptic is logged and does not reach the enabling code.
  feedback.onImpact = [] { throw std::runtime_error("no motor"); };
  EXPECT_NO_THROW(
      engine.createObject("Impact 2", levelObject)->addComponent<VibrateGuidePointImpact>());
  // The service is a local variable, so the engine must drop its pointer before the test ends.
  engine.setService<game::FeedbackService>(nullptr);
  EXPECT_TRUE(engine.logger().contains("no motor"));
}

TEST_F(GuideCompanionsTest, OverlayFadesAfterTheFirstTouchAndSwitchesOff) {
  SceneObject* overlay = engine.createObject("Tutorial", levelObject);
  ensureRectTransform(*overlay);
  auto* fade = overlay->addComponent<FadeOutAfterFirstTouch>();
  fade->delay = 0.5f;
  // The image is added after the fader and is still expected to fade, so the fader cannot settle
  // its list of images at the moment it is added.
  Image* own = overlay->addComponent<Image>();
  SceneObject* hidden = engine.createObject("Hidden", overlay);
  ensureRectTransform(*hidden);
  Image* hiddenImage = hidden->addComponent<Image>();
  hidden->setActive(false);  // faded too, though inactive

  step(10);
  EXPECT_FALSE(fade->fadingOut);
  press(vec3(0.0f));
  step();
  const double touchedAt = engine.time().time;
  EXPECT_TRUE(fade->fadingOut);
  release(vec3(0.0f));
  // A negative time means the event has not been seen. The loop notes the first frame of each
  // event and gives up after 60 steps, so an overlay that never switches off fails the checks
  // below instead of hanging the test.
  double fadeStartedAt = -1.0, switchedOffAt = -1.0;
  for (int i = 0; i < 60 && switchedOffAt < 0.0; ++i) {
    // This press comes about a tenth of a second into the delay. Were it to restart the wait, the
    // fade would begin near 0.6 s and miss the tolerance of one and a half frames.
    if (i == 5) press(vec3(1.0f));  // later touches change nothing
    step();
    if (fadeStartedAt < 0.0 && own->alpha() < 1.0f) fadeStartedAt = engine.time().time;
    if (!overlay->activeSelf()) switchedOffAt = engine.time().time;
  }
  EXPECT_NEAR(fadeStartedAt - touchedAt, 0.5, 1.5 / 60.0);
  // The object goes off 0.25 s after the fade begins at 0.5 s.
  EXPECT_NEAR(switchedOffAt - touchedAt, 0.75, 1.5 / 60.0);
  step(20);  // the fades finish even though the object is off
  EXPECT_EQ(own->alpha(), 0.0f);
  EXPECT_EQ(hiddenImage->alpha(), 0.0f);
}

TEST_F(GuideCompanionsTest, HandTravelsThePathAtItsSpeedAndObeysTheEndInstruction) {
  SceneObject* pathObject = engine.createObject("Path", levelObject);
  auto* path = pathObject->addComponent<PathComponent>();
  const std::vector<vec3> anchors{{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}};
  path->setBezierPath(BezierPath(anchors));
  const float length = path->path().length();
  // The expected positions below are worked out for a length of 4, so the test stops here if the
  // path differs.
  ASSERT_NEAR(length, 4.0f, 1e-3f);

  struct Case {
    EndOfPathInstruction end;
    // Five units on a path of four leave one over: Loop starts again and ends at 1, Reverse comes
    // back from 4 to 3, and Stop stays at 4.
    float expectedX;  // after 5 s at 1 unit per second on a 4-unit path
  };
  for (Case c : {Case{EndOfPathInstruction::Loop, 1.0f}, Case{EndOfPathInstruction::Reverse, 3.0f},
                 Case{EndOfPathInstruction::Stop, 4.0f}}) {
    SCOPED_TRACE(toName(c.end));
    SceneObject* hand = engine.createObject("Hand", levelObject);
    auto* mover = hand->addComponent<MoveHandAround>();
    mover->pathCreator.reset(path);
    mover->speed = 1.0f;
    mover->end = c.end;
    // Fifty steps of 0.02 s make one second, so every row stands at 1 whatever its end
    // instruction; the 200 steps below add four seconds.
    step(50, 0.02f);
    EXPECT_NEAR(mover->dstTravelled, 1.0f, 1e-3f);
    EXPECT_NEAR(hand->transform().position().x, 1.0f, 2e-3f);
    step(200, 0.02f);
    EXPECT_NEAR(hand->transform().position().x, c.expectedX, 2e-3f);
    engine.destroyImmediately(hand);
  }
}

}  // namespace
}  // namespace touchtest
