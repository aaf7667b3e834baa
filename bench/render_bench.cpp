// One offscreen 1080 × 1920 frame of the lit test scene on the software renderer, drawn and read
// back, as screenshots and golden images use it; and the same frame with the camera's blur on,
// for what the blur adds.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "authoring/TestScene.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBlur.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

namespace platform {
namespace {

void offscreenFrames(benchmark::State& state, bool blurred) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string why;
  auto window =
      Window::create({.mode = WindowMode::Offscreen, .width = 1080, .height = 1920}, &why);
  if (!window) {
    state.SkipWithError(("no offscreen GL context: " + why).c_str());
    return;
  }
  Engine engine({.consoleLog = false});
  RenderSystem render(engine, window->device());
  engine.addSystem(&render);
  buildLitTestScene(engine);
  if (blurred) {
    for (Camera* camera : Camera::allCameras(engine))
      camera->sceneObject().addComponent<CameraBlur>()->blurAmount = 0.7f;
  }
  engine.step();
  for (auto _ : state) {
    engine.step();
    ImageData pixels = render.readScreen(4);
    benchmark::DoNotOptimize(pixels.pixels.data());
    window->present();
  }
}

void BM_OffscreenFrameAndReadBack(benchmark::State& state) { offscreenFrames(state, false); }
BENCHMARK(BM_OffscreenFrameAndReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OffscreenFrameBlurred(benchmark::State& state) { offscreenFrames(state, true); }
BENCHMARK(BM_OffscreenFrameBlurred)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HeadlessFrame(benchmark::State& state) {
  auto window = Window::create({.mode = WindowMode::Headless});
  Engine engine({.consoleLog = false});
  RenderSystem render(engine, window->device());
  engine.addSystem(&render);
  buildLitTestScene(engine);
  for (auto _ : state) engine.step();
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace platform
