// One offscreen 1080 × 1920 frame of the lit test scene on the software renderer, drawn and read
// back, as screenshots and golden images use it.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "authoring/TestScene.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

namespace platform {
namespace {

void BM_OffscreenFrameAndReadBack(benchmark::State& state) {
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
  engine.step();
  for (auto _ : state) {
    engine.step();
    ImageData pixels = render.readScreen(4);
    benchmark::DoNotOptimize(pixels.pixels.data());
    window->present();
  }
}
BENCHMARK(BM_OffscreenFrameAndReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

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
