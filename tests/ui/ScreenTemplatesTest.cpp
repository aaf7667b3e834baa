// The bundled screen templates load strictly and carry the screen each slot of the game
// manager expects.

#include <gtest/gtest.h>

#include "platform/assets/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "ui/BlendShapeCompleteUI.h"
#include "ui/BlendShapeGameOverUI.h"
#include "ui/BlendShapeGameplayUI.h"
#include "ui/UIGameplay.h"
#include "ui/UILoadingBar.h"
#include "game/UIReward.h"
#include "ui/UIStart.h"
#include "game/UITransition.h"

namespace uitest {

TEST(ScreenTemplates, EveryBundledScreenLoadsWithItsScreenComponent) {
  platform::Engine engine{platform::EngineConfig{.consoleLog = false}};
  platform::AssetDatabase db(engine, MARIONETTE_SOURCE_DIR "/assets");
  struct Case {
    const char* path;
    bool (*hasScreen)(platform::SceneObject&);
  };
  const Case cases[] = {
      {"templates/screens/UIStart.json", [](platform::SceneObject& o) { return o.getComponent<game::UIStart>() != nullptr; }},
      {"templates/screens/UIGameplay.json",
       [](platform::SceneObject& o) {
         auto* hud = o.getComponent<game::BlendShapeGameplayUI>();
         return o.getComponent<game::UIGameplay>() && hud && hud->messageFeedbackText && hud->levelThumbnailImage;
       }},
      {"templates/screens/UIComplete.json",
       [](platform::SceneObject& o) {
         auto* s = o.getComponent<game::BlendShapeCompleteUI>();
         return s && s->claimButton && s->progressionPanel && s->progressionPanel->progressionCircleTemplate;
       }},
      {"templates/screens/UIGameOver.json",
       [](platform::SceneObject& o) { return o.getComponent<game::BlendShapeGameOverUI>() != nullptr; }},
      {"templates/screens/UITransition.json",
       [](platform::SceneObject& o) { return o.getComponent<game::UITransition>() != nullptr; }},
      {"templates/screens/UILoadingBar.json",
       [](platform::SceneObject& o) { return o.getComponent<game::UILoadingBar>() != nullptr; }},
      {"templates/screens/UIReward.json",
       [](platform::SceneObject& o) {
         auto* s = o.getComponent<game::UIReward>();
         return s && s->rewardSprites.size() == s->unlockLevelIndexes.size() &&
                s->unlockMessages.size() == s->unlockLevelIndexes.size();
       }},
  };
  for (const Case& c : cases) {
    platform::SceneObject* proto = db.loadTemplate(c.path);
    ASSERT_NE(proto, nullptr) << c.path;
    EXPECT_TRUE(c.hasScreen(*proto)) << c.path;
  }
  for (const auto& e : engine.logger().history()) ADD_FAILURE() << e.message;
}

TEST(ScreenTemplates, StartButtonIsWiredToTheStartHandler) {
  platform::Engine engine{platform::EngineConfig{.consoleLog = false}};
  platform::AssetDatabase db(engine, MARIONETTE_SOURCE_DIR "/assets");
  platform::SceneObject* proto = db.loadTemplate("templates/screens/UIStart.json");
  ASSERT_NE(proto, nullptr);
  auto* button = proto->findChild("StartButton")->getComponent<platform::Button>();
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(button->onClick.targetCount(), 1);
  EXPECT_EQ(button->onClick.targets[0].operation, "handleStartLevel");
  // A tight thumb target on a 1080 x 1920 screen is about 130 px; the start button is larger.
  auto* rect = button->sceneObject().getComponent<platform::RectTransform>();
  EXPECT_GE(rect->sizeDelta().y, 130.0f);
}

}  // namespace uitest
