/*
 * Writes material and template files into a temporary directory and loads them through an
 * AssetDatabase rooted there. Good files must give every listed property, and a template must
 * refer to the very same material object that loading its path returns. Bad files must yield one
 * error from validation and nothing from loading. Paths in the JSON are relative to the directory
 * root, not to the file that holds them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "../prefs/TempDir.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/render/ImageData.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace platform {
namespace {

class MaterialFileTest : public ::testing::Test {
 protected:
  // The folders have to exist first, since opening an output stream does not create them. The
  // image lies in the root because the material names it as plain road.png.
  void SetUp() override {
    std::filesystem::create_directories(dir.path() / "materials");
    std::filesystem::create_directories(dir.path() / "templates");
    ASSERT_TRUE(savePng(ImageData(4, 2, 4, 200), dir.file("road.png")));
  }
  void write(const std::string& path, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the database reads the file.
    std::ofstream(dir.file(path)) << text;
  }
  // Order matters: the database is built from both the directory and the engine, so it is declared
  // last and destroyed first.
  test::TempDir dir;
  Engine engine{EngineConfig{.consoleLog = false}};
  AssetDatabase db{engine, dir.path().string()};
};

TEST_F(MaterialFileTest, EveryPropertyIsReadAndTemplatesShareTheMaterialByPath) {
  write("materials/Road.json", R"({"format": "marionette-material", "name": "Road",
    "shader": "Legacy Shaders/Transparent/Diffuse", "color": [0.5, 0.25, 1],
    "colors": {"_EmissionColor": [0, 0.1, 0, 1]}, "floats": {"_Glossiness": 0.3},
    "mainTexture": "road.png", "mainTextureScale": [4, 1], "mainTextureOffset": [0.5, 0],
    "renderQueue": 3100})");
  auto m = db.loadAsset<Material>("materials/Road.json");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->name, "Road");
  EXPECT_EQ(m->shaderName(), "Legacy Shaders/Transparent/Diffuse");
  EXPECT_EQ(m->color(), glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));  // alpha 1 when left out
  EXPECT_EQ(m->getColor("_EmissionColor"), glm::vec4(0, 0.1f, 0, 1));
  EXPECT_FLOAT_EQ(m->getFloat("_Glossiness"), 0.3f);
  ASSERT_TRUE(m->mainTexture);
  EXPECT_EQ(m->mainTextureScale, glm::vec2(4, 1));
  EXPECT_EQ(m->mainTextureOffset, glm::vec2(0.5f, 0));
  EXPECT_EQ(m->renderQueue(), 3100);

  // A shader alone is a whole material: white, the shader's queue.
  write("materials/Plain.json", R"({"format": "marionette-material", "shader": "Unlit/Color"})");
  write("templates/Block.json", R"({"format": "marionette-template", "version": 1, "root": {
    "name": "Block", "components": [{"type": "MeshRenderer",
      "fields": {"materials": ["materials/Road.json", "materials/Plain.json"]}}]}})");
  EXPECT_TRUE(db.validate("templates/Block.json").empty());
  SceneObject* block = db.loadTemplate("templates/Block.json");
  ASSERT_NE(block, nullptr);
  auto* renderer = block->getComponent<MeshRenderer>();
  // Stops the test here if the count is wrong, because the lines below index both entries.
  ASSERT_EQ(renderer->sharedMaterials().size(), 2u);
  EXPECT_EQ(renderer->sharedMaterials()[0], m);  // one material, shared by path
  EXPECT_EQ(renderer->sharedMaterials()[1]->renderQueue(), RENDER_QUEUE_GEOMETRY);
  EXPECT_EQ(renderer->sharedMaterials()[1]->color(), glm::vec4(1.0f));
}

TEST_F(MaterialFileTest, BadFilesAreOneErrorNamingTheFileAndTheKey) {
  struct Case {
    const char* body;
    const char* key;
  };
  // Each body holds a single fault, and the key is the path the error must point to, down to the
  // nested entry for floats. The value 1e300 is valid JSON but lies beyond the float maximum of
  // about 3.4e38.
  const Case cases[] = {
      {R"("shader": "Glossy/Chrome")", "/shader"},
      {R"("shader": 3)", "/shader"},
      {R"("colour": [1, 1, 1])", "/colour"},
      {R"("color": [1, 1])", "/color"},
      {R"("color": [1, -0.5, 1])", "/color"},
      {R"("color": [1, "red", 1])", "/color"},
      {R"("floats": {"_Glossiness": "high"})", "/floats/_Glossiness"},
      {R"("colors": [1, 1, 1])", "/colors"},
      {R"("mainTexture": "missing.png")", "/mainTexture"},
      {R"("mainTexture": "materials/Other.json")", "/mainTexture"},
      {R"("mainTextureScale": [1, 2, 3])", "/mainTextureScale"},
      {R"("renderQueue": 2000.5)", "/renderQueue"},
      {R"("renderQueue": -1)", "/renderQueue"},
      {R"("floats": {"_Glossiness": 1e300})", "/floats/_Glossiness"},
  };
  // Makes the mainTexture case that names this file fail because it is not an image, rather than
  // because it is missing.
  write("materials/Other.json", R"({"format": "marionette-material"})");
  int n = 0;
  for (const Case& c : cases) {
    // Every case gets its own file name, so the error can be checked for naming the right file.
    const std::string file = "materials/Bad" + std::to_string(n++) + ".json";
    write(file, std::string(R"({"format": "marionette-material", )") + c.body + "}");
    const std::vector<std::string> errors = db.validate(file);
    ASSERT_EQ(errors.size(), 1u) << c.body;
    // The first case must contain "materials/Bad0.json: /shader"; the wording after that is free.
    EXPECT_NE(errors[0].find(file + ": " + c.key), std::string::npos) << errors[0];
    EXPECT_EQ(db.loadAsset<Material>(file), nullptr) << c.body;
  }
}

}  // namespace
}  // namespace platform
