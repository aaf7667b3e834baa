/*
 * Assembles a complete game scene for a test and hands out pointers to steer and inspect it. A
 * test calls boot, or build followed by frames when it has to change something before the first
 * frame; the raw pointers stay null until build has run. Levels and screens are prototypes held by
 * the fixture, which the level lists and the game manager refer to. Results are read back from the
 * receiver's event lines, the scripted level's counters and the names of the loaded level and
 * screen.
 */
#pragma once
// A headless "Game" scene built in code: feature flags, the pack managers, the bridge, the game
// manager with a recording analytics receiver, level lists A/B/V0/V1/substitute of plain level
// templates, and stand-in screen templates.

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "game/ChallengesLevelPackManager.h"
#include "game/FeatureFlags.h"
#include "game/GameManager.h"
#include "game/LovePosesLevelPackManager.h"
#include "game/LoveStoryLevelPackManager.h"
#include "game/PoleDancingLevelPackManager.h"
#include "game/RewardManager.h"
#include "platform/prefs/Preferences.h"
#include "platform/sdk/SdkStandIns.h"
#include "services/TarnManager.h"

namespace scenario {

// Records every level event as one line: "<event> <index> <isSpecial> <pack> <specialIndex>".
class RecordingReceiver : public game::AnalyticsHelper {
  MARIONETTE_COMPONENT(RecordingReceiver, game::AnalyticsHelper)
 public:
  std::vector<std::string> events;
  // Fixes one text layout so tests can compare whole strings: ("started", 3, false, "A", 0) gives
  // "started 3 False A 0". An empty pack name leaves two spaces in a row.
  static std::string line(const char* e, int i, bool s, const std::string& p, int n) {
    return std::string(e) + " " + std::to_string(i) + " " + (s ? "True" : "False") + " " + p + " " +
           std::to_string(n);
  }
  void OnLevelStarted(int i, bool s, const std::string& p, int n) override {
    events.push_back(line("started", i, s, p, n));
  }
  void OnLevelComplete(int i, bool s, const std::string& p, int n) override {
    events.push_back(line("completed", i, s, p, n));
  }
  // The reason is the second parameter but goes last in the text, so the shared fields keep their
  // positions.
  void OnLevelFailed(int i, const std::string& r, bool s, const std::string& p, int n) override {
    events.push_back(line("failed", i, s, p, n) + " " + r);
  }
  void OnLevelSkipped(int i, bool s, const std::string& p, int n) override {
    events.push_back(line("skipped", i, s, p, n));
  }
  void OnLevelRestarted(int i, bool s, const std::string& p, int n) override {
    events.push_back(line("restarted", i, s, p, n));
  }
  // The count c is appended after the shared fields, like the failure reason.
  void OnLevelExcessiveFailures(int i, int c, bool s, const std::string& p, int n) override {
    events.push_back(line("excessive", i, s, p, n) + " " + std::to_string(c));
  }
};

// A level whose answers the scenario decides.
class ScriptedLevel : public game::Level {
  MARIONETTE_COMPONENT(ScriptedLevel, game::Level)
 public:
  bool skip = false;
  bool restartable = true;
  int starts = 0;
  int cancels = 0;
  bool shouldLevelBeSkipped() override { return skip; }
  bool canRestartLevel() override { return restartable; }
  // Counts the call without running the base version, so starting has no other effect here; cancel
  // works the same way.
  void startLevel() override { ++starts; }
  void cancel() override { ++cancels; }
  // Base fields come first, then the two settings. The counters are not visited, so a visitor
  // never sees them.
  void visitFields(platform::FieldVisitor& v) override {
    Level::visitFields(v);
    v("skip", skip);
    v("restartable", restartable);
  }
};

// Despite the name, there is no current reward until a test sets current to true. Advancing a
// level is only counted, since the base handler is not called.
class RewardAlwaysCurrent : public game::RewardManager {
  MARIONETTE_COMPONENT(RewardAlwaysCurrent, game::RewardManager)
 public:
  bool current = false;
  int advanced = 0;
  game::RewardDefinition* getCurrentReward() override { return current ? reward.get() : nullptr; }
  void handleLevelAdvanced() override { ++advanced; }
  platform::Ref<game::RewardDefinition> reward;
};

// Sizes and switches for build. A count of zero gives an empty list. V0 is shorter than A and B by
// default, 4 levels against 5.
struct SceneOptions {
  int levelsInA = 5;
  int levelsInB = 5;
  int levelsInV0 = 4;
  int levelsInBlack = 2;
  bool withBridge = true;
  bool startScreen = false;
  platform::SdkConfig sdk;
};

class GameScene : public ::testing::Test {
 protected:
  platform::Engine engine{platform::EngineConfig{.consoleLog = false}};
  platform::Preferences prefs = platform::Preferences::inMemory();
  std::unique_ptr<platform::SdkStandIns> sdk;
  // Owns the template objects for the life of the fixture. Growing the vector moves only the
  // owning pointers, so component pointers returned by prototype stay valid.
  std::vector<std::unique_ptr<platform::SceneObject>> prototypes;

  game::GameManager* gm = nullptr;
  game::FeatureFlags* flags = nullptr;
  RecordingReceiver* receiver = nullptr;
  RewardAlwaysCurrent* rewards = nullptr;
  game::LevelDefinitionList* listA = nullptr;
  game::LevelDefinitionList* listB = nullptr;
  game::LevelDefinitionList* listV0 = nullptr;
  game::LevelDefinitionList* listBlack = nullptr;

