/*
 * Builds an engine with an in-memory preference store, tweens and scripted 1080x1920 input, and
 * offers helpers that tests call to add what else they need. A test calls install() before
 * readyPublisher() or events(), because both go through the sdk pointer that install() fills. Time
 * passes as stepped frames, and a test that failed prints the engine's log history while it is
 * torn down.
 */
#pragma once
// An engine with the SDK stand-ins, the preferences store, tweens and scripted input, and a
// game manager that loads nothing, for the advert layer, the bridge and the debug tools.

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

#include "game/ChallengeAccess.h"
#include "game/CurrencyManager.h"
#include "game/FeatureFlags.h"
#include "game/GameManager.h"
#include "game/RegionalBridge.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/prefs/Preferences.h"
#include "platform/sdk/SdkStandIns.h"
#include "platform/tween/TweenManager.h"

namespace servicestest {

class ServicesFixture : public ::testing::Test {
 protected:
  platform::Engine engine{platform::EngineConfig{.consoleLog = false}};
  platform::TweenManager tweens{engine};
  platform::Preferences prefs = platform::Preferences::inMemory();
  std::unique_ptr<platform::SdkStandIns> sdk;
  platform::ScriptedInputBackend* keys = nullptr;
  std::unique_ptr<platform::InputSystem> input;
  game::GameManager* gm = nullptr;

  void SetUp() override {
    // An engine tears down without running destroy hooks: clear what an earlier test left.
    game::FeatureFlags::Instance = nullptr;
    game::CurrencyManager::Instance = nullptr;
    game::GameManager::Instance = nullptr;
    game::RegionalBridge::instance = nullptr;
    game::ChallengeAccess::instance = nullptr;
    engine.setService<platform::Preferences>(&prefs);
    engine.setService<platform::TweenManager>(&tweens);
    // The input system takes over the backend, so keys is read from the pointer before the move
    // and is valid while input lives.
    auto backend = std::make_unique<platform::ScriptedInputBackend>(glm::ivec2(1080, 1920));
    keys = backend.get();
    input = std::make_unique<platform::InputSystem>(engine, std::move(backend));
    engine.setService<platform::InputSystem>(input.get());
    engine.addSystem(input.get());
  }
  void TearDown() override {
    // Members die in reverse order, input before engine, so the engine must let go of the system
    // here first.
    engine.removeSystem(input.get());
    if (HasFailure()) {
      for (const auto& e : engine.logger().history()) std::cerr << "  log: " << e.message << "\n";
    }
  }

  void install(platform::SdkConfig cfg = {}) {
    sdk = std::make_unique<platform::SdkStandIns>(engine, cfg);
    sdk->install();
  }
  void readyPublisher(std::map<std::string, int> remote = {}) {
    sdk->publisher().config().remoteInts = std::move(remote);
    sdk->publisher().config().readyDelay = 0.0;
    sdk->publisher().initialize();
    frames(1);
  }
  game::GameManager* makeGameManager(int levelIndex) {
    auto* g = engine.createObject("GameManager");
    // Inactive while it is built, so loadLevelOnStart is already false when activation lets the
    // component start.
    g->setActive(false);
    gm = g->addComponent<game::GameManager>();
    gm->loadLevelOnStart = false;
    g->setActive(true);
    gm->levelIndex = levelIndex;
    return gm;
  }
  game::FeatureFlags* makeFlags() {
    return engine.createObject("FeatureFlags")->addComponent<game::FeatureFlags>();
  }
  size_t events(const char* sdkName, const char* event) const {
    return sdk->log().find(sdkName, event).size();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step();
  }
  // Counts 60 frames to the second, rounded to the nearest: 0.52 s is int(31.7), 31 frames.
  void seconds(float s) { frames(int(s * 60.0f + 0.5f)); }
};

}  // namespace servicestest
