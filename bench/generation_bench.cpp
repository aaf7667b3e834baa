// Authoring and recording costs: laying out a level from a 256 × 64 course image, and what the
// frame pays to hand four screenshot sizes to the writers.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "authoring/TestScene.h"
#include "components/ScreenshotRecorder.h"
#include "components/ScreenshotWriter.h"
#include "generation/LevelGenerator.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

namespace fs = std::filesystem;

namespace {

// A long course: a ground strip with gaps, floating platforms every few columns, a coin on every
// other ground column and a ring above each platform.
void paintCourse(const fs::path& file) {
  platform::ImageData image(256, 64, 4, 0);
  auto put = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = image.at(x, y);
    p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
  };
  for (int x = 1; x < 256; ++x) {
    if (x % 40 < 37) put(x, 0, 0, 0, 255);
    if (x % 2 == 0 && x % 40 < 37 && x > 2) put(x, 1, 255, 128, 0);
    if (x % 8 < 5)
      put(x, 6 + (x / 8) % 20, (x / 8) % 2 ? 0 : 0, (x / 8) % 2 ? 255 : 0, (x / 8) % 2 ? 0 : 255);
    if (x % 8 == 2) put(x, 8 + (x / 8) % 20, 255, 0, 255);
  }
  put(2, 1, 255, 255, 0);  // the car
  platform::savePng(image, file.string());
}

