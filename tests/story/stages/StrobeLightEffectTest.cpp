/*
 * Runs one strobe light on a bare engine and watches its two loops from outside, the lamp's swing
 * about z and the blend of its material colour. The first step checks the starting pose, and the
 * next 240 gather extremes instead of values at fixed frames. The last steps run after the lamp is
 * destroyed, to catch a loop that still reaches for it.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/tween/TweenManager.h"
#include "story/stages/StrobeLightEffect.h"

using namespace platform;

TEST(StrobeLightEffect, SwaysAndPulsesUntilItsLightIsDestroyed) {
  Engine engine{EngineConfig{.consoleLog = false}};
  TweenManager tweens(engine);
  SceneObject* lamp = engine.createObject("Lamp");
  auto* renderer = lamp->addComponent<MeshRenderer>();
  renderer->setSharedMaterial(std::make_shared<Material>());
  auto* strobe = lamp->addComponent<game::StrobeLightEffect>();
  strobe->light = renderer;
  strobe->fromColor = {1, 0, 0, 1};
  strobe->toColor = {0, 0, 1, 1};
  strobe->range = 10.0f;
  strobe->speed = 0.5f;

  engine.step();  // first frame: starting pose and colour
  EXPECT_NEAR(deltaAngle(0.0f, lamp->transform().localEulerAngles().z), -10.0f, 0.5f);
  float maxZ = -90.0f, minBlueThenRed = 2.0f;
  bool turnedBlue = false;
  for (int i = 0; i < 240; ++i) {  // 4 s: at least one full loop of both sequences
    engine.step();
    maxZ = std::max(maxZ, deltaAngle(0.0f, lamp->transform().localEulerAngles().z));
    const Color c = renderer->material()->color();
    turnedBlue = turnedBlue || c.z > 0.95f;
    // Blue counts as a minimum only after it has passed 0.95, so the red start can't pass for the
    // return. Without a blue peak the value stays 2.0 and fails as well.
    if (turnedBlue) minBlueThenRed = std::min(minBlueThenRed, c.z);
  }
  EXPECT_NEAR(maxZ, 10.0f, 0.5f);
  EXPECT_TRUE(turnedBlue);
  EXPECT_LT(minBlueThenRed, 0.1f) << "the colour pulses back";

  engine.destroy(lamp);
  for (int i = 0; i < 10; ++i) engine.step();  // the loops die with the light, silently
  EXPECT_FALSE(engine.logger().contains("Exception"));
}
