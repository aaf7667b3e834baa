/*
 * Declares the plugins in two families. Marker plugins share one base that records pixels and
 * makes an instance for each, and a subclass supplies the colour and, where needed, extra work
 * after placing. The others gather connected pixels into shapes, or single pixels for
 * collectibles, and have their own generating steps. What a run records stays in the plugin
 * between scanning and generating, so resetRun has to come before the next scan or old pixels
 * would be built again.
 */
#pragma once
// The course elements a level generator knows: each plugin claims the pixels of its colour while
// the image is scanned and creates instances of its templates once the scan is done.

#include <deque>
#include <memory>
#include <vector>

#include "generation/LevelGenerator.h"
#include "platform/render/Material.h"

namespace game {

using TemplateRef = platform::Ref<platform::SceneObject>;

// One object per claimed pixel (markers: car, ring, fan, ...).
class SingleTemplateLevelGeneratorPlugin : public LevelGeneratorPlugin {
  MARIONETTE_COMPONENT(SingleTemplateLevelGeneratorPlugin, LevelGeneratorPlugin)
 public:
  // Called tmpl because template is a C++ keyword; the field visitor still sees it as "template".
  TemplateRef tmpl;
  platform::vec2 offset{0.0f};  // x along the course, y height
  std::vector<IntVec2> coordsInTexture;
  // Plain pointers that own nothing; the objects sit under the generator's object. They must be
  // dropped through resetRun once those objects are destroyed.
  std::vector<platform::SceneObject*> instances;

  void handleScanningStep(LevelGeneratorContext& context) override;
  void handleGeneratingStep(LevelGeneratorContext& context) override;
  // Asked again for each scanned pixel, so it should stay a cheap lookup.
  virtual platform::Color getColor(LevelGeneratorContext& context) = 0;
  void resetRun() override {
    coordsInTexture.clear();
    instances.clear();
  }

  // The first claimed pixel; a run without one fails.
  IntVec2 coordInTexture() const;
  // The object of the first claimed pixel, or null before generating, without a pixel or without a
  // template.
  platform::SceneObject* instance() const { return instances.empty() ? nullptr : instances[0]; }
  platform::vec3 getUntransformedWorldPosition(LevelGeneratorContext& context, size_t coordIndex);

  // Passes on the settings alone; the recorded pixels and instances belong to a run and are left
  // out.
  void visitFields(platform::FieldVisitor& v) override {
    LevelGeneratorPlugin::visitFields(v);
    v("template", tmpl);
    v("offset", offset);
  }
};

// For markers that differ from the base in nothing but their colour. The expansion ends without a
// semicolon, so each use supplies it. Markers with a generating step of their own are written out
// below.
#define MARIONETTE_MARKER_PLUGIN(Class, colorField)                     \
  class Class : public SingleTemplateLevelGeneratorPlugin {             \
    MARIONETTE_COMPONENT(Class, SingleTemplateLevelGeneratorPlugin)     \
   public:                                                              \
    platform::Color getColor(LevelGeneratorContext& context) override { \
      return context.levelGenerator->colorConfig->colorField;           \
    }                                                                   \
  }

// Its first pixel is also the origin of the course: the other plugins find this class by type
// through the context and measure from that pixel.
MARIONETTE_MARKER_PLUGIN(CarLevelGeneratorPlugin, carColor);
MARIONETTE_MARKER_PLUGIN(StairsLevelGeneratorPlugin, stairsColor);
MARIONETTE_MARKER_PLUGIN(FanLevelGeneratorPlugin, fanColor);
MARIONETTE_MARKER_PLUGIN(BalancePlatformLevelGeneratorPlugin, blueBalancePlatformColor);

#undef MARIONETTE_MARKER_PLUGIN

class RingLevelGeneratorPlugin : public SingleTemplateLevelGeneratorPlugin {
  MARIONETTE_COMPONENT(RingLevelGeneratorPlugin, SingleTemplateLevelGeneratorPlugin)
 public:
  platform::Color getColor(LevelGeneratorContext& c) override {
    return c.levelGenerator->colorConfig->ringColor;
  }
  void handleGeneratingStep(LevelGeneratorContext& context) override;
};

class DominoLevelGeneratorPlugin : public SingleTemplateLevelGeneratorPlugin {
  MARIONETTE_COMPONENT(DominoLevelGeneratorPlugin, SingleTemplateLevelGeneratorPlugin)
 public:
  // Handed out in turn over the dominoes, in the order their pixels were scanned. Must not be
  // empty when there are dominoes to build.
  std::vector<std::shared_ptr<platform::Material>> dominoMaterials;
  platform::Color getColor(LevelGeneratorContext& c) override {
    return c.levelGenerator->colorConfig->dominosColor;
  }
  void handleGeneratingStep(LevelGeneratorContext& context) override;
  void visitFields(platform::FieldVisitor& v) override {
    SingleTemplateLevelGeneratorPlugin::visitFields(v);
    v("dominoMaterials", dominoMaterials);
  }
};

// Stricter than the other markers: a run in which this plugin makes no ramp fails. Just the first
// ramp is shifted into its final place.
class FinishRampLevelGeneratorPlugin : public SingleTemplateLevelGeneratorPlugin {
  MARIONETTE_COMPONENT(FinishRampLevelGeneratorPlugin, SingleTemplateLevelGeneratorPlugin)
 public:
  platform::Color getColor(LevelGeneratorContext& c) override {
    return c.levelGenerator->colorConfig->finishRampColor;
  }
  void handleGeneratingStep(LevelGeneratorContext& context) override;
};

// Shapes are kept in a deque: scanner tags point at them while more are added.
using ShapeList = std::deque<ScannedShape>;

class PlatformLevelGeneratorPlugin : public LevelGeneratorPlugin {
  MARIONETTE_COMPONENT(PlatformLevelGeneratorPlugin, LevelGeneratorPlugin)
 public:
  // The floating template also stands in for crumbling platforms when crumbling is off or has no
  // template, so it is the one that has to be set. The collectible template matters only with
  // autoGenerateCollectibles.
  TemplateRef floatingPlatformTemplate, crumblingPlatformTemplate, collectibleGeneratorTemplate;
  bool enableCrumbling = true;
  // Puts a stack on each platform, crumbling ones included. Without a collectible template the
  // setting has no effect and raises no error.
  bool autoGenerateCollectibles = false;
  // The scanner's tags point into this list, so clearing it leaves those tags dangling; they must
  // not be read after resetRun.
  ShapeList shapes;