void BM_GenerateLevelFrom256x64Image(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / "generation_bench";
  fs::remove_all(root);
  fs::create_directories(root / "templates");
  paintCourse(root / "course.png");
  std::ofstream(root / "templates/Piece.json")
      << R"({"format": "marionette-template", "version": 1, "root": {"name": "Piece"}})";
  auto color = [](int r, int g, int b) {
    return "[" + std::to_string(r / 255.0) + ", " + std::to_string(g / 255.0) + ", " +
           std::to_string(b / 255.0) + ", 1]";
  };
  const std::string piece = R"({"template": "templates/Piece.json"})";
  std::ofstream(root / "templates/Level.json")
      << R"({"format": "marionette-template", "version": 1, "root": {"name": "Level", "children": [{"name": "Course", "components": [
      {"type": "LevelGenerator", "fields": {"textures": ["course.png"], "colorConfig": {"path": "Course", "type": "LevelGeneratorColorConfig"},
        "plugins": [{"path": "Course", "type": "CarLevelGeneratorPlugin"}, {"path": "Course", "type": "PlatformLevelGeneratorPlugin"},
                    {"path": "Course", "type": "RingLevelGeneratorPlugin"}, {"path": "Course", "type": "CollectibleLevelGeneratorPlugin"}]}},
      {"type": "LevelGeneratorColorConfig", "fields": {"groundPlatforms": [)"
      << color(0, 0, 255) << ", " << color(0, 255, 0) << R"(], "carColor": )" << color(255, 255, 0)
      << R"(, "ringColor": )" << color(255, 0, 255) << R"(, "collectibleStackColor": )"
      << color(255, 128, 0) << R"(}},
      {"type": "CarLevelGeneratorPlugin", "fields": {"template": )"
      << piece << R"(}},
      {"type": "PlatformLevelGeneratorPlugin", "fields": {"floatingPlatformTemplate": )"
      << piece << R"(}},
      {"type": "RingLevelGeneratorPlugin", "fields": {"template": )"
      << piece << R"(}},
      {"type": "CollectibleLevelGeneratorPlugin", "fields": {"collectibleGeneratorTemplate": )"
      << piece << R"(}}]}]}})";
  platform::Engine engine({.consoleLog = false});
  engine.logger().setEnabled(false);
  platform::AssetDatabase db(engine, root.string());
  platform::SceneObject* level = db.loadTemplate("templates/Level.json");
  if (!level) {
    state.SkipWithError("the course level does not load");
    return;
  }
  auto& generator = *level->find("Course")->getComponent<game::LevelGenerator>();
  size_t objects = 0;
  for (auto _ : state) {
    if (!generator.tryGenerate()) {
      state.SkipWithError("generation failed");
      break;
    }
    objects = generator.sceneObject().childCount();
    state.PauseTiming();
    generator.clearGenerated();
    state.ResumeTiming();
  }
  state.counters["objects"] = double(objects);
  fs::remove_all(root);
}
BENCHMARK(BM_GenerateLevelFrom256x64Image)->Unit(benchmark::kMillisecond);

// The main thread's part of writing four store sizes once they are read back: encoding and
// disk writes run on the writers' threads.
void BM_HandFourScreenshotSizesToWriters(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / "screenshot_bench";
  fs::create_directories(dir);
  const auto format = game::ScreenshotFormat(state.range(0));
  const glm::ivec2 sizes[] = {{1080, 1920}, {1242, 2688}, {2048, 2732}, {640, 1136}};
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::shared_ptr<const platform::ImageData>> shots;
    for (glm::ivec2 s : sizes)
      shots.push_back(std::make_shared<platform::ImageData>(s.x, s.y, 3, 128));
    state.ResumeTiming();
    for (size_t i = 0; i < shots.size(); ++i)
      game::ScreenshotWriters::write(
          (dir / ("shot_" + std::to_string(n++ % 8) + "." + game::screenshotExtension(format)))
              .string(),
          std::move(shots[i]), format, nullptr);
    state.PauseTiming();
    game::ScreenshotWriters::waitAll();
    state.ResumeTiming();
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_HandFourScreenshotSizesToWriters)
    ->Arg(int(game::ScreenshotFormat::PPM))
    ->Arg(int(game::ScreenshotFormat::PNG))
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Iterations(12);  // each iteration waits for the real encodes outside the timing

// The renderer's lit test scene in a phone-sized offscreen window on the software GL renderer;
// members go in reverse order, so the render system goes before the engine, as in the game.
struct LitSceneOffscreen {
  std::unique_ptr<platform::Window> window;
  std::unique_ptr<platform::Engine> engine;
  std::unique_ptr<platform::RenderSystem> render;

  // False, with the benchmark skipped, when no offscreen GL context can be made.
  bool open(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string why;
    window = platform::Window::create(
        {.mode = platform::WindowMode::Offscreen, .width = 1080, .height = 1920}, &why);
    if (!window) {
      state.SkipWithError(("no offscreen GL context: " + why).c_str());
      return false;
    }
    engine = std::make_unique<platform::Engine>(platform::EngineConfig{.consoleLog = false});
    engine->logger().setEnabled(false);
    render = std::make_unique<platform::RenderSystem>(*engine, window->device());
    engine->addSystem(render.get());
    platform::buildLitTestScene(*engine);
    return true;
  }
};

// The whole capture on the software GL renderer. The capture's frame draws the scene's cameras
// into four targets and starts their read-backs; later frames collect the pixels once they have
// landed and hand them to the writers. The time of an iteration is the longest any one of those
// frames spends in the recorder, which is what a player would see as a stall.
void BM_CaptureFourSizesOnTheFrame(benchmark::State& state) {
  LitSceneOffscreen scene;
  if (!scene.open(state)) return;
  platform::Engine& engine = *scene.engine;
  const fs::path dir = fs::temp_directory_path() / "capture_bench";
  auto* recorder = engine.createObject("Recorder")->addComponent<game::ScreenshotRecorder>();
  recorder->folder = dir.string();
  recorder->format = game::ScreenshotFormat::PNG;
  recorder->captureWidths = {1080, 1242, 2048, 640};
  recorder->captureHeights = {1920, 2688, 2732, 1136};
  engine.step();
  // The first capture makes the kept targets and buffers; the game pays that once.
  recorder->CaptureScreenshot();
  recorder->finishCaptures();
  game::ScreenshotWriters::waitAll();
  using Clock = std::chrono::steady_clock;
  double captureFrame = 0.0, laterFrames = 0.0, writePath = 0.0, drawing = 0.0;
  std::vector<double> later;
  int frames = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    recorder->CaptureScreenshot();
    double worst = std::chrono::duration<double>(Clock::now() - t0).count();
    captureFrame = std::max(captureFrame, worst);
    drawing = std::max(drawing, recorder->lastCaptureDrawingSeconds());
    writePath = std::max(writePath, worst - recorder->lastCaptureDrawingSeconds());
    while (recorder->pendingCaptures() > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(4));  // the rest of a frame
      t0 = Clock::now();
      recorder->collectReadyCaptures();
      const double spent = std::chrono::duration<double>(Clock::now() - t0).count();
      laterFrames = std::max(laterFrames, spent);
      writePath = std::max(writePath, spent);
      later.push_back(spent);
      worst = std::max(worst, spent);
      ++frames;
    }
    state.SetIterationTime(worst);
    state.PauseTiming();
    game::ScreenshotWriters::waitAll();
    state.ResumeTiming();
  }
  state.counters["captureFrameMs"] = captureFrame * 1e3;
  state.counters["worstLaterFrameMs"] = laterFrames * 1e3;
  // The capture's frame split into drawing the four views and everything else; the write path is
  // the worst frame's share outside the drawing, over the capture frame and the later ones.
  state.counters["drawingMs"] = drawing * 1e3;
  state.counters["worstWritePathMs"] = writePath * 1e3;
  if (!later.empty()) {
    std::nth_element(later.begin(), later.begin() + later.size() / 2, later.end());
    state.counters["medianLaterFrameMs"] = later[later.size() / 2] * 1e3;
  }
  state.counters["framesToCollect"] = double(frames) / double(state.iterations());
  fs::remove_all(dir);
}
BENCHMARK(BM_CaptureFourSizesOnTheFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// The floor under the capture's frame: only the drawing calls of the scene's cameras into four
// kept targets of the same sizes, with nothing read back.
void BM_DrawFourCaptureSizes(benchmark::State& state) {
  LitSceneOffscreen scene;
  if (!scene.open(state)) return;
  platform::Engine& engine = *scene.engine;
  platform::RenderSystem& render = *scene.render;
  engine.step();
  std::vector<std::shared_ptr<platform::RenderTexture>> targets;
  for (auto [w, h] : {std::pair{1080, 1920}, {1242, 2688}, {2048, 2732}, {640, 1136}})
    targets.push_back(std::make_shared<platform::RenderTexture>(w, h));
  for (auto _ : state) {
    for (auto& target : targets)
      for (platform::Camera* camera : platform::Camera::allCameras(engine))
        render.renderCamera(*camera, target.get());
    state.PauseTiming();
    render.readTarget(*targets.back(), 4);  // the drawing finishes outside the timing
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DrawFourCaptureSizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
