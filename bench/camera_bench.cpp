// One framing update of the multi-target camera with 20 targets.
#include <benchmark/benchmark.h>

#include "camera/CameraMultiTarget.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

using namespace platform;

static void BM_FramingUpdate20Targets(benchmark::State& state) {
  Engine engine(EngineConfig{.consoleLog = false});
  SceneObject* o = engine.createObject("Main Camera");
  o->setTag("MainCamera");
  o->addComponent<Camera>();
  auto* framing = o->addComponent<game::CameraMultiTarget>();
  framing->Pitch = 15.0f;
  framing->Yaw = 30.0f;
  framing->PaddingLeft = framing->PaddingRight = 0.5f;
  // The targets fill four rows of five, each one 0.3 deeper than the last: i = 7 lands at x = 0, y
  // = 1, z = 2.1.
  for (int i = 0; i < 20; ++i) {
    SceneObject* t = engine.createObject("Target");
    t->transform().setPosition({static_cast<float>(i % 5) - 2.0f, static_cast<float>(i / 5),
                                0.3f * static_cast<float>(i)});
    framing->_targets.emplace_back(t);
  }
  // One untimed step runs the first frame; the loop then calls the framing directly, so the rest
  // of an engine frame is not in the figure.
  engine.step(0.02f);
  for (auto _ : state) {
    framing->updateCamera();
    benchmark::DoNotOptimize(o->transform().position());
  }
}
BENCHMARK(BM_FramingUpdate20Targets);
