#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/Author.h"
#include "app/Options.h"
#include "app/Thumbnail.h"
#include "platform/render/ImageData.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
  int status;
  std::string output;
};

RunResult run(const std::string& args, const std::string& env = {}) {
  const std::string cmd = env + std::string(MARIONETTE_EXE) + " " + args + " 2>&1";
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
      {{"--level", "../scenes/Game"}, "--level needs a level name"},
      {{"--level", "Level1.json"}, "--level needs a level name"},
  };
  for (const auto& [args, expected] : cases) {
    std::string error;
    EXPECT_FALSE(app::parseOptions(args, error));
    EXPECT_NE(error.find(expected), std::string::npos) << error;
  }
  std::string error;
  auto o = app::parseOptions(
      {"--headless", "--frames", "5", "--seed", "9", "--level", "CrateChallenge_2-b"}, error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->level, "CrateChallenge_2-b");
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 5);
  EXPECT_EQ(o->seed, 9u);
}

TEST(Binary, HeadlessRunExitsCleanlyAndKeepsItsDataFolder) {
  const fs::path data =
      fs::temp_directory_path() / ("marionette_app_" + std::to_string(::getpid()));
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
  EXPECT_NE(record.output.find("--record /dev/full: writing the recording failed"),
            std::string::npos)
      << record.output;
  fs::remove_all(dir);
}

TEST(Binary, AutoplayReportsABrokenLevelItSkipsAndScreenshotsItCannotWrite) {
  const fs::path dir =
      fs::temp_directory_path() / ("marionette_auto_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(std::string(MARIONETTE_SOURCE_DIR) + "/assets", dir / "assets",
           fs::copy_options::recursive);
  std::ofstream(dir / "assets/templates/levels/Level2.json")
      << R"({"format": "marionette-template", "version": 1, "root": {"name": 3}})";
  RunResult broken = run("--assets " + (dir / "assets").string() +
                         " --headless --autoplay --data-dir " + (dir / "data").string());
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.output.find("level 2 not solved: broken level"), std::string::npos)
      << broken.output;
  EXPECT_NE(broken.output.find("level 3 solved"), std::string::npos) << broken.output;
  // Rendered offscreen, just long enough for the first level's picture.
  RunResult shots =
      run("--offscreen --autoplay --frames 300 --screenshot-dir /proc/none --data-dir " +
          (dir / "data2").string());
  EXPECT_EQ(shots.status, 1);
  EXPECT_NE(shots.output.find("cannot write screenshot /proc/none/level1.png"), std::string::npos)
      << shots.output;
  fs::remove_all(dir);
}

// The bot plays in a folder of its own: the player's profile (SDL's per-user folder under
// XDG_DATA_HOME) is never created or touched. Publisher and advert chatter stays off the console
// unless asked for.
TEST(Binary, AutoplayLeavesThePlayersProfileAloneAndKeepsTheConsoleQuiet) {
  const fs::path home =
      fs::temp_directory_path() / ("marionette_home_" + std::to_string(::getpid()));
  fs::remove_all(home);
  fs::create_directories(home);
  const std::string env = "XDG_DATA_HOME=" + home.string() + " HOME=" + home.string() + " ";
  for (const bool verbose : {false, true}) {
    SCOPED_TRACE(verbose);
    const std::string cmd = env + MARIONETTE_EXE +
                            std::string(" --headless --autoplay --frames 400") +
                            (verbose ? " --verbose" : "") + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string output;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) output += buf;
    pclose(p);
    EXPECT_NE(output.find("level 1 solved"), std::string::npos) << output;
    EXPECT_NE(output.find("throwaway data folder"), std::string::npos) << output;
    EXPECT_EQ(output.find("Issuing Level Started analytics event") != std::string::npos, verbose)
        << output;
    EXPECT_EQ(output.find("open banner:") != std::string::npos, verbose) << output;
  }
  EXPECT_TRUE(fs::is_empty(home)) << "the bot wrote into the player's data folder";
  fs::remove_all(home);
}

