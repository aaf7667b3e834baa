#pragma once
// Lays out a course from colour-coded images: each pixel is one world unit, its colour says what
// stands there, and the plugins listed on the generator turn the pixels they claim into
// instances of their templates under the generator's object. Authoring only: the running game
// never generates.
//
// Course coordinates: relative to the car pixel (cx, cy), texture pixel (x, y) is at
// (0, y - cy, x - cx): the image's x runs along the course (z), its y is height. Generated objects
// are children of the generator's object and these are their local coordinates, so a course can
// be moved and turned inside a level; a generator at the origin puts them at those world places.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/Generator.h"
#include "game/IntVec2.h"
#include "generation/TextureColorScanner.h"
#include "platform/path/PathComponent.h"
#include "platform/path/VertexPath.h"

namespace platform {
class AssetDatabase;
}

namespace game {

// A failure of a generation run; the run is undone and the message logged once.
struct GenerationError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class LevelGeneratorColorConfig : public platform::Component {
  MARIONETTE_COMPONENT(LevelGeneratorColorConfig, platform::Component)
 public:
  std::vector<platform::Color> groundPlatforms;
  platform::Color crumblingColor{0.0f}, finishRampColor{0.0f}, carColor{0.0f},
      aiControlGuideColor{0.0f}, collectibleStackColor{0.0f}, redObstacleColor{0.0f},
      stairsColor{0.0f}, dominosColor{0.0f}, greenSpringPlatformColor{0.0f},
      blueBalancePlatformColor{0.0f}, fanColor{0.0f}, bridgeColor{0.0f}, ringColor{0.0f};

  // Every colour that means something (bridgeColor included: painted, it is simply not built).
  std::vector<platform::Color> allColors() const;
  void visitFields(platform::FieldVisitor& v) override;
};

class OrientationTransformer : public platform::Component {
  MARIONETTE_COMPONENT(OrientationTransformer, platform::Component)
 public:
  virtual platform::vec3 transformPosition(platform::vec3 p) = 0;
  virtual platform::vec3 getTangent(platform::vec3 p) = 0;
  virtual platform::vec3 getNormal(platform::vec3 p) = 0;
  virtual platform::quat transformRotation(platform::vec3 p, platform::quat r) = 0;
  virtual float getDistance(platform::vec3 p) = 0;
  virtual platform::vec3 getNormalAtDistance(float d) = 0;
  virtual platform::vec3 getTangentAtDistance(float d) = 0;
  virtual platform::vec3 getPositionAtDistance(float d) = 0;
  virtual bool isWithinAffinity(platform::vec3 p) = 0;
};

// The spelling is the one level files use.
class IdentitiyOrientationTransformer : public OrientationTransformer {
  MARIONETTE_COMPONENT(IdentitiyOrientationTransformer, OrientationTransformer)
 public:
  platform::vec3 forward{0, 0, 1};
  platform::vec3 right{1, 0, 0};

  platform::vec3 transformPosition(platform::vec3 p) override { return p; }
  platform::vec3 getTangent(platform::vec3) override { return forward; }
  platform::vec3 getNormal(platform::vec3) override { return right; }
  platform::quat transformRotation(platform::vec3, platform::quat r) override { return r; }
  float getDistance(platform::vec3 p) override { return p.z; }
  platform::vec3 getNormalAtDistance(float) override { return right; }
  platform::vec3 getTangentAtDistance(float) override { return forward; }
  platform::vec3 getPositionAtDistance(float d) override { return {0, 0, d}; }
  bool isWithinAffinity(platform::vec3 p) override;

  void visitFields(platform::FieldVisitor& v) override {
    OrientationTransformer::visitFields(v);
    v("forward", forward);
    v("right", right);
  }
};

// Bends the straight course along a path: course z is the distance along it.
class PathOrientationTransformer : public OrientationTransformer {
  MARIONETTE_COMPONENT(PathOrientationTransformer, OrientationTransformer)
 public:
  platform::Ref<platform::PathComponent> pathCreator;
  float normalOffset = 0.0f;

  const platform::VertexPath& path();
  void reset() { path_.reset(); }

  platform::vec3 transformPosition(platform::vec3 p) override;
  platform::vec3 getTangent(platform::vec3 p) override;
  platform::vec3 getNormal(platform::vec3 p) override;
  platform::quat transformRotation(platform::vec3 p, platform::quat r) override;
  float getDistance(platform::vec3 p) override;
  platform::vec3 getNormalAtDistance(float d) override;
  platform::vec3 getTangentAtDistance(float d) override;
  platform::vec3 getPositionAtDistance(float d) override;
  bool isWithinAffinity(platform::vec3 p) override;

