#pragma once
// Random course layouts and the small components placed on generated courses.
//
// PlatformRandomGenerator lays out a side-view course in whole units (ground blocks of changing
// height, reachable floating platforms, help ramps, obstacles, coins, start and finish), shows it
// as coloured cubes and can save it as a course image for the level generator.
// CollectibleRandomGenerator reads a course image into a graph of platforms reachable from one
// another. Platform is a road block that fades out of the car's way and back.

#include <deque>
#include <string>
#include <vector>

#include "game/Generator.h"
#include "generation/LevelGenerator.h"
#include "generation/RoadSurface.h"
#include "platform/core/Sequence.h"
#include "platform/path/PathComponent.h"
#include "platform/render/Material.h"

namespace platform {
class Collider;
}

namespace game {

struct GeneratedPlatform {
  platform::Bounds bounds;  // centre and size in world units; z size 3
  platform::Color color{0.0f};
  const GeneratedPlatform* accessibleFrom = nullptr;
  float left() const { return bounds.min().x; }
  float right() const { return bounds.max().x; }
  float top() const { return bounds.max().y; }
};
// Pointers into the list stay valid while it grows (accessibleFrom relies on that).
using GeneratedPlatformList = std::deque<GeneratedPlatform>;

// Interval tests on (min, max) pairs.
bool isOneLineIntersectingAnother(platform::vec2 a, platform::vec2 b);
bool isOneLineInsideOfAnother(platform::vec2 a, platform::vec2 b);
bool isOneLineCloseToAnotherByDistance(platform::vec2 a, platform::vec2 b, float distance);

class PlatformRandomGenerator : public Generator {
  MARIONETTE_COMPONENT(PlatformRandomGenerator, Generator)
 public:
  platform::Ref<LevelGeneratorColorConfig> colorConfig;
  platform::Ref<platform::SceneObject> cubeTemplate;
  IntVec2 widthRange, heightRange, yDeltaBetweenPlatformsRange, xDeltaBetweenPlatformsRange;
  IntVec2 minDeltaBetweenPlatforms;
  int accessibleUnitsCount = 0;
  int maxAccessibleDeltaY = 0;
  IntVec2 xDeltaBetweenGroundPlatformsRange;
  int numberOfGroundLevelChanges = 8;
  IntVec2 elevationChangeRange;
  IntVec2 distanceBetweenCollectiblesRange;
  int maxStepStreakCount = 4;
  // Where the layout is saved as a course image (a path inside the assets folder); empty: not
  // saved.
  std::string textureFileName;

  PlatformRandomGenerator() { clearOnGenerate = true; }

  void generate() override;
  // Removes the cubes the last run showed.
  void clearGenerated() override;

  // False (and one logged error naming the generator) when a range would make the layout loop
  // for ever or place nothing sensible.
  bool checkRanges();
  void generateGroundPlatforms(GeneratedPlatformList& platforms,
                               GeneratedPlatformList& aiGuidePlatforms);
  void generateFloatingPlatforms(GeneratedPlatformList& platforms);
  void generateCollectibles(const GeneratedPlatformList& platforms,
                            GeneratedPlatformList& collectiblePlatforms);
  GeneratedPlatform generatedPlatform(IntVec2 range, platform::Color color);
  static int makeOdd(int i) { return i % 2 == 0 ? i + 1 : i; }
  static bool isAccessible(const GeneratedPlatform& from, const GeneratedPlatform& to,
                           int accessibleUnitsCount, int maxAccessibleDeltaY);
  bool isAccessibleFromAnyOtherPlatform(GeneratedPlatform& platform,
                                        const GeneratedPlatformList& others);
  bool tooClose(const platform::Bounds& a, const platform::Bounds& b) const;
  bool tooCloseToOtherPlatforms(const platform::Bounds& bounds,
                                const GeneratedPlatformList& others) const;
  static bool tooCloseToHorizontalEdgeOfPlatform(platform::vec2 point,
                                                 const GeneratedPlatformList& platforms,
                                                 float threshold);
  // One pixel per unit, the colours in column 0 as the palette; transparent elsewhere.
  static platform::ImageData layoutImage(const GeneratedPlatformList& platforms);

  void visitFields(platform::FieldVisitor& v) override;