TEST(Binary, ValidateReportsEveryBrokenFileAndFailsWithStatusOne) {
  EXPECT_EQ(run("author validate").status, 0) << run("author validate").output;
  const fs::path dir = fs::temp_directory_path() / ("marionette_bad_" + std::to_string(::getpid()));
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes" / "Broken.json")
      << R"({"format": "marionette-scene", "version": 1, "roots": [{"name": 3}]})";
  std::ofstream(dir / "scenes" / "Cut.json") << R"({"format": "marionette-scene", "vers)";
  RunResult r = run("--assets " + dir.string() + " author validate scenes");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("scenes/Broken.json: at /roots[0]/name: expected a string"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("scenes/Cut.json: invalid JSON"), std::string::npos) << r.output;
  // A folder where a file was meant, and a folder with nothing to check, are not "all valid".
  fs::create_directories(dir / "scenes" / "Level.json");
  fs::create_directories(dir / "empty");
  RunResult folders = run("--assets " + dir.string() + " author validate scenes/Level.json empty");
  EXPECT_EQ(folders.status, 1);
  EXPECT_NE(folders.output.find("scenes/Level.json: is a folder, not an asset file"),
            std::string::npos)
      << folders.output;
  EXPECT_NE(folders.output.find("empty: the folder holds no asset files"), std::string::npos)
      << folders.output;
  // A missing first scene is a clear error, not a crash.
  RunResult start =
      run("--assets " + dir.string() + " --headless --frames 1 --scene Nope --data-dir " +
          (dir / "data").string());
  EXPECT_EQ(start.status, 1);
  EXPECT_NE(start.output.find("scenes/Nope.json: file not found"), std::string::npos)
      << start.output;
  fs::remove_all(dir);
}

// A designer sets a goal face on a level's character and saves it; a shape the mesh lacks is
// refused with the names it has, and nothing is written.
TEST(Binary, SetWeightsWritesTheGoalFaceIntoTheTemplate) {
  const fs::path dir =
      fs::temp_directory_path() / ("marionette_face_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // The level names the character, its animator, sprites and guides: the whole asset folder.
  fs::copy(fs::path(MARIONETTE_SOURCE_DIR) / "assets", dir, fs::copy_options::recursive);
  const std::string level =
      "--assets " + dir.string() + " author set-weights templates/levels/Level8.json Mia ";
  RunResult ok = run(level + "tongueOut=42.5 cheeksPuff=0");
  EXPECT_EQ(ok.status, 0) << ok.output;
  EXPECT_NE(ok.output.find("2 weights set on Body and written"), std::string::npos) << ok.output;
  std::ifstream in(dir / "templates/levels/Level8.json");
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("42.5"), std::string::npos);
  RunResult bad = run(level + "grin=10");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.output.find("Body has no blend shape \"grin\" (it has: smile,"), std::string::npos)
      << bad.output;
  EXPECT_EQ(run(level + "smile=lots").status, 2);
  EXPECT_EQ(run("--assets " + dir.string() + " author validate").status, 0);
  fs::remove_all(dir);
}

// A painted course level: generating writes its pieces as template instances, clear takes exactly
// those away, and a broken image leaves the file byte for byte as it was.
TEST(Binary, GenerateAndClearACourseLevelAndRefuseABrokenImage) {
  const fs::path dir =
      fs::temp_directory_path() / ("marionette_course_" + std::to_string(::getpid()));
  const fs::path assets = fs::path(MARIONETTE_SOURCE_DIR) / "assets";
  fs::remove_all(dir);
  // The level names its character, animator, thumbnail and props: the whole asset folder.
  fs::copy(assets, dir, fs::copy_options::recursive);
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
  EXPECT_NE(broken.output.find("levels/courses/arch.png: not a PNG image"), std::string::npos)
      << broken.output;
  EXPECT_EQ(read(), before);
  fs::remove_all(dir);
}

}  // namespace