  void visitFields(platform::FieldVisitor& v) override {
    OrientationTransformer::visitFields(v);
    v("pathCreator", pathCreator);
    v("normalOffset", normalOffset);
  }

 private:
  std::unique_ptr<platform::VertexPath> path_;
};

class LevelGenerator;
class LevelGeneratorPlugin;

struct ScannedShape {
  ScannedShape(std::vector<IntVec2> points, platform::Color color);
  std::vector<IntVec2> points;
  platform::Color color;
  platform::Bounds bounds;
  platform::SceneObject* generatedSceneObject = nullptr;
};

struct LevelGeneratorContext {
  LevelGeneratorContext* previousLayerContext = nullptr;
  LevelGenerator* levelGenerator = nullptr;
  TextureColorScanner* scanner = nullptr;
  std::vector<LevelGeneratorPlugin*> plugins;
  std::string textureName;  // for error messages

  // The first plugin of type T in this layer, else in the earlier layers.
  template <class T>
  T* getPlugin() {
    for (LevelGeneratorContext* c = this; c; c = c->previousLayerContext)
      for (LevelGeneratorPlugin* p : c->plugins)
        if (auto* t = dynamic_cast<T*>(p)) return t;
    throw GenerationError("Plugin not found");
  }
};

class LevelGeneratorPlugin : public platform::Component {
  MARIONETTE_COMPONENT(LevelGeneratorPlugin, platform::Component)
 public:
  int priorityOrder = 0;
  int textureLayer = 0;

  virtual void handleScanningStep(LevelGeneratorContext& context) = 0;
  virtual void handleGeneratingStep(LevelGeneratorContext& context) = 0;
  // Platforms and springs generate first: other plugins read the objects they made.
  virtual int generatingRank() const { return 1; }
  // Forgets what the last run recorded.
  virtual void resetRun() = 0;

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("priorityOrder", priorityOrder);
    v("textureLayer", textureLayer);
  }
};

class LevelGenerator : public Generator {
  MARIONETTE_COMPONENT(LevelGenerator, Generator)
 public:
  static constexpr int MAX_TEXTURE_SIZE = 4096;

  // A new run replaces the last one unless the level says otherwise.
  LevelGenerator() { clearOnGenerate = true; }

  // Colour images, one per layer, as paths inside the assets folder. They are read when
  // generating (never while playing), so a broken image is reported by the run, not by loading.
  std::vector<std::string> textures;
  std::vector<platform::Ref<LevelGeneratorPlugin>> plugins;
  std::string generatedObjectTag = "LevelGenerator";
  platform::Ref<LevelGeneratorColorConfig> colorConfig;
  platform::Ref<OrientationTransformer> orientationTransformer;

  // Runs every layer; on failure logs one error naming the image, removes what this run made
  // and returns false.
  void generate() override;
  bool tryGenerate();
  // Removes the direct children tagged with generatedObjectTag: exactly what runs added.
  void clearGenerated() override;

  // A new instance of `tmpl` under the generator's object (written back as an instance of its
  // template); tagged so clearGenerated finds it.
  platform::SceneObject* InstantiateTemplate(const platform::SceneObject& tmpl,
                                             LevelGeneratorContext& context, bool shouldTag);
  // Course position and rotation through the transformer when there is one.
  void applyTransformer(platform::vec3& position, platform::quat& rotation);

  // Reads and checks a colour image: a PNG of at most MAX_TEXTURE_SIZE on each side.
  static std::optional<platform::ImageData> loadColorImage(platform::AssetDatabase* db,
                                                           const std::string& path,
                                                           std::string& error);

  void visitFields(platform::FieldVisitor& v) override;

 private:
  void run(std::vector<platform::SceneObject*>& created);
  std::vector<platform::SceneObject*>* created_ = nullptr;
};

// A new instance of `tmpl` under `parent`, written back to files as an instance of its template
// (not expanded), tagged with `tag` so that a clear finds exactly what generation made.
platform::SceneObject* instantiateGenerated(const platform::SceneObject& tmpl,
                                            platform::SceneObject& parent, const std::string& tag);
// Destroys the direct children of `parent` tagged with `tag`.
void destroyGenerated(platform::SceneObject& parent, const std::string& tag);

// The course position of a texture pixel relative to the car pixel.
platform::vec3 coursePosition(IntVec2 pixel, IntVec2 car);
// Exact colour equality on all four channels, up to float noise.
bool sameColor(platform::Color a, platform::Color b);
// r, g and b each within 0.1: the loosest test a plugin applies.
bool closeColor(platform::Color a, platform::Color b);

}  // namespace game
