/*
 * Runs the level generator on tiny course images and checks what it puts under the "Course"
 * object. A test paints an image from rows of letters, builds a level template whose generator
 * refers to that image and to a list of plugins, loads it through the asset database and calls
 * tryGenerate. Success is judged by the positions, scales and templates of the children; failure
 * by the logged error and by the absence of children. Files have to be written before the database
 * loads them, and a changed file under an old name calls for a new database.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "generation/LevelGenerator.h"
#include "generation/LevelGeneratorPlugins.h"
#include "platform/assets/AssetDatabase.h"

using namespace game;
using platform::SceneObject;
using platform::vec3;

namespace fs = std::filesystem;

namespace {

// Colours of the course images in these tests.
constexpr uint8_t CAR[3] = {255, 255, 0}, GROUND[3] = {0, 0, 255}, RING[3] = {255, 0, 255},
                  RAMP[3] = {0, 255, 255}, COIN[3] = {255, 128, 0}, RED[3] = {255, 0, 0},
                  SPRING[3] = {0, 255, 0}, ODD[3] = {17, 99, 17};

// Turns byte channels into the fractions that the JSON colours use, with alpha fixed at 1. The
// text has six decimals, so 128 becomes 0.501961, which is not exactly 128 / 255 but rounds back
// to the same byte.
std::string rgba(const uint8_t* c) {
  auto f = [](uint8_t v) { return std::to_string(v / 255.0); };
  return "[" + f(c[0]) + ", " + f(c[1]) + ", " + f(c[2]) + ", 1]";
}

// Gives each test its own folder of templates and images, an engine and a database rooted in that
// folder. The helpers write the input files, build the level and read back what was generated or
// logged.
class LevelGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder, so two tests never write to the same files.
    root = fs::temp_directory_path() /
           ("levelgen_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what a run that stopped before TearDown may have left.
    fs::remove_all(root);
    fs::create_directories(root / "templates/props");
    fs::create_directories(root / "levels");
    // Both templates are bare objects. They differ by path, which is how a test tells a platform
    // (Block) from the things the other plugins place (Marker).
    for (const char* name : {"Block", "Marker"})
      write("templates/props/" + std::string(name) + ".json",
            R"({"format": "marionette-template", "version": 1, "root": {"name": ")" +
                std::string(name) + R"("}})");
    db = std::make_unique<platform::AssetDatabase>(engine, root.string());
  }
  void TearDown() override { fs::remove_all(root); }

  // The path is relative to the test's folder. Its directory must exist already, because opening a
  // stream does not create one.
  void write(const std::string& path, const std::string& text) {
    std::ofstream(root / path) << text;
  }

  // Rows top to bottom; '.' empty, C car, G ground, O ring, F finish ramp, $ coin, R red, S spring,
  // ? a colour nobody configured.
  void paintCourse(const std::string& path, const std::vector<std::string>& rows) {
    // The width comes from the first row, so there must be at least one row and the others must be
    // no shorter.
    const int h = int(rows.size()), w = int(rows[0].size());
    platform::ImageData image(w, h, 4, 0);
    for (int r = 0; r < h; ++r)
      for (int x = 0; x < w; ++x) {
        const char c = rows[size_t(r)][size_t(x)];
        const uint8_t* col = c == 'C'   ? CAR
                             : c == 'G' ? GROUND
                             : c == 'O' ? RING
                             : c == 'F' ? RAMP
                             : c == '$' ? COIN
                             : c == 'R' ? RED
                             : c == 'S' ? SPRING
                             : c == '?' ? ODD
                                        : nullptr;
        // An empty cell is not written at all and keeps the image's initial content.
        if (!col) continue;
        // Text rows run downwards while the course's y runs upwards, so the order is flipped: with
        // three rows, the last one (r = 2) is written at y = 0.
        uint8_t* p = image.at(x, h - 1 - r);
        p[0] = col[0], p[1] = col[1], p[2] = col[2], p[3] = 255;
      }
    // A failed ASSERT leaves just this helper, not the calling test, and needs the helper to
    // return void.
    ASSERT_TRUE(platform::savePng(image, (root / path).string()));
  }

  // A level whose "Course" object carries the generator, its colours and the plugins.
  SceneObject* level(const std::string& plugins, const std::string& texture = "levels/course.png") {
    // The colours that the generator will recognise. ODD is not among them, so a '?' pixel matches
    // nothing.
    const std::string colors =
        R"({"type": "LevelGeneratorColorConfig", "fields": {"groundPlatforms": [)" + rgba(GROUND) +
        R"(], "carColor": )" + rgba(CAR) + R"(, "ringColor": )" + rgba(RING) +
        R"(, "finishRampColor": )" + rgba(RAMP) + R"(, "collectibleStackColor": )" + rgba(COIN) +
        R"(, "redObstacleColor": )" + rgba(RED) + R"(, "greenSpringPlatformColor": )" +
        rgba(SPRING) + "}}";
    // The plugin text is used twice: as references in the generator's list and as the components
    // themselves. Both sit on "Course", so the references name that path plus the component type,
    // and they point to components that come later in the same list. "Hand placed" stands outside
    // "Course" to show that clearing spares it.
    write("templates/Level.json",
          R"({"format": "marionette-template", "version": 1, "root": {"name": "Level", "children": [
      {"name": "Hand placed"},
      {"name": "Course", "components": [
        {"type": "LevelGenerator", "fields": {"textures": [")" +
              texture + R"("],
          "colorConfig": {"path": "Course", "type": "LevelGeneratorColorConfig"},
          "plugins": [)" +
              pluginRefs(plugins) + R"(]}},
        )" + colors +
              "," + plugins + R"(]}]}})");
    SceneObject* l = db->loadTemplate("templates/Level.json");
    // An ASSERT cannot be used in a function that returns a value, so a failed load is reported
    // here and the null pointer still goes back to the caller.
    EXPECT_NE(l, nullptr) << "level template does not load";
    return l;
  }

  // Builds the generator's reference list by scanning the component text for type names, keeping
  // their order, which is also the order in which the tests expect the plugins to have run. The
  // search text must match exactly, including the space after the colon, and a nested "type" key
  // inside a plugin's fields would be taken for another plugin.
  static std::string pluginRefs(const std::string& plugins) {
    std::string refs;
    for (size_t at = plugins.find("\"type\": \""); at != std::string::npos;
         at = plugins.find("\"type\": \"", at + 1)) {
      // The search text is 9 characters long, so the name starts 9 after the match and ends before
      // the next quote.
      const size_t start = at + 9, end = plugins.find('"', start);
      refs += (refs.empty() ? "" : ", ") + std::string(R"({"path": "Course", "type": ")") +
              plugins.substr(start, end - start) + "\"}";
    }
    return refs;
  }

  // Fits plugins whose template field is called "template". Plugins with other field names are
  // written out in full by the tests.
  static std::string marker(const char* type, const char* tmpl = "templates/props/Marker.json") {
    return std::string(R"({"type": ")") + type + R"(", "fields": {"template": {"template": ")" +
           tmpl + "\"}}}";
  }
  static std::string platforms() {
    return R"({"type": "PlatformLevelGeneratorPlugin", "fields": {"floatingPlatformTemplate": {"template": "templates/props/Block.json"}}})";
  }

  // Dereferences both lookups unchecked, so the level must have loaded and must contain "Course"
  // with its generator.
  LevelGenerator& generator(SceneObject* l) {
    return *l->find("Course")->getComponent<LevelGenerator>();
  }
  // The template gives "Course" no children of its own, so whatever is found under it was
  // generated.
  std::vector<SceneObject*> generated(SceneObject* l) {
    std::vector<SceneObject*> out;
    SceneObject* course = l->find("Course");
    for (size_t i = 0; i < course->childCount(); ++i) out.push_back(course->child(i));
    return out;
  }
  // Walks the whole history and keeps the latest error; the result is empty if none was logged.
  std::string lastError() {
    std::string e;
    for (const auto& h : engine.logger().history())
      if (h.type == platform::LogType::Error) e = h.message;
    return e;
  }

  platform::Engine engine;
  // Declared after the engine it is built on, so it is destroyed before it.
  std::unique_ptr<platform::AssetDatabase> db;
  fs::path root;
};

TEST_F(LevelGeneratorTest, PixelsBecomeTemplateInstancesRelativeToTheCar) {
  // The car is at column 1, one row above the bottom, and becomes the origin. Columns turn into z
  // and rows into y: the ring at column 4, row 2 ends up at z = 4 - 1 = 3 and y = 2 - 1 = 1.
  paintCourse("levels/course.png", {
                                       "....O.",
                                       ".C..$F",
                                       ".GGGGG",
                                   });
  SceneObject* l = level(
      marker("CarLevelGeneratorPlugin") + "," + marker("RingLevelGeneratorPlugin") + "," +
      marker("FinishRampLevelGeneratorPlugin") + "," + platforms() + "," +
      R"({"type": "CollectibleLevelGeneratorPlugin", "fields": {"collectibleGeneratorTemplate": {"template": "templates/props/Marker.json"}}})");
  ASSERT_TRUE(generator(l).tryGenerate()) << lastError();
  auto objects = generated(l);
  ASSERT_EQ(objects.size(), 5u);  // car, ring, ramp, one platform, one coin stack
  for (SceneObject* o : objects) EXPECT_EQ(o->tag(), "LevelGenerator");
  // Returns the object at place nth among those made from one template, counting from 0. The
  // template test must come first in the condition, because nth is lowered only when it succeeds.
  auto find = [&](const std::string& kind, size_t nth = 0) -> SceneObject* {
    for (SceneObject* o : objects)
      if (o->sourceTemplate() == "templates/props/" + kind + ".json" && nth-- == 0) return o;
    return nullptr;
  };
  // Platform: columns 1..5 of row 0, one below the car at column 1.
  SceneObject* block = find("Block");
  ASSERT_NE(block, nullptr);
  // The middle of columns 1 to 5 is column 3, which is 2 ahead of the car, and the run's five
  // pixels become the scale along z.
  EXPECT_EQ(block->transform().position(), vec3(0, -1, 2));
  EXPECT_EQ(block->transform().localScale(), vec3(1, 1, 5));
  // Generation order: car, ring, ramp (markers in list order), then the coin.
  EXPECT_EQ(find("Marker", 0)->transform().position(), vec3(0, 0, 0));
  EXPECT_EQ(find("Marker", 1)->transform().position(), vec3(0, 1, 3));
  // The ramp's pixel is 4 columns ahead at the car's height; the plugin moves it back by half a
  // unit and down by a quarter.
  EXPECT_EQ(find("Marker", 2)->transform().position(), vec3(0, -0.25f, 3.5f));
  EXPECT_EQ(find("Marker", 3)->transform().position(), vec3(0, -0.5f, 3));  // on the platform's top

  // Written back as instances of their templates, and clear removes exactly those.
  const std::string text = db->writeTemplate(*l);
  EXPECT_NE(text.find(R"("instance": "templates/props/Block.json")"), std::string::npos);
  generator(l).clearGenerated();
  EXPECT_TRUE(generated(l).empty());
  EXPECT_NE(l->find("Hand placed"), nullptr);
}

TEST_F(LevelGeneratorTest, BadColourImagesFailWithOneErrorNamingTheFileAndLeaveNothing) {
  paintCourse("levels/odd.png", {".C?", ".GG"});
  write("levels/fake.png", "not an image at all, just text");
  // A PNG header claiming 5000 x 10 pixels.
  std::string big("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x13\x88\0\0\0\x0a", 24);
  // The text holds zero bytes, hence the explicit length of 24. No pixel data follows the header,
  // so the size has to be read and refused before the image is decoded.
  write("levels/big.png", big);
  struct Case {
    std::string texture, expected;
  };
  // In the odd image the unknown pixel is in the upper of two rows, which is y = 1 counted from
  // the bottom, and its channels 17, 99, 17 are 11, 63, 11 in hexadecimal.
  for (const Case& c : std::vector<Case>{
           {"levels/missing.png", "levels/missing.png: no such colour image"},
           {"levels/fake.png", "levels/fake.png: not a PNG image"},
           {"levels/big.png", "levels/big.png: the image is 5000 x 10, larger than 4096 x 4096"},
           {"levels/odd.png", "levels/odd.png: pixel (2, 1) has the colour #116311"},
           {"../outside.png", "../outside.png: no such colour image"},
       }) {
    // The count below must cover this case alone.
    engine.logger().clearHistory();
    SceneObject* l = level(marker("CarLevelGeneratorPlugin") + "," + platforms(), c.texture);
    EXPECT_FALSE(generator(l).tryGenerate());
    EXPECT_NE(lastError().find(c.expected), std::string::npos) << lastError();
    int errors = 0;
    for (const auto& h : engine.logger().history()) errors += h.type == platform::LogType::Error;
    // One bad image may give just one message, without follow-up errors from the generator or its
    // plugins.
    EXPECT_EQ(errors, 1) << c.texture;
    EXPECT_TRUE(generated(l).empty()) << c.texture;
    // The next round writes other text to the same template path.
    db = std::make_unique<platform::AssetDatabase>(engine, root.string());  // reload the template
  }
}

// The failing plugin comes after others that may already have made objects, such as the car, so an
// empty "Course" shows that their work is taken back as well.
TEST_F(LevelGeneratorTest, AFailingPluginUndoesTheWholeRun) {
  struct Case {
    std::vector<std::string> rows;
    std::string plugins, expected;
  };
  // The ring case leaves the car plugin out, which is why it expects "Plugin not found": the ring
  // cannot be placed without it.
  const std::string car = marker("CarLevelGeneratorPlugin");
  for (
      const Case& c : std::vector<Case>{
          // A finish ramp plugin with no ramp to move.
          {{".C.", ".GG"},
           car + "," + platforms() + "," + marker("FinishRampLevelGeneratorPlugin"),
           "FinishRampLevelGeneratorPlugin: no finish ramp was generated"},
          {{".C.", ".GG"},
           car + "," + platforms() + R"(,{"type": "FinishRampLevelGeneratorPlugin", "fields": {}})",
           "no finish ramp was generated"},
          // A coin in the air.
          {{"..$", ".C.", ".GG"},
           car + "," + platforms() +
               R"(,{"type": "CollectibleLevelGeneratorPlugin", "fields": {"collectibleGeneratorTemplate": {"template": "templates/props/Marker.json"}}})",
           "Could not identify platform for a collectible"},
          {{".O.", ".GG"},
           platforms() + "," + marker("RingLevelGeneratorPlugin"),
           "Plugin not found"},
          {{".CR", "..."},
           car + R"(,{"type": "RedObstacleLevelGeneratorPlugin", "fields": {}})",
           "Cannot recognize red obstacle's ground"},
      }) {
    engine.logger().clearHistory();
    // The image keeps its name while its content changes from case to case, so it is painted
    // before the new database is made.
    paintCourse("levels/course.png", c.rows);
    db = std::make_unique<platform::AssetDatabase>(engine, root.string());
    SceneObject* l = level(c.plugins);
    EXPECT_FALSE(generator(l).tryGenerate());
    // The expected text is a part of the message, which may have more around it.
    EXPECT_NE(lastError().find(c.expected), std::string::npos) << lastError();
    EXPECT_TRUE(generated(l).empty()) << c.expected;
  }
}

TEST_F(LevelGeneratorTest, SpringsAndRedObstaclesFollowTheirShapes) {
  paintCourse("levels/course.png", {
                                       "......G",
                                       "...R.RG",
                                       ".C.RRRG",
                                       ".SSGGGG",
                                   });
  // All three obstacle templates are the same Marker, so the template does not reveal which kind
  // was chosen; the check at the end goes by scale instead.
  SceneObject* l = level(
      marker("CarLevelGeneratorPlugin") + "," + platforms() +
      R"(,{"type": "SpringPlatformLevelGeneratorPlugin", "fields": {"template": {"template": "templates/props/Marker.json"}}})" +
      R"(,{"type": "RedObstacleLevelGeneratorPlugin", "fields": {
                              "leaningObstacleTemplate": {"template": "templates/props/Marker.json"},
                              "cylinderObstacelTemplate": {"template": "templates/props/Marker.json"},
                              "stairCylindersObstacelTemplate": {"template": "templates/props/Marker.json"}}})");
  ASSERT_TRUE(generator(l).tryGenerate()) << lastError();
  // The plugin keeps the shapes it found, and they can be inspected once generation has succeeded.
  auto* springs = l->find("Course")->getComponent<SpringPlatformLevelGeneratorPlugin>();
  // (1, 0) is never reported by the scan but joins the run found at (2, 0).
  ASSERT_EQ(springs->shapes.size(), 1u);
  // The run covers columns 1 and 2, so its length is 2. Here it stretches the object along x,
  // whereas platform blocks stretch along z.
  EXPECT_EQ(springs->shapes[0].generatedSceneObject->transform().localScale().x, 2.0f);
  // One red region (an L of five pixels) on the ground: a stair of cylinders as tall as it.
  auto* red = l->find("Course")->getComponent<RedObstacleLevelGeneratorPlugin>();
  ASSERT_EQ(red->shapes.size(), 1u);
  // The red pixels occupy rows 1 and 2, so the stair must be scaled to 2 in y, and exactly one
  // generated object may have that height.
  size_t stairs = 0;
  for (SceneObject* o : generated(l))
    if (o->transform().localScale().y == 2.0f) ++stairs;
  EXPECT_EQ(stairs, 1u);
}

}  // namespace
