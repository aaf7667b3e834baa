#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/Author.h"
#include "app/Options.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
  int status;
  std::string output;
};

RunResult run(const std::string& args) {
  const std::string cmd = std::string(MARIONETTE_EXE) + " " + args + " 2>&1";
  RunResult r{0, {}};
  FILE* p = popen(cmd.c_str(), "r");
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.output += buf;
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(Options, BadCommandLinesAreRefusedWithAReason) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "whole number"},
      {{"--frames", "-3"}, "whole number"},
      {{"--headless", "--offscreen"}, "exclude each other"},
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"author"}, "author needs a command"},
      {{"--seed", "4294967296"}, "--seed needs a whole number from 0 to 4294967295"},
      {{"--screenshot-every", "4294967296"}, "from 1 to 2147483647"},
      {{"--scene", ""}, "--scene needs a value, not an empty one"},
      {{"--data-dir", ""}, "--data-dir needs a value, not an empty one"},
  };
  for (const auto& [args, expected] : cases) {
    std::string error;
    EXPECT_FALSE(app::parseOptions(args, error));
    EXPECT_NE(error.find(expected), std::string::npos) << error;
  }
  std::string error;
  auto o = app::parseOptions({"--headless", "--frames", "5", "--seed", "9"}, error);
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 5);
  EXPECT_EQ(o->seed, 9u);
}

TEST(Binary, HeadlessRunExitsCleanlyAndKeepsItsDataFolder) {
  const fs::path data = fs::temp_directory_path() / ("marionette_app_" + std::to_string(::getpid()));
  fs::remove_all(data);
  RunResult r = run("--headless --frames 30 --seed 1 --data-dir " + data.string());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::exists(data / "prefs.db"));
  fs::remove_all(data);
}

// Files the run cannot use stop it with a reason instead of a silent success.
TEST(Binary, UnusableReplayAndRecordFilesFailTheRun) {
  const fs::path dir = fs::temp_directory_path() / ("marionette_io_" + std::to_string(::getpid()));
  fs::create_directories(dir / "replay");
  const std::string common = "--headless --frames 5 --data-dir " + (dir / "data").string();
  RunResult replay = run(common + " --replay " + (dir / "replay").string());
  EXPECT_EQ(replay.status, 1);
  EXPECT_NE(replay.output.find("is a directory"), std::string::npos) << replay.output;
  RunResult record = run(common + " --record /dev/full");
  EXPECT_EQ(record.status, 1);
  EXPECT_NE(record.output.find("--record /dev/full: writing the recording failed"), std::string::npos)
      << record.output;
  fs::remove_all(dir);
}

TEST(Binary, AutoplayReportsABrokenLevelItSkipsAndScreenshotsItCannotWrite) {
  const fs::path dir = fs::temp_directory_path() / ("marionette_auto_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(std::string(MARIONETTE_SOURCE_DIR) + "/assets", dir / "assets", fs::copy_options::recursive);
  std::ofstream(dir / "assets/templates/levels/Level2.json") << R"({"format": "marionette-template", "version": 1, "root": {"name": 3}})";
  RunResult broken = run("--assets " + (dir / "assets").string() + " --headless --autoplay --data-dir " +
                         (dir / "data").string());
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.output.find("level 2 not solved: broken level"), std::string::npos) << broken.output;
  EXPECT_NE(broken.output.find("level 3 solved"), std::string::npos) << broken.output;
  // Rendered offscreen, just long enough for the first level's picture.
  RunResult shots = run("--offscreen --autoplay --frames 300 --screenshot-dir /proc/none --data-dir " +
                        (dir / "data2").string());
  EXPECT_EQ(shots.status, 1);
  EXPECT_NE(shots.output.find("cannot write screenshot /proc/none/level1.png"), std::string::npos) << shots.output;
  fs::remove_all(dir);
}

TEST(Binary, ValidateReportsEveryBrokenFileAndFailsWithStatusOne) {
  EXPECT_EQ(run("author validate").status, 0) << run("author validate").output;
  const fs::path dir = fs::temp_directory_path() / ("marionette_bad_" + std::to_string(::getpid()));
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes" / "Broken.json") << R"({"format": "marionette-scene", "version": 1, "roots": [{"name": 3}]})";
  std::ofstream(dir / "scenes" / "Cut.json") << R"({"format": "marionette-scene", "vers)";
  RunResult r = run("--assets " + dir.string() + " author validate scenes");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("scenes/Broken.json: at /roots[0]/name: expected a string"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("scenes/Cut.json: invalid JSON"), std::string::npos) << r.output;
  // A folder where a file was meant, and a folder with nothing to check, are not "all valid".
  fs::create_directories(dir / "scenes" / "Level.json");
  fs::create_directories(dir / "empty");
  RunResult folders = run("--assets " + dir.string() + " author validate scenes/Level.json empty");
  EXPECT_EQ(folders.status, 1);
  EXPECT_NE(folders.output.find("scenes/Level.json: is a folder, not an asset file"), std::string::npos)
      << folders.output;
  EXPECT_NE(folders.output.find("empty: the folder holds no asset files"), std::string::npos) << folders.output;
  // A missing first scene is a clear error, not a crash.
  RunResult start = run("--assets " + dir.string() + " --headless --frames 1 --scene Nope --data-dir " +
                  (dir / "data").string());
  EXPECT_EQ(start.status, 1);
  EXPECT_NE(start.output.find("scenes/Nope.json: file not found"), std::string::npos) << start.output;
  fs::remove_all(dir);
}

// A designer sets a goal face on a level's character and saves it; a shape the mesh lacks is
// refused with the names it has, and nothing is written.
TEST(Binary, SetWeightsWritesTheGoalFaceIntoTheTemplate) {
  const fs::path dir = fs::temp_directory_path() / ("marionette_face_" + std::to_string(::getpid()));
  fs::create_directories(dir / "templates/levels");
  fs::create_directories(dir / "characters");
  const fs::path assets = fs::path(MARIONETTE_SOURCE_DIR) / "assets";
  fs::copy_file(assets / "characters/mannequin_a.glb", dir / "characters/mannequin_a.glb");
  fs::copy_file(assets / "templates/levels/Level8.json", dir / "templates/levels/Level8.json");
  const std::string level = "--assets " + dir.string() + " author set-weights templates/levels/Level8.json Mia ";
  RunResult ok = run(level + "tongueOut=42.5 cheeksPuff=0");
  EXPECT_EQ(ok.status, 0) << ok.output;
  EXPECT_NE(ok.output.find("2 weights set on Body and written"), std::string::npos) << ok.output;
  std::ifstream in(dir / "templates/levels/Level8.json");
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("42.5"), std::string::npos);
  RunResult bad = run(level + "grin=10");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.output.find("Body has no blend shape \"grin\" (it has: smile,"), std::string::npos) << bad.output;
  EXPECT_EQ(run(level + "smile=lots").status, 2);
  EXPECT_EQ(run("--assets " + dir.string() + " author validate").status, 0);
  fs::remove_all(dir);
}

}  // namespace
