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

// A painted course level: generating writes its pieces as template instances, clear takes exactly
// those away, and a broken image leaves the file byte for byte as it was.
TEST(Binary, GenerateAndClearACourseLevelAndRefuseABrokenImage) {
  const fs::path dir = fs::temp_directory_path() / ("marionette_course_" + std::to_string(::getpid()));
  const fs::path assets = fs::path(MARIONETTE_SOURCE_DIR) / "assets";
  fs::remove_all(dir);
  for (const char* sub : {"templates/levels", "templates/props", "levels/courses", "characters"})
    fs::create_directories(dir / sub);
  fs::copy_file(assets / "characters/mannequin_a.glb", dir / "characters/mannequin_a.glb");
  fs::copy_file(assets / "templates/levels/CourseArch.json", dir / "templates/levels/CourseArch.json");
  fs::copy_file(assets / "levels/courses/arch.png", dir / "levels/courses/arch.png");
  for (const auto& e : fs::directory_iterator(assets / "templates/props"))
    fs::copy_file(e.path(), dir / "templates/props" / e.path().filename());
  auto read = [&] {
    std::ifstream in(dir / "templates/levels/CourseArch.json");
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  const std::string author = "--assets " + dir.string() + " author ";
  const std::string level = " templates/levels/CourseArch.json Course";
  const std::string shipped = read();
  const size_t pieces = count(shipped, "\"instance\": \"templates/props/");
  ASSERT_GT(pieces, 0u);

  RunResult cleared = run(author + "clear" + level);
  EXPECT_EQ(cleared.status, 0) << cleared.output;
  EXPECT_EQ(count(read(), "\"instance\": \"templates/props/"), 0u);
  EXPECT_NE(read().find("\"Completion\""), std::string::npos);  // the hand-made level stays
  RunResult twice = run(author + "generate" + level);
  twice = run(author + "generate" + level);
  EXPECT_EQ(twice.status, 0) << twice.output;
  EXPECT_EQ(count(read(), "\"instance\": \"templates/props/"), pieces);  // replaced, not added

  std::ofstream(dir / "levels/courses/arch.png") << "painted in a text editor";
  const std::string before = read();
  RunResult broken = run(author + "generate" + level);
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.output.find("levels/courses/arch.png: not a PNG image"), std::string::npos) << broken.output;
  EXPECT_EQ(read(), before);
  fs::remove_all(dir);
}

}  // namespace
