// A recorded session replayed from its input file ends with every physics body in the same
// place, to the bit: the bot plays up to the ragdoll levels while its touches are recorded.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/GameHost.h"
#include "autoplay/AutoplayBot.h"
#include "game/GameManager.h"
#include "game/RewardManager.h"
#include "platform/core/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/ragdoll/Puppet.h"

namespace {

namespace fs = std::filesystem;

constexpr int FIRST_PHYSICS_LEVEL = 19;

struct Session {
  std::vector<float> poses;
  size_t puppets = 0;
};

// Every body's placement, in scene order.
void collect(platform::SceneObject& o, Session& out) {
  if (auto* rb = o.getComponent<platform::RigidBody>(); rb && rb->isSimulated()) {
    const platform::vec3 p = rb->position();
    const platform::quat q = rb->rotation();
    out.poses.insert(out.poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  if (o.getComponent<platform::Puppet>()) ++out.puppets;
  for (size_t i = 0; i < o.childCount(); ++i) collect(*o.child(i), out);
}

Session play(const fs::path& dir, const std::string& record, const std::string& replay,
             int frames) {
  fs::remove_all(dir);
  app::HostConfig c;
  c.assetDir = MARIONETTE_SOURCE_DIR "/assets";
  c.dataDir = dir.string();
  c.consoleLog = false;
  c.mode = app::HostMode::Headless;
  {
    // A first launch settles the store; then the player is on the first physics level.
    app::GameHost first(c);
    EXPECT_TRUE(first.engine().loadScene("Loader"));
    for (int i = 0; i < 120; ++i) first.step();
    // The game manager saves its own index on the way out.
    if (game::GameManager::Instance) game::GameManager::Instance->levelIndex = FIRST_PHYSICS_LEVEL;
    first.prefs().setInt(game::GameManager::LEVEL_INDEX_KEY, FIRST_PHYSICS_LEVEL);
    // Every VIP reward passed: no reward screen comes between the physics levels.
    first.prefs().setInt(game::RewardManager::CurrentRewardIndexConfig, 1000);
    first.prefs().flush();
  }
  c.recordFile = record;
  c.replayFile = replay;
  Session out;
  {
    app::GameHost host(c);
    EXPECT_TRUE(host.engine().loadScene("Loader"));
    std::unique_ptr<game::AutoplayBot> bot;
    if (replay.empty()) bot = std::make_unique<game::AutoplayBot>(host.engine());
    for (int i = 0; i < frames; ++i) {
      if (bot) bot->beforeFrame();
      host.step();
    }
    for (platform::SceneObject* root : host.engine().rootObjects()) collect(*root, out);
  }
  return out;
}

TEST(RagdollReplay, RecordedTouchesReplayToBitIdenticalBodies) {
  const fs::path base = fs::path(MARIONETTE_BINARY_DIR) / "ragdoll_replay";
  fs::create_directories(base);
  const std::string recording = (base / "session.rec").string();
  // Far enough to be in the physics levels, with the ragdoll moving.
  const int frames = 450;
  const Session recorded = play(base / "record", recording, "", frames);
  const Session replayed = play(base / "replay", "", recording, frames);
  ASSERT_GT(recorded.puppets, 0u) << "not in a ragdoll level yet";
  ASSERT_EQ(recorded.poses.size(), replayed.poses.size());
  ASSERT_GE(recorded.poses.size(), 15u * 7u);  // a whole puppet at least
  EXPECT_EQ(std::memcmp(recorded.poses.data(), replayed.poses.data(),
                        recorded.poses.size() * sizeof(float)),
            0);
}

}  // namespace
