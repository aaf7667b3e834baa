// The game as a whole, headless: how long a cold start takes to reach the first frame a player
// can act on, and what one gameplay frame of each level costs while a finger drags.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/GameHost.h"
#include "game/GameManager.h"
#include "guides/GuidePoint.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/render/Camera.h"
#include "story/BlendShapeLevel.h"
#include "ui/UIStart.h"

namespace {

std::unique_ptr<app::GameHost> makeHost() {
  app::HostConfig c;
  c.assetDir = MARIONETTE_SOURCE_DIR "/assets";
  c.consoleLog = false;
  c.mode = app::HostMode::Headless;
  return std::make_unique<app::GameHost>(c);
}

bool startScreenUp() {
  game::GameManager* gm = game::GameManager::Instance;
  if (!gm || !gm->level) return false;
  auto* start = dynamic_cast<game::UIStart*>(gm->ui.get());
  if (!start) return false;
  platform::SceneObject* button = start->sceneObject().findChild("StartButton");
  return button && button->activeInHierarchy();
}

// From nothing to the start screen over level 1: the host, the loader and its wait, the game
// scene with every level list and the first level. Real time, so the loader's 0.6 s of game
// time in fixed headless frames costs only what those frames compute.
void BM_ColdStartToFirstInteractiveFrame(benchmark::State& state) {
  int frames = 0;
  for (auto _ : state) {
    auto host = makeHost();
    host->engine().loadScene("Loader");
    frames = 0;
    while (!startScreenUp() && frames < 600) {
      host->step();
      ++frames;
    }
    if (!startScreenUp()) state.SkipWithError("no start screen");
    state.PauseTiming();
    host.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_ColdStartToFirstInteractiveFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// One frame of level N in play, a finger circling over the first guide point's marker.
void BM_GameplayFrame(benchmark::State& state) {
  auto host = makeHost();
  host->prefs().setInt(game::GameManager::LEVEL_INDEX_KEY, static_cast<int>(state.range(0)));
  host->engine().loadScene("Loader");
  for (int i = 0; i < 600 && !startScreenUp(); ++i) host->step();
  game::GameManager* gm = game::GameManager::Instance;
  if (!startScreenUp()) {
    state.SkipWithError("no start screen");
    return;
  }
  gm->handleLevelStarted();
  for (int i = 0; i < 30; ++i) host->step();
  auto* level = dynamic_cast<game::BlendShapeLevel*>(gm->level.get());
  auto* input = dynamic_cast<platform::ScriptedInputBackend*>(&host->input().backend());
  platform::Camera* camera = platform::Camera::main(host->engine());
  if (!level || !input || !camera || level->guidePoints.empty() || !level->guidePoints[0]) {
    state.SkipWithError("level not in play");
    return;
  }
  const platform::vec3 s =
      camera->worldToScreenPoint(level->guidePoints[0]->controlPoint->position());
  const platform::vec2 at(s.x, s.y);
  input->press(at);
  host->step();
  int frame = 0;
  for (auto _ : state) {
    const float a = static_cast<float>(frame++) * 0.1f;
    input->move(at + platform::vec2(std::cos(a), std::sin(a)) * 40.0f);
    host->step();
  }
  input->release(at);
}
BENCHMARK(BM_GameplayFrame)->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);

}  // namespace
