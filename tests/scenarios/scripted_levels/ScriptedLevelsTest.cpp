// The levels whose story is told by scripting components, played headless by the bot from a
// save that has reached them: the partner's dance follows the pose, the room lights up at the
// high five, and the partner breaks into a dance once the lean is past half way.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "../GameSessionFixture.h"
#include "app/GameHost.h"
#include "autoplay/AutoplayBot.h"
#include "components/AnimationControl.h"
#include "components/SwitchComponents.h"
#include "game/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Light.h"

namespace {

namespace fs = std::filesystem;

class ScriptedLevels : public scenario::GameSessionTest {
 protected:
  void SetUp() override {
    dataDir = fs::path(MARIONETTE_BINARY_DIR) / "scripted_levels_data";
    fs::remove_all(dataDir);
  }
  template <class T>
  T* inLevel() const {
    game::GameManager* gm = game::GameManager::Instance;
    return gm && gm->level ? gm->level->sceneObject().getComponentInChildren<T>(true) : nullptr;
  }
};

TEST_F(ScriptedLevels, StoriesPlayOutAsTheBotSolvesThem) {
  launch();
  // Past the first launch (whose migration would treat a high index as an old save).
  ASSERT_TRUE(stepUntil(
      [] {
        auto* gm = game::GameManager::Instance;
        return gm && gm->level;
      },
      600));
  auto* store = host->engine().service<platform::Preferences>();
  ASSERT_NE(store, nullptr);
  // The game manager saves its own index on the way out.
  game::GameManager::Instance->levelIndex = 16;
  store->setInt("LevelIndex", 16);
  store->flush();
  launch();

  game::AutoplayBot bot(host->engine());
  bot.levelsToPlay = 3;
  int checked = 0;
  bot.onResult = [&](const game::AutoplayBot::Result& r) {
    ASSERT_TRUE(r.solved) << r.levelIndex << ": " << r.reason;
    const std::string level = game::GameManager::Instance->level->sceneObject().name();
    SCOPED_TRACE(level);
    if (level == "Level16(Clone)") {
      auto* dance = inLevel<game::NormalizedManualAnimationUpdater>();
      ASSERT_NE(dance, nullptr);
      ASSERT_GT(dance->duration, 0.0f);
      // The goal is reached below a remaining 0.2: at least 80 % of the dance has played.
      EXPECT_GE(dance->totalUpdatedTime, 0.75f * dance->duration);
      EXPECT_LE(dance->totalUpdatedTime, dance->duration + 1e-4f);
      ++checked;
    } else if (level == "Level17(Clone)") {
      auto* watcher = inLevel<game::EnableComponentWhenClose>();
      auto* light = inLevel<platform::Light>();
      ASSERT_NE(watcher, nullptr);
      ASSERT_NE(light, nullptr);
      EXPECT_TRUE(watcher->pickedUp);
      EXPECT_GT(light->intensity, 0.3f);  // brightening from the dim start
      ++checked;
    } else if (level == "Level18(Clone)") {
      platform::Animator* leo = nullptr;
      for (auto* a : game::GameManager::Instance->level->sceneObject()
                         .getComponentsInChildren<platform::Animator>(true)) {
        if (a->sceneObject().name() == "Leo") leo = a;
      }
      ASSERT_NE(leo, nullptr);
      EXPECT_GT(leo->getFloat("Energy"), 0.5f);
      ++checked;
    }
  };
  ASSERT_TRUE(stepUntil(
      [&] {
        bot.beforeFrame();
        return bot.done();
      },
      3000));
  EXPECT_EQ(checked, 3);
}

}  // namespace
