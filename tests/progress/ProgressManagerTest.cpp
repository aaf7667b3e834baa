/*
 * Checks that a progress display finds a provider in the scene, draws its value as a bar and shows
 * the current and next level numbers. The display is built inactive and activated last, so that
 * the manager starts with the bar, labels, provider and game manager in place. The test then
 * changes the provider's value and steps one frame per value before reading the bar back.
 */
#include <gtest/gtest.h>

#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/CustomValueProgressProvider.h"
#include "progress/ProgressManager.h"

using namespace platform;
using namespace game;

namespace {

TEST(ProgressManagerTest, FillShowsTheClampedValueAndTheLevelNumbers) {
  Engine engine(EngineConfig{.consoleLog = false});
  auto* provider = engine.createObject("Goal")->addComponent<CustomValueProgressProvider>();
  provider->progress = 1.0f;
  SceneObject* hud = engine.createObject("Hud");
  hud->setActive(false);
  hud->addComponent<RectTransform>();
  SceneObject* container = engine.createObject("ProgressBarContainer", hud);
  container->addComponent<RectTransform>();
  SceneObject* fillObject = engine.createObject("LevelProgressBar", container);
  auto* fill = fillObject->addComponent<RectTransform>();
  fill->setSizeDelta({400.0f, 20.0f});
  engine.createObject("FromLevel", hud)->addComponent<Text>();
  engine.createObject("ToLevel", hud)->addComponent<Text>();
  auto* manager = hud->addComponent<ProgressManager>();
  SceneObject* gmObject = engine.createObject("Game");
  // Kept inactive, with claim called by hand, so the level number is available without activating
  // this object.
  gmObject->setActive(false);
  auto* gm = gmObject->addComponent<GameManager>();
  gm->levelIndex = 7;
  GameManager::claim(gm);
  hud->setActive(true);

  EXPECT_EQ(manager->progressProvider.get(), provider);
  EXPECT_FLOAT_EQ(manager->progressBarWidth, 400.0f);
  EXPECT_EQ(hud->find("FromLevel")->getComponent<Text>()->text, "7");
  EXPECT_EQ(hud->find("ToLevel")->getComponent<Text>()->text, "8");

  // The right edge is set to minus the bar width times the value clamped to 0..1: 0.25 gives -0.25
  // * 400 = -100, and 1.5 counts as 1.
  for (auto [value, offset] :
       std::vector<std::pair<float, float>>{{1.5f, -400.0f}, {0.25f, -100.0f}, {-1.0f, 0.0f}}) {
    provider->progress = value;
    engine.step();
    EXPECT_NEAR(fill->offsetMax().x, offset, 1e-3f) << value;
  }
  // Clearing the provider hides the bar's container, and setting one shows it again.
  manager->setProgressProvider(nullptr);
  EXPECT_FALSE(container->activeSelf());
  manager->setProgressProvider(provider);
  EXPECT_TRUE(container->activeSelf());
}

}  // namespace
