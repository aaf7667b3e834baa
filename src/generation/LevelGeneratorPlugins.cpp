/*
 * Turns coloured pixels into course objects in two passes. During the scan a plugin records the
 * pixels or shapes of its colour, and platform and spring shapes also leave a scanner tag on their
 * pixels that points back to the shape. Afterwards the generating steps place template instances
 * relative to the car pixel. Red obstacles and collectibles find what they stand on through those
 * tags, so platforms and springs have to generate before them. A course that cannot be built, such
 * as a collectible with no platform under it, ends the run with a GenerationError.
 */
#include "generation/LevelGeneratorPlugins.h"

#include <cmath>

#include "platform/render/Renderer.h"

// One line for each plugin class of the header, the abstract marker base included.
MARIONETTE_REGISTER_COMPONENT(game::SingleTemplateLevelGeneratorPlugin)
MARIONETTE_REGISTER_COMPONENT(game::CarLevelGeneratorPlugin)
MARIONETTE_REGISTER_COMPONENT(game::StairsLevelGeneratorPlugin)
MARIONETTE_REGISTER_COMPONENT(game::FanLevelGeneratorPlugin)
MARIONETTE_REGISTER_COMPONENT(game::BalancePlatformLevelGeneratorPlugin)
MARIONETTE_REGISTER_COMPONENT(game::RingLevelGeneratorPlugin)
MARIONETTE_REGISTER_COMPONENT(game::DominoLevelGeneratorPlugin)
MARIONETTE_REGISTER_COMPONENT(game::FinishRampLevelGeneratorPlugin)
MARIONETTE_REGISTER_COMPONENT(game::PlatformLevelGeneratorPlugin)
MARIONETTE_REGISTER_COMPONENT(game::SpringPlatformLevelGeneratorPlugin)
MARIONETTE_REGISTER_COMPONENT(game::CarControlGuideLevelGeneratorPlugin)
MARIONETTE_REGISTER_COMPONENT(game::RedObstacleLevelGeneratorPlugin)
MARIONETTE_REGISTER_COMPONENT(game::CollectibleLevelGeneratorPlugin)

