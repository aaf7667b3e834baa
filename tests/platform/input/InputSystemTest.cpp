/*
 * Steps the engine frame by frame and checks what the input system reports. Tests queue events on
 * a backend, call engine.step() so the system polls it, then read touches, mouse flags, keys and
 * text. The scripted backend covers the frame rules, a recorded session is replayed and compared
 * by hash, and the SDL backend is polled directly after events are pushed into SDL's queue. The
 * input system owns its backend, so tests keep a plain pointer to script it.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/input/SdlInputBackend.h"
#include "platform/render/Window.h"

namespace platform {
namespace {

struct InputFixture : ::testing::Test {
  Engine engine{{.consoleLog = false}};
  ScriptedInputBackend* script = nullptr;
  std::unique_ptr<InputSystem> input;
  void SetUp() override {
    auto backend = std::make_unique<ScriptedInputBackend>(glm::ivec2(1080, 1920));
    // Taken before the move empties the unique_ptr; valid for as long as the input system lives.
    script = backend.get();
    input = std::make_unique<InputSystem>(engine, std::move(backend));
    engine.addSystem(input.get());
  }
  // The engine is given only a plain pointer, so it has to let go before the fixture frees the
  // system.
  void TearDown() override { engine.removeSystem(input.get()); }
};

struct PhaseStep {
  const char* action;  // "press", "move", "release", "hold", "tap" (press + release)
  glm::vec2 p;
  int touches;
  // Phase and delta are compared only when touches is above zero, so a row without touches fills
  // them with anything.
  TouchPhase phase;
  glm::vec2 delta;
  bool held, pressed, released;
};

TEST_F(InputFixture, FingerZeroPhasesAndMouseFlags) {
  // The rows share one input system and run in order. Deltas are against the previous row: from
  // (100, 200) to (110, 230) is (10, 30), and releasing at (120, 230) gives (10, 0). On release
  // the touch is still listed for that frame, though the button no longer counts as held.
  const PhaseStep steps[] = {
      {"press", {100, 200}, 1, TouchPhase::Began, {0, 0}, true, true, false},
      {"hold", {}, 1, TouchPhase::Stationary, {0, 0}, true, false, false},
      {"move", {110, 230}, 1, TouchPhase::Moved, {10, 30}, true, false, false},
      {"release", {120, 230}, 1, TouchPhase::Ended, {10, 0}, false, false, true},
      {"hold", {}, 0, TouchPhase::Began, {0, 0}, false, false, false},
      // A tap within one frame still shows both ends, one frame apart.
      {"tap", {5, 5}, 1, TouchPhase::Began, {0, 0}, true, true, false},
      {"hold", {}, 1, TouchPhase::Ended, {0, 0}, false, false, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.action);
    std::string a = s.action;
    if (a == "press") script->press(s.p);
    if (a == "move") script->move(s.p);
    if (a == "release") script->release(s.p);
    if (a == "tap") {
      script->press(s.p);
      // Both events arrive before a single step. The release is held back, so this row sees Began
      // and the next one Ended.
      script->release(s.p);
    }
    engine.step();
    ASSERT_EQ(input->touchCount(), s.touches);
    if (s.touches) {
      EXPECT_EQ(input->touch(0).fingerId, 0);
      EXPECT_EQ(input->touch(0).phase, s.phase);
      EXPECT_EQ(input->touch(0).deltaPosition, s.delta);
    }
    EXPECT_EQ(input->getMouseButton(0), s.held);
    EXPECT_EQ(input->getMouseButtonDown(0), s.pressed);
    EXPECT_EQ(input->getMouseButtonUp(0), s.released);
  }
}

TEST_F(InputFixture, KeysTextBackKeyAndMultiTouchSwitch) {
  script->pressKey(KeyCode::Escape);
  script->pressKey(KeyCode::K);
  script->typeText("闯关");
  engine.step();
  EXPECT_TRUE(input->backPressed());
  EXPECT_TRUE(input->getKeyDown(KeyCode::K));
  EXPECT_FALSE(input->getKeyDown(KeyCode::Return));
  EXPECT_EQ(input->inputString(), "闯关");
  EXPECT_EQ(input->screenSize(), glm::ivec2(1080, 1920));
  engine.step();
  EXPECT_FALSE(input->backPressed());  // "down" lasts one frame
  EXPECT_EQ(input->inputString(), "");

  script->press({1, 1}, 0);
  script->press({2, 2}, 3);
  engine.step();
  EXPECT_EQ(input->touchCount(), 2);
  // Takes effect at the next step, with both fingers still down.
  input->multiTouchEnabled = false;
  engine.step();
  EXPECT_EQ(input->touchCount(), 1);
}

TEST_F(InputFixture, FocusLossIsReportedOnceAndQuitReachesTheEngine) {
  std::vector<bool> seen;
  input->onFocusChanged = [&](bool focus) { seen.push_back(focus); };
  script->setFocus(false);
  engine.step();
  // A second step without focus must not call back again.
  engine.step();
  script->setFocus(true);
  engine.step();
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  script->requestQuit();
  engine.step();
  EXPECT_TRUE(engine.quitRequested());
}

// Accumulates what a game would derive from input, so a replay can be compared by one number.
uint64_t stateHash(const InputSystem& input, uint64_t h) {
  auto mix = [&](double v) {
    // Mixes the running hash into itself, so order counts as well as values. std::hash may differ
    // between libraries, but both hashes come from the same process.
    h ^= std::hash<double>()(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  };
  for (const Touch& t : input.touches()) {
    mix(t.fingerId);
    mix(t.position.x);
    mix(t.position.y);
    mix(t.deltaPosition.x);
    mix(double(int(t.phase)));
  }
  mix(input.getMouseButtonDown(0));
  mix(input.backPressed());
  for (char c : input.inputString()) mix(c);
  return h;
}

TEST(InputRecording, ARecordedSessionReplaysToTheSameState) {
  std::string dir = std::string(MARIONETTE_TEST_OUTPUT_DIR);
  std::filesystem::create_directories(dir);
  std::string path = dir + "/session.jsonl";
  uint64_t recordedHash = 0;
  int64_t frames = 0;
  {
    // This scope closes before the file is loaded, so the recording system is gone by then.
    Engine engine({.consoleLog = false});
    auto backend = std::make_unique<ScriptedInputBackend>(glm::ivec2(720, 1280));
    ScriptedInputBackend* script = backend.get();
    InputSystem input(engine, std::move(backend));
    engine.addSystem(&input);
    ASSERT_TRUE(input.startRecording(path));
    for (int f = 0; f < 40; ++f) {
      if (f == 3) script->press({100.5f, 200.25f});
      // Moves on odd frames 5 to 19 only, leaving stationary frames between them to be recorded as
      // well.
      if (f > 3 && f < 20 && f % 2) script->move({100.5f + f * 7, 200.25f + f * 3});
      if (f == 20) script->release({300, 260});
      if (f == 25) script->typeText("12\xff");  // a broken byte must survive the round trip
      if (f == 30) script->pressKey(KeyCode::Escape);
      engine.step();
      recordedHash = stateHash(input, recordedHash);
    }
    frames = input.polledFrames();
  }
  Engine engine({.consoleLog = false});
  auto replay = std::make_unique<ReplayInputBackend>();
  std::string error;
  ASSERT_TRUE(replay->load(path, &error)) << error;
  InputSystem input(engine, std::move(replay));
  engine.addSystem(&input);
  uint64_t replayHash = 0;
  for (int64_t f = 0; f < frames; ++f) {
    engine.step();
    replayHash = stateHash(input, replayHash);
  }
  EXPECT_EQ(replayHash, recordedHash);
  // Nothing here sets this size on the replay side: it comes from the file.
  EXPECT_EQ(input.screenSize(), glm::ivec2(720, 1280));
}

TEST(InputRecording, MalformedReplaysAreRefusedWithTheLine) {
  std::string dir = std::string(MARIONETTE_TEST_OUTPUT_DIR);
  std::filesystem::create_directories(dir);
  const char* bad[] = {
      "{\"frame\": 1}\nnot json\n",
      "{\"frame\": 1, \"touches\": [[0, 1, 2, \"Flying\"]]}\n",
      "{\"frame\": 2}\n{\"frame\": 1}\n",
      "{\"frame\": 1, \"screen\": [-5, 10]}\n",
      "{\"frame\": 1, \"mouse\": [1, 2, true]}\n",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    std::string path = dir + "/bad.jsonl";
    // The temporary stream closes at the end of this statement, so the text is written out before
    // load() opens it; each pass overwrites the same file.
    std::ofstream(path) << text;
    ReplayInputBackend replay;
    std::string error;
    EXPECT_FALSE(replay.load(path, &error));
    EXPECT_NE(error.find("bad.jsonl:"), std::string::npos) << error;
  }
  ReplayInputBackend missing;
  std::string error;
  EXPECT_FALSE(missing.load(dir + "/none.jsonl", &error));
}

TEST(SdlInputBackend, MouseBecomesFingerZeroWithYFlippedOnce) {
  // Before the window is created, because SDL picks its video driver when video starts.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string why;
  auto window = Window::create({.mode = WindowMode::Offscreen, .width = 200, .height = 400}, &why);
  if (!window) GTEST_SKIP() << "no offscreen window: " << why;
  SdlInputBackend backend;
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.windowID = window->sdlWindowId();
  e.button.x = 10;
  e.button.y = 0;  // top row in SDL's coordinates
  SDL_PushEvent(&e);
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_ESCAPE;
  k.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  SDL_PushEvent(&k);
  InputFrame frame;
  backend.poll(frame);
  ASSERT_EQ(frame.touches.size(), 1u);
  EXPECT_EQ(frame.touches[0].phase, TouchPhase::Began);
  // Pixel centres: x is 10 + 0.5, and y is 400 - 0 - 0.5 = 399.5.
  EXPECT_NEAR(frame.touches[0].position.x, 10.5f, 1e-4f);
  EXPECT_NEAR(frame.touches[0].position.y, 399.5f, 1e-4f);  // top row is the highest y
  EXPECT_TRUE(frame.mousePressed);
  EXPECT_EQ(frame.keysDown, std::vector<KeyCode>{KeyCode::Escape});
  EXPECT_EQ(frame.screenSize, glm::ivec2(200, 400));
}

}  // namespace
}  // namespace platform