 private:
  int draw(IntVec2 range) { return engine().random().range(range.x, range.y); }
};

class CollectibleRandomGenerator : public Generator {
  MARIONETTE_COMPONENT(CollectibleRandomGenerator, Generator)
 public:
  struct PlatformNode {
    const ScannedShape* it = nullptr;
    std::vector<IntVec2> collectiblePositions;
    std::vector<PlatformNode*> to;
  };

  std::string texture;  // course image inside the assets folder
  std::vector<platform::Color> platformColors;
  int accessibleUnitsCount = 0;
  int maxAccessibleDeltaY = 0;

  // The graph of the last run.
  std::deque<ScannedShape> shapes;
  std::deque<PlatformNode> nodes;

  void generate() override;
  void visitFields(platform::FieldVisitor& v) override;
};

class Platform : public platform::Component {
  MARIONETTE_COMPONENT(Platform, platform::Component)
 public:
  static constexpr float FADED_ALPHA = 0.4f;
  static constexpr float FADE_SECONDS = 0.5f;

  int defaultLayer = 0;
  int invisibleToCarLayer = 0;
  bool shouldBeFadedOut = false;
  std::shared_ptr<platform::Material> roadMaterial, undersideMaterial, groundMaterial;
  float height = 0.0f;
  float lastUpdatedHeight = -1.0f;
  platform::vec3 lastUpdatedPosition{0.0f};

  // Each request replaces a fade still running: the later one decides alpha, shader and layer.
  void fadeOut();
  void fadeIn();

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<Platform>& b) {
    b.add("fadeOut", &Platform::fadeOut);
    b.add("fadeIn", &Platform::fadeIn);
  }

 protected:
  void start() override;

 private:
  platform::Sequence fadeTo(float alpha, const char* shaderAfter, float shaderDelay);
  void setShaders(const char* shader);
  platform::SequenceHandle fade_;
};

// Something a vehicle bounces off; the flags say how. On its first frame it puts itself and its
// descendants on the "BouncyObstacle" layer.
class BouncyObstacle : public platform::Component {
  MARIONETTE_COMPONENT(BouncyObstacle, platform::Component)
 public:
  bool bounceBack = true;
  bool stop = false;
  bool bounceBackOnlyOnce = true;
  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("bounceBack", bounceBack);
    v("stop", stop);
    v("bounceBackOnlyOnce", bounceBackOnlyOnce);
  }

 protected:
  void start() override;
};

// A course wall. Its collider (the first one on it or below it) is found on its first frame.
class Wall : public platform::Component {
  MARIONETTE_COMPONENT(Wall, platform::Component)
 public:
  platform::Ref<platform::Collider> collider;
  // The top of the collider in world space; the wall's own height when it has none.
  float getTopY();

 protected:
  void start() override;
};

// Road steps built by hand from the road builder; its generate action has nothing to make.
class PlatformSteps : public Generator {
  MARIONETTE_COMPONENT(PlatformSteps, Generator)
 public:
  std::shared_ptr<platform::Material> roadMaterial, undersideMaterial;
  float roadWidth = 3.0f;
  float roadHeight = 0.5f;
  float stepGapHeight = 1.0f;
  float platformLengthMin = 10.0f;
  float platformLengthMax = 10.0f;
  bool flattenSurface = false;
  platform::Ref<RoadSurfaceDefinition> surfaceDefinition;

  void generate() override {}
  // Moves Bezier point number `index` of the path by `by`.
  static void movePathPoint(platform::PathComponent& path, size_t index, platform::vec3 by);
  // Dresses the roads built under it (up to two levels down): the road material on top, the
  // underside material below and on the sides, the surface definition where a road has none, and
  // the road rebuilt, which gives it its collider.
  void dressRoads();

  void visitFields(platform::FieldVisitor& v) override {
    Generator::visitFields(v);
    v("roadMaterial", roadMaterial);
    v("undersideMaterial", undersideMaterial);
    v("roadWidth", roadWidth);
    v("roadHeight", roadHeight);
    v("stepGapHeight", stepGapHeight);
    v("platformLengthMin", platformLengthMin);
    v("platformLengthMax", platformLengthMax);
    v("flattenSurface", flattenSurface);
    v("surfaceDefinition", surfaceDefinition);
  }

 protected:
  void start() override { dressRoads(); }
};

// Sets the whole tree under `root` on one layer.
void setLayerRecursively(platform::SceneObject& root, int layer);

}  // namespace game