namespace {

// Every posing level shows its goal: its LevelThumbnail uses the picture that `author thumbnail`
// writes for that level file (the finished pose, or the character wearing the goal shapes), and the
// picture is there.
TEST(Thumbnails, EveryLevelUsesTheRenderedPictureOfItsOwnGoal) {
  const fs::path assets = MARIONETTE_SOURCE_DIR "/assets";
  int levels = 0;
  for (const auto& e : fs::directory_iterator(assets / "templates/levels")) {
    if (e.path().extension() != ".json") continue;
    ++levels;
    const std::string file = "templates/levels/" + e.path().filename().string();
    const std::string picture = app::thumbnailPathFor(file);
    SCOPED_TRACE(file);
    std::ifstream in(e.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A chat is won by its answers, which the bubbles show; there is no pose to picture.
    if (text.find("\"type\": \"SpeechCutScene\"") != std::string::npos) continue;
    // A limb dragged into a zone or a body dragged along a path has the zone or the path drawn in
    // the scene as its goal.
    if (text.find("\"type\": \"RagdollCollisionProgressProviderBehavior\"") != std::string::npos ||
        text.find("\"type\": \"RagdollPathProgressProviderBehavior\"") != std::string::npos) {
      EXPECT_NE(text.find("\"type\": \"LineRenderer\""), std::string::npos) << "goal not drawn";
      continue;
    }
    EXPECT_NE(text.find("\"sprite\": \"" + picture + "\""), std::string::npos);
    EXPECT_NE(text.find("\"type\": \"LevelThumbnail\""), std::string::npos);
    EXPECT_GT(fs::file_size(assets / picture), 1000u);
  }
  EXPECT_GE(levels, 12);
}

}  // namespace

namespace {

// The command renders the goal into a square picture of the character on the level's backdrop;
// two levels with different goals give different pictures.
TEST(Thumbnails, TheCommandRendersEachGoalPose) {
  const fs::path copy =
      fs::temp_directory_path() / ("marionette_thumbs_" + std::to_string(::getpid()));
  fs::remove_all(copy);
  fs::copy(MARIONETTE_SOURCE_DIR "/assets", copy, fs::copy_options::recursive);
  fs::remove_all(copy / "sprites/thumbnails");
  // Rendering goes through the system's GL driver, whose own leaks are not the game's.
  const RunResult r =
      run("--assets " + copy.string() +
              " author thumbnail templates/levels/Level1.json templates/levels/Level3.json",
          "ASAN_OPTIONS=detect_leaks=0 LSAN_OPTIONS=detect_leaks=0 ");
  if (r.output.find("offscreen") != std::string::npos && r.status != 0) GTEST_SKIP() << r.output;
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<platform::ImageData> pictures;
  for (const char* level : {"Level1", "Level3"}) {
    auto image = platform::loadImage(
        (copy / "sprites/thumbnails" / (std::string(level) + ".png")).string(), 4);
    ASSERT_TRUE(image) << level;
    EXPECT_EQ(image->width, 256);
    EXPECT_EQ(image->height, 256);
    // The character fills a good part of the picture, not a speck on the backdrop.
    const glm::vec4 backdrop = image->pixel(0, 0);
    int figure = 0;
    for (int y = 0; y < image->height; ++y) {
      for (int x = 0; x < image->width; ++x) {
        const glm::vec4 d = glm::abs(image->pixel(x, y) - backdrop);
        figure += d.x + d.y + d.z > 0.15f;
      }
    }
    EXPECT_GT(figure, image->width * image->height / 20) << level;
    pictures.push_back(std::move(*image));
  }
  EXPECT_NE(pictures[0].pixels, pictures[1].pixels);
  fs::remove_all(copy);
}

}  // namespace

#include "authoring/EmojiPainter.h"
#include "story/speech/OverheadSpeechSprite.h"

namespace {

// One picture per emoji the bubbles know, in their order: opaque in the middle, clear in the
// corners; an unknown name gives nothing.
TEST(EmojiPainter, PaintsEveryBubbleEmojiInTheBubblesOrder) {
  EXPECT_EQ(authoring::emojiNames(),
            platform::EnumNames<game::EmojiSpeechBubbleSprite::EmojiType>::names());
  for (const std::string& name : authoring::emojiNames()) {
    const platform::ImageData image = authoring::paintEmoji(name, 32);
    ASSERT_EQ(image.width, 32) << name;
    EXPECT_EQ(image.pixel(0, 0).w, 0.0f) << name;
    EXPECT_EQ(image.pixel(31, 31).w, 0.0f) << name;
    float covered = 0.0f;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) covered += image.pixel(x, y).w;
    EXPECT_GT(covered, 32.0f * 32.0f * 0.08f) << name << " draws almost nothing";
  }
  EXPECT_EQ(authoring::paintEmoji("NoSuchFace", 32).width, 0);
}

}  // namespace

#include "app/GameHost.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/render/Material.h"

namespace {

// A material file gives a shared material with its shader and colour; an unknown shader or a
// colour that is not four numbers is refused with the file named.
TEST(MaterialFiles, LoadWithTheirColourAndRefuseBrokenOnes) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("marionette-materials-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "materials");
  const std::pair<const char*, const char*> files[] = {
      {"ok.json", R"({"format": "marionette-material", "shader": "Unlit/Color",
                      "color": [0.5, 0.25, 1, 1]})"},
      {"shader.json", R"({"format": "marionette-material", "shader": "Nope"})"},
      {"color.json", R"({"format": "marionette-material", "color": [1, 0]})"}};
  for (const auto& [name, text] : files) std::ofstream(dir / "materials" / name) << text;
  app::HostConfig c;
  c.assetDir = dir.string();
  c.consoleLog = false;
  app::GameHost host(c);
  host.engine().logger().setKeepHistory(true);
  auto ok = host.assets().loadAsset<platform::Material>("materials/ok.json");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->shaderName(), "Unlit/Color");
  EXPECT_EQ(ok->color(), glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
  EXPECT_EQ(host.assets().loadAsset<platform::Material>("materials/ok.json"), ok) << "shared";
  for (const char* bad : {"materials/shader.json", "materials/color.json"}) {
    EXPECT_FALSE(host.assets().loadAsset<platform::Material>(bad)) << bad;
    bool named = false;
    for (const auto& e : host.engine().logger().history())
      named = named || e.message.find(bad) != std::string::npos;
    EXPECT_TRUE(named) << bad;
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
