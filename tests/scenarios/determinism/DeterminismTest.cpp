// A recorded play of level 1 replays to the same game: the bot plays it once with the input
// recorded, a second launch plays the recording back, and at fixed frames both runs must agree
// on every transform of the scene (bones included) and on every progress value.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "autoplay/AutoplayBot.h"
#include "game/TransformUtils.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "progress/ProgressProvider.h"

namespace determinism {
namespace {

namespace fs = std::filesystem;

constexpr int SAMPLE_EVERY = 30;  // frames between two fingerprints
constexpr int SEARCH_DEPTH = 64;  // deep enough for every bone of a character

// FNV-1a over the exact bits, so a difference in the last bit of a float shows.
struct Fingerprint {
  uint64_t h = 1469598103934665603ull;
  void add(uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xffu;
      h *= 1099511628211ull;
    }
  }
  void add(float f) { add(std::bit_cast<uint32_t>(f)); }
};

void addTree(const platform::SceneObject& o, Fingerprint& fp) {
  if (!o.activeSelf()) return;
  const platform::Transform& t = o.transform();
  const glm::vec3 p = t.localPosition();
  const glm::quat r = t.localRotation();
  for (float f : {p.x, p.y, p.z, r.x, r.y, r.z, r.w}) fp.add(f);
  for (size_t i = 0; i < o.childCount(); ++i) addTree(*o.child(i), fp);
}

uint64_t fingerprintOf(platform::Engine& engine) {
  Fingerprint fp;
  for (platform::SceneObject* root : engine.rootObjects()) {
    addTree(*root, fp);
    std::vector<game::ProgressProvider*> providers;
    game::TransformUtils::findAll<game::ProgressProvider>(&root->transform(), providers,
                                                          SEARCH_DEPTH, false);
    for (game::ProgressProvider* p : providers) fp.add(p->getProgress());
  }
  return fp.h;
}

std::unique_ptr<app::GameHost> launch(const fs::path& dataDir, const std::string& record,
                                      const std::string& replay) {
  fs::remove_all(dataDir);
  app::HostConfig c;
  c.assetDir = MARIONETTE_SOURCE_DIR "/assets";
  c.dataDir = dataDir.string();
  c.consoleLog = false;
  c.mode = app::HostMode::Headless;
  c.recordFile = record;
  c.replayFile = replay;
  auto host = std::make_unique<app::GameHost>(c);
  EXPECT_TRUE(host->engine().loadScene("Loader"));
  return host;
}

TEST(Determinism, AReplayedLevelMatchesTheRecordedPlayFrameByFrame) {
  const fs::path out(MARIONETTE_TEST_OUTPUT_DIR);
  fs::create_directories(out);
  const std::string recording = (out / "level1.input").string();

  std::vector<uint64_t> recorded;
  int frames = 0;
  {
    auto host = launch(out / "record_data", recording, "");
    game::AutoplayBot bot(host->engine());
    bot.levelsToPlay = 1;
    for (; frames < 3000 && !bot.done(); ++frames) {
      bot.beforeFrame();
      host->step();
      if (frames % SAMPLE_EVERY == 0) recorded.push_back(fingerprintOf(host->engine()));
    }
    ASSERT_TRUE(bot.done()) << "the bot did not finish level 1";
    ASSERT_EQ(bot.results().size(), 1u);
    ASSERT_TRUE(bot.results()[0].solved) << bot.results()[0].reason;
  }
  ASSERT_GT(recorded.size(), 5u);

  std::vector<uint64_t> replayed;
  {
    auto host = launch(out / "replay_data", "", recording);
    for (int f = 0; f < frames; ++f) {
      host->step();
      if (f % SAMPLE_EVERY == 0) replayed.push_back(fingerprintOf(host->engine()));
    }
  }
  ASSERT_EQ(replayed.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i) {
    EXPECT_EQ(replayed[i], recorded[i]) << "the runs part at frame " << i * SAMPLE_EVERY;
    if (replayed[i] != recorded[i]) break;
  }
}

}  // namespace
}  // namespace determinism
