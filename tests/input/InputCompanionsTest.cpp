// The touch-plane scale setter, the held-down pointer listener and the fly-to-HUD movement.

#include <gtest/gtest.h>

#include "TouchSceneFixture.h"
#include "input/MoveToUiCanvasObject.h"
#include "input/PointerListener.h"
#include "input/SetTouchPlaneMovementScale.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace touchtest {
namespace {

// Adds a tween manager to the touch scene; the camera, screen size and pointer backend used below
// come from the base fixture.
class InputCompanionsTest : public TouchSceneFixture {
 protected:
  TweenManager tweens{engine};
};

TEST_F(InputCompanionsTest, MovementScaleIsCopiedOnEveryEnable) {
  SceneObject* o = engine.createObject("Faster", levelObject);
  o->setActive(false);
  auto* setter = o->addComponent<SetTouchPlaneMovementScale>();
  setter->plane.reset(plane);
  setter->movementScale = 2.5f;
  EXPECT_EQ(plane->movementScale, 1.0f);
  o->setActive(true);
  EXPECT_EQ(plane->movementScale, 2.5f);
  plane->setMovementScale(0.5f);
  // Disabling does not put an earlier scale back: the 0.5 set from outside stays until the next
  // enable copies 2.5 over it.
  setter->setEnabled(false);
  EXPECT_EQ(plane->movementScale, 0.5f);
  setter->setEnabled(true);
  EXPECT_EQ(plane->movementScale, 2.5f);
  // With no plane assigned, enabling has to do nothing rather than fail.
  setter->plane.reset();
  EXPECT_NO_THROW(setter->setEnabled(false); setter->setEnabled(true));
}

// Pressing its element through the real pointer dispatch: one call per frame while held.
TEST_F(InputCompanionsTest, PointerListenerCallsEveryFrameWhileHeld) {
  // The system is a local variable registered with an engine that outlives it, so it must be
  // removed again before the test ends.
  UISystem ui(engine);
  engine.addSystem(&ui);
  SceneObject* canvas = engine.createObject("Canvas");
  canvas->addComponent<Canvas>();
  SceneObject* element = engine.createObject("Pad", canvas);
  ensureRectTransform(*element).setSizeDelta({200.0f, 200.0f});
  element->addComponent<Image>();
  auto* listener = element->addComponent<PointerListener>();
  int calls = 0;
  listener->onTouchDown = [&] { ++calls; };
  // The element is 200 units wide and high, and a press at the middle of the screen lands on it.
  const vec2 centre(screen.width / 2.0f, screen.height / 2.0f);

  backend->press(centre);
  step();
  EXPECT_TRUE(listener->pressed);
  step(4);
  // The step that sees the press already makes the first call, and the four held steps bring the
  // count to 5.
  EXPECT_EQ(calls, 5);
  backend->release(centre);
  step(3);
  EXPECT_FALSE(listener->pressed);
  EXPECT_EQ(calls, 5);
  // Pressing beside it does nothing; a failing callback is logged, not thrown.
  backend->press({10.0f, 10.0f});
  step(2);
  EXPECT_FALSE(listener->pressed);
  backend->release({10.0f, 10.0f});
  listener->onTouchDown = [] { throw std::runtime_error("callback broke"); };
  backend->press(centre);
  EXPECT_NO_THROW(step(2));
  EXPECT_TRUE(engine.logger().contains("callback broke"));
  engine.removeSystem(&ui);
}

TEST_F(InputCompanionsTest, FliesToTheTopRightInScreenSpaceWhileShrinking) {
  SceneObject* coin = engine.createObject("Coin");
  coin->transform().setPosition({-1.0f, -2.0f, 2.0f});
  const vec3 startScreen = camera->worldToScreenPoint(coin->transform().position());
  auto* mover = coin->addComponent<MoveToUiCanvasObject>();
  step();  // its first frame, and the first step of the flight
  EXPECT_NEAR(glm::distance(mover->startScreenPosition, startScreen), 0.0f, 1e-2f);
  // In spite of its name, this field holds the camera's right direction.
  EXPECT_EQ(mover->worldCameraPlaneNormal, camera->transform().right());
  // The target is at 85% of the screen's width and 90% of its height, and 5 units nearer to the
  // camera than the start.
  const vec3 end(0.85f * screen.width, 0.9f * screen.height, startScreen.z - 5.0f);
  EXPECT_NEAR(glm::distance(mover->endScreenPosition, end), 0.0f, 1e-2f);

  // The speed is in screen units per second, so this is the furthest one frame may go.
  const float maxStep = MoveToUiCanvasObject::SPEED / 60.0f;
  float travelled = glm::distance(mover->currentScreenPosition, startScreen);
  EXPECT_NEAR(travelled, maxStep, 1e-2f);
  vec3 previous = mover->currentScreenPosition;
  for (int i = 0; i < 40; ++i) {
    step();
    // An upper bound and not an equality, because the last stretch can be shorter than a full step
    // and nothing moves after arrival.
    EXPECT_LE(glm::distance(mover->currentScreenPosition, previous), maxStep + 1e-2f);
    // The object stands where its screen position says, depth included.
    const vec3 onScreen = camera->worldToScreenPoint(coin->transform().position());
    EXPECT_NEAR(glm::distance(onScreen, mover->currentScreenPosition), 0.0f, 0.05f);
    previous = mover->currentScreenPosition;
  }
  // Exact equality holds because the flight ends on the target itself instead of overshooting it.
  EXPECT_EQ(mover->currentScreenPosition, mover->endScreenPosition);  // ~1950 px: 40 frames do
  EXPECT_NEAR(coin->transform().localScale().x, MoveToUiCanvasObject::END_SCALE, 1e-4f);
}

}  // namespace
}  // namespace touchtest