  // Runs before the test body, so the preferences service is registered before build creates any
  // component. Each test gets a new fixture and therefore new in-memory preferences.
  void SetUp() override { engine.setService<platform::Preferences>(&prefs); }
  void TearDown() override {
    // Console logging is off, so the log history is printed only when the test has failed.
    if (HasFailure()) {
      for (const auto& e : engine.logger().history()) std::cerr << "  log: " << e.message << "\n";
    }
  }

  template <class T>
  T* prototype(const std::string& name) {
    prototypes.push_back(engine.createDetached(name));
    return prototypes.back()->addComponent<T>();
  }

  // Adds n child entries numbered from 1; prefix "LevelA" with n = 5 gives LevelA1 to LevelA5. An
  // entry and its template share the same name, which lets tests recognise a level by name.
  game::LevelDefinitionList* makeList(const std::string& name, const std::string& prefix, int n,
                                      platform::SceneObject* parent) {
    platform::SceneObject* o = engine.createObject(name, parent);
    auto* list = o->addComponent<game::LevelDefinitionList>();
    for (int i = 1; i <= n; ++i) {
      platform::SceneObject* c = engine.createObject(prefix + std::to_string(i), o);
      c->addComponent<game::LevelDefinition>()->levelTemplate =
          prototype<ScriptedLevel>(prefix + std::to_string(i));
    }
    return list;
  }

  // Builds the scene; nothing has had its first frame yet.
  void build(const SceneOptions& o = {}) {
    sdk = std::make_unique<platform::SdkStandIns>(engine, o.sdk);
    sdk->install();
    flags = engine.createObject("FeatureFlags")->addComponent<game::FeatureFlags>();
    platform::SceneObject* meta = engine.createObject("Meta");
    meta->addComponent<game::LoveStoryLevelPackManager>();
    meta->addComponent<game::LovePosesLevelPackManager>();
    meta->addComponent<game::PoleDancingLevelPackManager>();
    meta->addComponent<game::ChallengesLevelPackManager>();
    rewards = meta->addComponent<RewardAlwaysCurrent>();
    rewards->reward = prototype<game::RewardDefinition>("Reward");
    if (o.withBridge) engine.createObject("TarnManager")->addComponent<game::TarnManager>();

    platform::SceneObject* lists = engine.createObject("Levels");
    listA = makeList("A", "LevelA", o.levelsInA, lists);
    listB = makeList("B", "LevelB", o.levelsInB, lists);
    listV0 = makeList("A_V0", "LevelV0_", o.levelsInV0, lists);
    listBlack = makeList("Black", "Black", o.levelsInBlack, lists);

    platform::SceneObject* g = engine.createObject("GameManager");
    gm = g->addComponent<game::GameManager>();
    receiver = g->addComponent<RecordingReceiver>();
    gm->levelsA = listA;
    gm->levelsB = listB;
    gm->levelsAcompatibilityV0 = listV0;
    // Both V0 fields share one list, while the V1 fields reuse the current A and B lists. Level
    // names therefore tell V0 apart from the current lists, but not V1.
    gm->levelsBcompatibilityV0 = listV0;
    gm->levelsAcompatibilityV1 = listA;
    gm->levelsBcompatibilityV1 = listB;
    gm->blackLevels = listBlack;
    gm->gameTransition = prototype<game::UITransition>("Transition");
    gm->gameplayUiTemplate = prototype<game::UIManager>("UIGameplay");
    gm->gameCompleteUiTemplate = prototype<game::UIComplete>("UIComplete");
    gm->gameOverUiTemplate = prototype<game::UIManager>("UIGameOver");
    gm->rewardUiTemplate = prototype<game::VIPRewardUI>("VIPRewardUI");
    gm->storeUiTemplate = prototype<game::UIManager>("UIStore");
    // Without this option the fixture assigns no start screen template.
    if (o.startScreen) gm->gameStartUiTemplate = prototype<game::UIManager>("UIStart");
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step();
  }
  // A transition swaps the level once its overlay is opaque (0.5 s of fade-in), then loads the
  // next one a frame later.
  void throughTransition() { frames(33); }
  // First frame, then the frame on which the opening transition loads the level.
  void boot(const SceneOptions& o = {}) {
    // Passes both frames in one go; call build directly to alter flags, lists or templates before
    // them.
    build(o);
    frames(2);
  }
  std::string loadedName() const {
    return gm->level ? gm->level->sceneObject().name() : std::string("<none>");
  }
  // Null when no level is loaded or when the loaded one is not a ScriptedLevel.
  ScriptedLevel* loaded() const { return dynamic_cast<ScriptedLevel*>(gm->level.get()); }
  std::string uiName() const { return gm->ui ? gm->ui->sceneObject().name() : "<none>"; }
  bool logged(const std::string& line) { return engine.logger().contains(line); }
  // Reaches a list's entry instead of the running level, so a test can set skip or restartable
  // before that level is loaded.
  ScriptedLevel* templateOf(game::LevelDefinitionList* list, int index) {
    return dynamic_cast<ScriptedLevel*>(list->getLevel(index));
  }
};

}  // namespace scenario
