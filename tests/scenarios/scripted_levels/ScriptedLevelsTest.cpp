// The levels whose story is told by scripting components, played headless by the bot from a
// save that has reached them: the partner's dance follows the pose, the room lights up at the
// high five, and the partner breaks into a dance once the lean is past half way; pointing at the
// crate sets off the cannon, whose shot knocks the crate onto the mat.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "../GameSessionFixture.h"
#include "app/GameHost.h"
#include "autoplay/AutoplayBot.h"
#include "components/AnimationControl.h"
#include "components/SwitchComponents.h"
#include "components/physics/PhysicsComponents.h"
#include "components/physics/PhysicsTriggers.h"
#include "game/GameManager.h"
#include "game/TransformUtils.h"
#include "game/UIComplete.h"
#include "platform/anim/Animator.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "ui/BlendShapeGameplayUI.h"

namespace {

namespace fs = std::filesystem;

class ScriptedLevels : public scenario::GameSessionTest {
 protected:
  void SetUp() override {
    dataDir = fs::path(MARIONETTE_BINARY_DIR) / "scripted_levels_data";
    fs::remove_all(dataDir);
  }
  // Starts the game again at the named level of the main list.
  void launchAt(const std::string& name) {
    launch();
    ASSERT_TRUE(stepUntil(
        [] {
          auto* gm = game::GameManager::Instance;
          return gm && gm->level;
        },
        600));
    game::GameManager* gm = game::GameManager::Instance;
    int index = 0;
    const auto& levels = gm->levels->getLevels();
    for (size_t i = 0; i < levels.size(); ++i) {
      if (levels[i] && levels[i]->sceneObject().name() == name) index = static_cast<int>(i) + 1;
    }
    ASSERT_GT(index, 0) << name << " is not in the level list";
    auto* store = host->engine().service<platform::Preferences>();
    ASSERT_NE(store, nullptr);
    // The game manager saves its own index on the way out.
    gm->levelIndex = index;
    store->setInt("LevelIndex", index);
    store->flush();
    launch();
  }
  template <class T>
  T* inLevel(const std::string& name = {}) const {
    game::GameManager* gm = game::GameManager::Instance;
    if (!gm || !gm->level) return nullptr;
    for (T* c : gm->level->sceneObject().getComponentsInChildren<T>(true)) {
      if (name.empty() || c->sceneObject().name() == name) return c;
    }
    return nullptr;
  }
};

TEST_F(ScriptedLevels, StoriesPlayOutAsTheBotSolvesThem) {
  launchAt("Level16");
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

TEST_F(ScriptedLevels, PointingAtTheCrateShootsItOntoTheMat) {
  launchAt("Level29");
  game::AutoplayBot bot(host->engine());
  bot.levelsToPlay = 1;
  // The HUD's title line tells of the shot landing; every title it shows is kept.
  std::vector<std::string> titles;
  auto readTitle = [&] {
    game::GameManager* gm = game::GameManager::Instance;
    platform::Component* ui = gm ? gm->ui.get() : nullptr;
    auto* hud =
        game::TransformUtils::findInScene<game::BlendShapeGameplayUI>(host->engine(), 3, false);
    if (hud && hud->titleText && !hud->titleText->text.empty() &&
        (titles.empty() || titles.back() != hud->titleText->text))
      titles.push_back(hud->titleText->text);
    return dynamic_cast<game::UIComplete*>(ui) != nullptr;
  };
  ASSERT_TRUE(stepUntil(
      [&] {
        readTitle();
        bot.beforeFrame();
        return bot.done();
      },
      1500));
  ASSERT_EQ(bot.results().size(), 1u);
  ASSERT_TRUE(bot.results()[0].solved) << bot.results()[0].reason;
  ASSERT_EQ(game::GameManager::Instance->level->sceneObject().name(), "Level29(Clone)");
  // The celebration plays out until the completion screen; the shot lands meanwhile.
  ASSERT_TRUE(stepUntil(readTitle, 600));
  EXPECT_EQ(titles, (std::vector<std::string>{"Point at the crate", "Bullseye!"}));

  auto* shooter = inLevel<game::ApplyForceToRigidBodyInTheWay>();
  auto* crate = inLevel<platform::RigidBody>("Crate");
  auto* mat = inLevel<game::TriggerEventOnCollision>();
  auto* glow = inLevel<platform::Renderer>("Glow");
  ASSERT_NE(shooter, nullptr);
  ASSERT_NE(crate, nullptr);
  ASSERT_NE(mat, nullptr);
  ASSERT_NE(glow, nullptr);
  EXPECT_TRUE(shooter->enabled());
  EXPECT_GT(shooter->lastShotTimestamp, 0.0f);
  EXPECT_FALSE(crate->isKinematic());  // let go when the pose was given
  EXPECT_EQ(mat->fireCount, 1);
  const platform::vec3 matAt = mat->transform().position();
  const platform::vec3 crateAt = crate->position();
  EXPECT_LT(std::abs(crateAt.x - matAt.x), 0.55f);
  EXPECT_LT(std::abs(crateAt.z - matAt.z), 0.5f);
  EXPECT_LT(crateAt.y, 0.3f);    // on the floor, off the table
  EXPECT_TRUE(glow->enabled());  // kept on while the crate lies on the mat
}

}  // namespace
