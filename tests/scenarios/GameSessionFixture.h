#pragma once
// The shipped game, headless, on its own data folder: launch (again) from the loader, step until
// something holds, and print the game's log when a case fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>

#include "app/GameHost.h"

namespace scenario {

class GameSessionTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure() && host) {
      for (const auto& e : host->engine().logger().history())
        std::cerr << "  log: " << e.message << "\n";
    }
    host.reset();
  }
  // A fresh host on `dataDir`, as a player starting the game again.
  void launch() {
    host.reset();
    app::HostConfig c;
    c.assetDir = MARIONETTE_SOURCE_DIR "/assets";
    c.dataDir = dataDir.string();
    c.consoleLog = false;
    c.mode = app::HostMode::Headless;
    host = std::make_unique<app::GameHost>(c);
    ASSERT_TRUE(host->engine().loadScene("Loader"));
  }
  // Steps until the condition holds; false after `limit` frames.
  template <class F>
  bool stepUntil(F&& condition, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      host->step();
    }
    return condition();
  }

  std::filesystem::path dataDir;
  std::unique_ptr<app::GameHost> host;
};

}  // namespace scenario