  void handleScanningStep(LevelGeneratorContext& context) override;
  void handleGeneratingStep(LevelGeneratorContext& context) override;
  // Must stay below the default rank of 1. Red obstacles accept as ground a shape whose object
  // already exists, and would fail the run if they generated first.
  int generatingRank() const override { return 0; }
  void resetRun() override { shapes.clear(); }
  const platform::SceneObject& getPlatformTemplate(platform::Color color,
                                                   LevelGeneratorContext& context);
  // One object spanning the shape's car-relative bounds: scale (1, height, length).
  platform::SceneObject* generatePlatform(ScannedShape& shape, LevelGenerator& levelGenerator,
                                          const platform::Bounds& bounds,
                                          const platform::SceneObject& tmpl,
                                          LevelGeneratorContext& context);

  void visitFields(platform::FieldVisitor& v) override {
    LevelGeneratorPlugin::visitFields(v);
    v("floatingPlatformTemplate", floatingPlatformTemplate);
    v("crumblingPlatformTemplate", crumblingPlatformTemplate);
    v("collectibleGeneratorTemplate", collectibleGeneratorTemplate);
    v("enableCrumbling", enableCrumbling);
    v("autoGenerateCollectibles", autoGenerateCollectibles);
  }

 private:
  bool isGround(platform::Color c, LevelGeneratorContext& context) const;
};

class SpringPlatformLevelGeneratorPlugin : public LevelGeneratorPlugin {
  MARIONETTE_COMPONENT(SpringPlatformLevelGeneratorPlugin, LevelGeneratorPlugin)
 public:
  TemplateRef tmpl;
  // Horizontal runs or regions as the scanner's fillLine returns them, tagged like platforms so
  // that stacks and obstacles can stand on springs too.
  ShapeList shapes;
  void handleScanningStep(LevelGeneratorContext& context) override;
  void handleGeneratingStep(LevelGeneratorContext& context) override;
  // Rank 0 for the same reason as platforms: obstacles may use a spring as their ground.
  int generatingRank() const override { return 0; }
  void resetRun() override { shapes.clear(); }
  void visitFields(platform::FieldVisitor& v) override {
    LevelGeneratorPlugin::visitFields(v);
    v("template", tmpl);
  }
};

class CarControlGuideLevelGeneratorPlugin : public LevelGeneratorPlugin {
  MARIONETTE_COMPONENT(CarControlGuideLevelGeneratorPlugin, LevelGeneratorPlugin)
 public:
  TemplateRef tmpl;
  // Not tagged in the scanner, so a guide area does not count as ground for what is painted above
  // it.
  ShapeList shapes;
  void handleScanningStep(LevelGeneratorContext& context) override;
  void handleGeneratingStep(LevelGeneratorContext& context) override;
  void resetRun() override { shapes.clear(); }
  void visitFields(platform::FieldVisitor& v) override {
    LevelGeneratorPlugin::visitFields(v);
    v("template", tmpl);
  }
};

class RedObstacleLevelGeneratorPlugin : public LevelGeneratorPlugin {
  MARIONETTE_COMPONENT(RedObstacleLevelGeneratorPlugin, LevelGeneratorPlugin)
 public:
  // One template per form: a single column beside a platform on its right, a single pixel, and a
  // shape more than one column wide. A template is required when its form turns up; an unused one
  // may stay unset.
  TemplateRef leaningObstacleTemplate, cylinderObstacelTemplate, stairCylindersObstacelTemplate;
  ShapeList shapes;
  void handleScanningStep(LevelGeneratorContext& context) override;
  void handleGeneratingStep(LevelGeneratorContext& context) override;
  void resetRun() override { shapes.clear(); }
  void visitFields(platform::FieldVisitor& v) override {
    LevelGeneratorPlugin::visitFields(v);
    v("leaningObstacleTemplate", leaningObstacleTemplate);
    v("cylinderObstacelTemplate", cylinderObstacelTemplate);
    v("stairCylindersObstacelTemplate", stairCylindersObstacelTemplate);
  }
};

class CollectibleLevelGeneratorPlugin : public LevelGeneratorPlugin {
  MARIONETTE_COMPONENT(CollectibleLevelGeneratorPlugin, LevelGeneratorPlugin)
 public:
  // Pixels of the stacks, not the platforms below them; those are looked up while generating, when
  // the scan has tagged the whole image.
  std::vector<IntVec2> collectibles;
  std::vector<platform::SceneObject*> instances;
  // Separate from the platform plugin's field of the same name, so painted and automatic stacks
  // can use different templates.
  TemplateRef collectibleGeneratorTemplate;
  void handleScanningStep(LevelGeneratorContext& context) override;
  void handleGeneratingStep(LevelGeneratorContext& context) override;
  void resetRun() override {
    collectibles.clear();
    instances.clear();
  }
  void visitFields(platform::FieldVisitor& v) override {
    LevelGeneratorPlugin::visitFields(v);
    v("collectibleGeneratorTemplate", collectibleGeneratorTemplate);
  }
};

}  // namespace game