namespace game {

using platform::Bounds;
using platform::quat;
using platform::SceneObject;
using platform::vec3;

namespace {

// Searches this layer first and then the earlier ones, so a later image needs no car of its own.
// The first car plugin found decides: if it claimed no pixel, the call throws.
IntVec2 carOrigin(LevelGeneratorContext& context) {
  return context.getPlugin<CarLevelGeneratorPlugin>()->coordInTexture();
}

// Takes the region (or run) at the scanner's pixel as a new shape, tagging its pixels.
ScannedShape& takeShape(LevelGeneratorContext& context, ShapeList& shapes, bool line, bool tagged) {
  std::vector<IntVec2> points;
  TextureColorScanner& scanner = *context.scanner;
  if (line)
    scanner.fillLine(points);
  else
    scanner.fill(points);
  // The points are moved into the shape here, which is why the tagging loop reads shape.points and
  // not the local vector.
  shapes.emplace_back(std::move(points), scanner.color());
  ScannedShape& shape = shapes.back();
  // A tag holds the address of the stored shape, so the shape must be in the list before its
  // pixels are tagged. Guides and red obstacles are taken untagged and so cannot be found as
  // ground by other plugins.
  if (tagged)
    for (const IntVec2& p : shape.points) scanner.tag(p.x, p.y, &shape);
  return shape;
}

// Shifts the bounds in place from image to car-relative coordinates, still in image axes (x along
// the course, y height). Call it once per shape and run, since a second call would subtract the
// car again. With the car at (10, 5), a centre of (30, 8) becomes (20, 3).
void moveToCar(ScannedShape& shape, IntVec2 car) {
  shape.bounds.center -= vec3(float(car.x), float(car.y), 0.0f);
}

// A shape with an object already made for it, from a scanner tag.
ScannedShape* generatedShapeAt(TextureColorScanner& scanner, int x, int y) {
  // The cast relies on takeShape storing ScannedShape pointers as tags. A shape without its object
  // counts as none, which also gives callers car-relative bounds: the tagging plugins shift the
  // bounds before they set the object.
  auto* shape = static_cast<ScannedShape*>(scanner.getTag(x, y));
  return shape && shape->generatedSceneObject ? shape : nullptr;
}

}  // namespace

// ---- single-template markers ----

IntVec2 SingleTemplateLevelGeneratorPlugin::coordInTexture() const {
  if (coordsInTexture.empty())
    throw GenerationError(std::string(typeName()) + " found no pixel of its colour");
  return coordsInTexture.front();
}

void SingleTemplateLevelGeneratorPlugin::handleScanningStep(LevelGeneratorContext& context) {
  // Looser than the sameColor test used for shapes, so a marker also claims near shades of its
  // colour. Pixels are not grouped: two neighbouring marker pixels give two entries and later two
  // instances.
  if (closeColor(context.scanner->color(), getColor(context)))
    coordsInTexture.push_back(context.scanner->coord());
}

// Straight course position, before any bending. The offset is swapped into course axes: with the
// pixel at (30, 12), the car at (10, 5) and an offset of (0.5, 1), the result is (0, 7, 20) + (0,
// 1, 0.5) = (0, 8, 20.5). An index past the recorded pixels throws.
vec3 SingleTemplateLevelGeneratorPlugin::getUntransformedWorldPosition(
    LevelGeneratorContext& context, size_t coordIndex) {
  return coursePosition(coordsInTexture.at(coordIndex), carOrigin(context)) +
         vec3(0.0f, offset.y, offset.x);
}

void SingleTemplateLevelGeneratorPlugin::handleGeneratingStep(LevelGeneratorContext& context) {
  // An unset template is logged and skipped here instead of failing the run; the finish ramp turns
  // the same case into an error.
  if (!tmpl) {
    engine().logger().log("Prefab undefined");
    return;
  }
  LevelGenerator& generator = *context.levelGenerator;
  for (size_t i = 0; i < coordsInTexture.size(); ++i) {
    SceneObject* o = generator.InstantiateTemplate(*tmpl, context, true);
    vec3 position = getUntransformedWorldPosition(context, i);
    quat rotation = tmpl->transform().localRotation();
    // Changes both values in place, so they are handed to the instance only after this call.
    generator.applyTransformer(position, rotation);
    o->transform().setLocalPosition(position);
    o->transform().setLocalRotation(rotation);
    engine().logger().log("Generating instance at " +
                          platform::vectorText(o->transform().localPosition()) + " for " +
                          typeName());
    // Appended in the order of coordsInTexture, so instances[i] stands for pixel i. The finish
    // ramp depends on this when it pairs instance() with index 0.
    instances.push_back(o);
  }
}

void RingLevelGeneratorPlugin::handleGeneratingStep(LevelGeneratorContext& context) {
  engine().logger().log("Generating ring");
  SingleTemplateLevelGeneratorPlugin::handleGeneratingStep(context);
}

void DominoLevelGeneratorPlugin::handleGeneratingStep(LevelGeneratorContext& context) {
  // Checked before anything is made, because the loop below takes a remainder by the number of
  // materials and zero would be undefined. Without a template or pixels there are no instances, so
  // an empty list does no harm then. With three materials, instances 0 to 4 get materials 0, 1, 2,
  // 0, 1.
  if (tmpl && !coordsInTexture.empty() && dominoMaterials.empty())
    throw GenerationError("dominoMaterials is empty");
  SingleTemplateLevelGeneratorPlugin::handleGeneratingStep(context);
  for (size_t i = 0; i < instances.size(); ++i)
    if (auto* r = instances[i]->getComponentInChildren<platform::MeshRenderer>(true))
      r->setMaterial(dominoMaterials[i % dominoMaterials.size()]);
}

void FinishRampLevelGeneratorPlugin::handleGeneratingStep(LevelGeneratorContext& context) {
  SingleTemplateLevelGeneratorPlugin::handleGeneratingStep(context);
  // The ramp is moved after it is made; with no ramp there is nothing to move, and a course
  // without its finish is not a course.
  SceneObject* ramp = instance();
  if (!ramp) throw GenerationError("no finish ramp was generated (no template or no ramp pixel)");
  LevelGenerator& generator = *context.levelGenerator;
  if (generator.orientationTransformer) {
    OrientationTransformer& t = *generator.orientationTransformer;
    // The transformer expects straight course coordinates, so it is asked about the untransformed
    // position and not the one the ramp already has.
    const vec3 p = getUntransformedWorldPosition(context, 0);
    const vec3 tangent = t.getTangent(p);
    // The course's up direction at the ramp. For a straight course with tangent (0, 0, 1) and
    // normal (1, 0, 0) it is (0, 1, 0), and the shift becomes (0, -0.25, -0.5), the same as in the
    // branch without a transformer.
    const vec3 c = glm::cross(tangent, t.getNormal(p));
    ramp->transform().setLocalRotation(t.transformRotation(p, tmpl->transform().localRotation()));
    ramp->transform().setLocalPosition(ramp->transform().localPosition() + c * -0.25f -
                                       tangent * 0.5f);
  } else {
    ramp->transform().setLocalPosition(ramp->transform().localPosition() +
                                       vec3(0.0f, -0.25f, -0.5f));
  }
}

// ---- platforms ----

bool PlatformLevelGeneratorPlugin::isGround(platform::Color c,
                                            LevelGeneratorContext& context) const {
  for (const platform::Color& g : context.levelGenerator->colorConfig->groundPlatforms)
    if (sameColor(c, g)) return true;
  return false;
}

void PlatformLevelGeneratorPlugin::handleScanningStep(LevelGeneratorContext& context) {
  const platform::Color c = context.scanner->color();
  // Crumbling pixels are claimed even when enableCrumbling is off; getPlatformTemplate then builds
  // them as plain platforms.
  if (!isGround(c, context) && !sameColor(c, context.levelGenerator->colorConfig->crumblingColor))
    return;
  takeShape(context, shapes, false, true);
  engine().logger().log("Adding shapes: " + std::to_string(shapes.size()));
}

const SceneObject& PlatformLevelGeneratorPlugin::getPlatformTemplate(
    platform::Color color, LevelGeneratorContext& context) {
  const SceneObject* t = nullptr;
  // Ground is tested first, so a colour listed both as ground and as crumbling gives a floating
  // platform.
  if (isGround(color, context))
    t = floatingPlatformTemplate.get();
  else if (sameColor(color, context.levelGenerator->colorConfig->crumblingColor))
    t = enableCrumbling && crumblingPlatformTemplate ? crumblingPlatformTemplate.get()
                                                     : floatingPlatformTemplate.get();
  // Scanned shapes match one of the two colour cases above, so for them this means
  // floatingPlatformTemplate was needed but is unset.
  if (!t) throw GenerationError("Unable to find platform prefab");
  return *t;
}

SceneObject* PlatformLevelGeneratorPlugin::generatePlatform(ScannedShape&,
                                                            LevelGenerator& generator,
                                                            const Bounds& bounds,
                                                            const SceneObject& tmpl,
                                                            LevelGeneratorContext& context) {
  SceneObject* o = generator.InstantiateTemplate(tmpl, context, true);
  // Image x becomes course z. The platform is placed and turned at its centre and stays one
  // straight piece, even on a bent course.
  vec3 position(0.0f, bounds.center.y, bounds.center.x);
  quat rotation = tmpl.transform().localRotation();
  generator.applyTransformer(position, rotation);
  o->transform().setLocalPosition(position);
  o->transform().setLocalRotation(rotation);
  // Replaces the template's scale instead of multiplying it. Bounds of 8 by 2 give (1, 2, 8),
  // whatever scale the template has.
  o->transform().setLocalScale(vec3(1.0f, bounds.size().y, bounds.size().x));
  return o;
}

void PlatformLevelGeneratorPlugin::handleGeneratingStep(LevelGeneratorContext& context) {
  // Asked for before looking at the shapes, so this step needs a car pixel even when no platform
  // was painted.
  const IntVec2 car = carOrigin(context);
  engine().logger().log("Generating shapes: " + std::to_string(shapes.size()) +
                        " Car offset: " + car.toString());
  for (ScannedShape& shape : shapes) {
    moveToCar(shape, car);
    const SceneObject& t = getPlatformTemplate(shape.color, context);
    // Besides linking the object, this marks the shape's bounds as car-relative for the plugins
    // that read it through a tag.
    shape.generatedSceneObject =
        generatePlatform(shape, *context.levelGenerator, shape.bounds, t, context);
  }
  if (!autoGenerateCollectibles || !collectibleGeneratorTemplate) return;
  // One stack on the middle of every platform's top.
  for (ScannedShape& shape : shapes) {
    // The bounds were already shifted by the first loop, so they are used as they are; another
    // moveToCar would displace the stacks.
    SceneObject* o =
        context.levelGenerator->InstantiateTemplate(*collectibleGeneratorTemplate, context, true);
    vec3 position(0.0f, shape.bounds.max().y, shape.bounds.center.x);
    quat rotation = collectibleGeneratorTemplate->transform().localRotation();
    context.levelGenerator->applyTransformer(position, rotation);
    o->transform().setLocalPosition(position);
    o->transform().setLocalRotation(rotation);
  }
}

void SpringPlatformLevelGeneratorPlugin::handleScanningStep(LevelGeneratorContext& context) {
  if (sameColor(context.scanner->color(),
                context.levelGenerator->colorConfig->greenSpringPlatformColor))
    takeShape(context, shapes, true, true);
}

void SpringPlatformLevelGeneratorPlugin::handleGeneratingStep(LevelGeneratorContext& context) {
  // A level without springs needs neither a template nor a car pixel for this step.
  if (shapes.empty()) return;
  if (!tmpl) throw GenerationError("template is not set");
  const IntVec2 car = carOrigin(context);
  for (ScannedShape& shape : shapes) {
    moveToCar(shape, car);
    SceneObject* o = context.levelGenerator->InstantiateTemplate(*tmpl, context, true);
    o->transform().setLocalPosition(vec3(0.0f, shape.bounds.center.y, shape.bounds.center.x));
    vec3 scale = o->transform().localScale();
    // Here the length along the course goes into the x scale, where platforms use z; the y and z
    // scale stay as the template has them.
    scale.x = shape.bounds.size().x;
    o->transform().setLocalScale(scale);
    shape.generatedSceneObject = o;
  }
}

void CarControlGuideLevelGeneratorPlugin::handleScanningStep(LevelGeneratorContext& context) {
  if (sameColor(context.scanner->color(), context.levelGenerator->colorConfig->aiControlGuideColor))
    takeShape(context, shapes, false, false);
}

void CarControlGuideLevelGeneratorPlugin::handleGeneratingStep(LevelGeneratorContext& context) {
  if (shapes.empty()) return;
  if (!tmpl) throw GenerationError("template is not set");
  const IntVec2 car = carOrigin(context);
  for (ScannedShape& shape : shapes) {
    moveToCar(shape, car);
    SceneObject* o = context.levelGenerator->InstantiateTemplate(*tmpl, context, true);
    vec3 position(0.0f, shape.bounds.center.y, shape.bounds.center.x);
    // Identity: a guide starts without the template's rotation, unlike platforms and markers.
    quat rotation(1, 0, 0, 0);
    context.levelGenerator->applyTransformer(position, rotation);
    o->transform().setLocalPosition(position);
    o->transform().setLocalRotation(rotation);
    vec3 scale = o->transform().localScale();
    // Height and length come from the painted region, while the width across the course stays the
    // template's.
    scale.y = shape.bounds.size().y;
    scale.z = shape.bounds.size().x;
    o->transform().setLocalScale(scale);
    shape.generatedSceneObject = o;
  }
}

// ---- collectibles ----

void CollectibleLevelGeneratorPlugin::handleScanningStep(LevelGeneratorContext& context) {
  if (sameColor(context.scanner->color(),
                context.levelGenerator->colorConfig->collectibleStackColor)) {
    collectibles.push_back(context.scanner->coord());
  }
}

void CollectibleLevelGeneratorPlugin::handleGeneratingStep(LevelGeneratorContext& context) {
  engine().logger().log("Generating collectibles: " + std::to_string(collectibles.size()));
  if (collectibles.empty()) return;
  if (!collectibleGeneratorTemplate)
    throw GenerationError("collectibleGeneratorTemplate is not set");
  const IntVec2 car = carOrigin(context);
  for (const IntVec2& c : collectibles) {
    // The pixel directly below must belong to a tagged shape, a platform or a spring. A stack at
    // (40, 12) looks at (40, 11); one painted with a gap beneath it fails the run.
    auto* ground = static_cast<ScannedShape*>(context.scanner->getTag(c.x, c.y - 1));
    if (!ground)
      throw GenerationError("Could not identify platform for a collectible at " + c.toString());
    // The stack stands on the platform's top, at its own pixel along the course. The
    // platform's bounds are car-relative once the platform plugin has generated.
    const float top = ground->generatedSceneObject ? ground->bounds.max().y
                                                   : ground->bounds.max().y - float(car.y);
    SceneObject* o =
        context.levelGenerator->InstantiateTemplate(*collectibleGeneratorTemplate, context, true);
    vec3 position(0.0f, top, float(c.x - car.x));
    quat rotation = collectibleGeneratorTemplate->transform().localRotation();
    context.levelGenerator->applyTransformer(position, rotation);
    o->transform().setLocalPosition(position);
    o->transform().setLocalRotation(rotation);
    instances.push_back(o);
  }
}

// ---- red obstacles ----

void RedObstacleLevelGeneratorPlugin::handleScanningStep(LevelGeneratorContext& context) {
  if (sameColor(context.scanner->color(), context.levelGenerator->colorConfig->redObstacleColor))
    takeShape(context, shapes, false, false);
}

void RedObstacleLevelGeneratorPlugin::handleGeneratingStep(LevelGeneratorContext& context) {
  engine().logger().log("Generating red obstacles: " + std::to_string(shapes.size()));
  if (shapes.empty()) return;
  const IntVec2 car = carOrigin(context);
  LevelGenerator& generator = *context.levelGenerator;
  TextureColorScanner& scanner = *context.scanner;
  for (ScannedShape& shape : shapes) {
    ScannedShape* right = nullptr;
    ScannedShape* ground = nullptr;
    // Looks one pixel to the right of and one below each obstacle pixel. The obstacle's own pixels
    // carry no tag, so its inner neighbours do not count. If several shapes touch it, the last one
    // met wins.
    for (const IntVec2& p : shape.points) {
      if (ScannedShape* s = generatedShapeAt(scanner, p.x + 1, p.y)) right = s;
      if (ScannedShape* s = generatedShapeAt(scanner, p.x, p.y - 1)) ground = s;
    }
    if (!ground) throw GenerationError("Cannot recognize red obstacle's ground");

    // Measured between pixel positions, not from shape.bounds: columns 10 to 12 give a width of 2
    // and a single column gives 0. The cases below depend on that zero.
    glm::ivec2 lo(shape.points[0].x, shape.points[0].y), hi = lo;
    for (const IntVec2& p : shape.points) {
      lo = glm::min(lo, glm::ivec2(p.x, p.y));
      hi = glm::max(hi, glm::ivec2(p.x, p.y));
    }
    const Bounds b = Bounds::fromMinMax(vec3(lo, 0), vec3(hi, 0));
    const float width = b.size().x, height = b.size().y;

    // A single column with a generated platform to its right becomes a board leaning against that
    // platform. Its size comes from the two platforms, not from the height of the painted column.
    if (right && width == 0.0f) {
      if (!leaningObstacleTemplate) throw GenerationError("leaningObstacleTemplate is not set");
      SceneObject* o = generator.InstantiateTemplate(*leaningObstacleTemplate, context, true);
      vec3 scale = o->transform().localScale();
      scale.z = 2.0f;
      const float top = right->bounds.max().y;
      const float left = right->bounds.min().x;
      const float groundTop = ground->bounds.max().y;
      const float pitch = glm::radians(o->transform().localEulerAngles().x);
      // Length of a tilted board that spans the height between the two tops. With tops at 7 and 3
      // and a pitch of 60 degrees it is 4 / 0.5 = 8. The template's pitch must stay clear of 90
      // degrees, where the cosine reaches zero.
      scale.y = (top - groundTop) / std::cos(pitch);
      o->transform().setLocalScale(scale);
      const quat r = o->transform().localRotation();
      // Offset from the object's origin to the middle of its upper edge on the low-z side, for a
      // unit box centred on the origin. Subtracting it below puts that edge at the platform's near
      // end, 0.1 under its top.
      const vec3 v = r * vec3(0.0f, scale.y * 0.5f, -scale.z * 0.5f);
      vec3 position(-v.x, top - v.y - 0.1f, left - v.z);
      quat rotation = r;
      generator.applyTransformer(position, rotation);
      o->transform().setLocalPosition(position);
      o->transform().setLocalRotation(rotation);
      continue;
    }
    engine().logger().log("Generating obstacle " + platform::boundsText(b));
    // These bounds are still in image coordinates, because moveToCar is not used on obstacles, so
    // the car is subtracted here.
    const float dy = b.center.y - float(car.y), dz = b.center.x - float(car.x);
    if (width > 0.0f) {
      if (!stairCylindersObstacelTemplate)
        throw GenerationError("stairCylindersObstacelTemplate is not set");
      SceneObject* o =
          generator.InstantiateTemplate(*stairCylindersObstacelTemplate, context, true);
      // The anchor is the lower right corner of the painted shape, half a pixel outside the last
      // pixel position. With columns 10 to 12, rows 4 to 6 and the car at (2, 1), dy is 4 and dz
      // is 9, which gives (0, 2.5, 10.5).
      o->transform().setLocalPosition(
          vec3(0.0f, dy - 0.5f - height * 0.5f, dz + width * 0.5f + 0.5f));
      vec3 scale = o->transform().localScale();
      // The extent counts steps between rows, so one is added to get the number of rows: rows 4 to
      // 6 give 3.
      scale.y = height + 1.0f;
      o->transform().setLocalScale(scale);
    } else if (height == 0.0f) {
      if (!cylinderObstacelTemplate) throw GenerationError("cylinderObstacelTemplate is not set");
      SceneObject* o = generator.InstantiateTemplate(*cylinderObstacelTemplate, context, true);
      // A single pixel: the origin goes half a unit below the pixel position. Pixel (20, 6) with
      // the car at (10, 2) gives (0, 3.5, 10).
      o->transform().setLocalPosition(vec3(0.0f, dy - 0.5f, dz));
    }
  }
}

}  // namespace game
