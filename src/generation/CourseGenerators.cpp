/*
 * Builds random course layouts, reads layouts back from pictures, and drives the course pieces at
 * run time. PlatformRandomGenerator works on lists of coloured boxes, first ground, then floating
 * platforms, then markers and collectibles; only at the end do boxes become scene objects and, if
 * a file is named, a PNG. CollectibleRandomGenerator goes the other way: it scans a picture into
 * shapes and links platforms by the same reach rule, isAccessible. The remaining components fade
 * platforms, set layers, dress roads and report a wall's top.
 */
#include "generation/CourseGenerators.h"

#include <algorithm>
#include <cmath>

#include "generation/PrimitiveShape.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

MARIONETTE_REGISTER_COMPONENT(game::PlatformRandomGenerator)
MARIONETTE_REGISTER_COMPONENT(game::CollectibleRandomGenerator)
MARIONETTE_REGISTER_COMPONENT(game::Platform)
MARIONETTE_REGISTER_COMPONENT(game::BouncyObstacle)
MARIONETTE_REGISTER_COMPONENT(game::Wall)
MARIONETTE_REGISTER_COMPONENT(game::PlatformSteps)

namespace game {

using platform::Bounds;
using platform::vec2;
using platform::vec3;

namespace {

// Bounds takes half the size: centre x 10 and width 7 give 6.5 to 13.5.
Bounds rect(vec3 center, vec3 size) { return Bounds{center, size * 0.5f}; }
vec2 xs(const Bounds& b) { return {b.min().x, b.max().x}; }
vec2 ys(const Bounds& b) { return {b.min().y, b.max().y}; }
// All three tests are needed. For (0, 10) and (2, 5) neither the crossing test nor the distance
// test is true; only the inside test catches it.
bool close(vec2 a, vec2 b, float d) {
  return isOneLineIntersectingAnother(a, b) || isOneLineInsideOfAnother(a, b) ||
         isOneLineCloseToAnotherByDistance(a, b, d);
}

}  // namespace

// An interval is (min, max). This is true when an end of `a` lies strictly within `b`, so
// intervals that merely touch, such as (0, 5) and (5, 9), do not count, and neither does an `a`
// that encloses `b`.
bool isOneLineIntersectingAnother(vec2 a, vec2 b) {
  return (a.x > b.x && a.x < b.y) || (a.y < b.y && a.y > b.x);
}
// Works in both directions and includes the ends, so equal intervals count as inside each other.
bool isOneLineInsideOfAnother(vec2 a, vec2 b) {
  return (a.x <= b.x && a.y >= b.y) || (b.x <= a.x && b.y >= a.y);
}
// Measures the gap from whichever side `a` lies on, limit included: (0, 5) and (8, 12) are 3
// apart, so a distance of 3 is close and 2 is not.
bool isOneLineCloseToAnotherByDistance(vec2 a, vec2 b, float distance) {
  if (a.x >= b.y && a.y >= b.y) return a.x - b.y <= distance;
  if (a.x <= b.y && a.y <= b.y) return b.x - a.y <= distance;
  return false;
}

// ---- PlatformRandomGenerator ----

void PlatformRandomGenerator::visitFields(platform::FieldVisitor& v) {
  Generator::visitFields(v);
  v("colorConfig", colorConfig);
  v("cubeTemplate", cubeTemplate);
  v("widthRange", widthRange);
  v("heightRange", heightRange);
  v("yDeltaBetweenPlatformsRange", yDeltaBetweenPlatformsRange);
  v("xDeltaBetweenPlatformsRange", xDeltaBetweenPlatformsRange);
  v("minDeltaBetweenPlatforms", minDeltaBetweenPlatforms);
  v("accessibleUnitsCount", accessibleUnitsCount);
  v("maxAccessibleDeltaY", maxAccessibleDeltaY);
  v("xDeltaBetweenGroundPlatformsRange", xDeltaBetweenGroundPlatformsRange);
  v("numberOfGroundLevelChanges", numberOfGroundLevelChanges);
  v("elevationChangeRange", elevationChangeRange);
  v("distanceBetweenCollectiblesRange", distanceBetweenCollectiblesRange);
  v("maxStepStreakCount", maxStepStreakCount);
  v("textureFileName", textureFileName);
}

// The box is centred on the origin; callers move it to its place afterwards. Its depth is fixed at
// 3.
GeneratedPlatform PlatformRandomGenerator::generatedPlatform(IntVec2 range, platform::Color color) {
  const int w = makeOdd(draw(range));
  const int h = draw(heightRange);
  return {rect(vec3(0.0f), vec3(float(w), float(h), 3.0f)), color, nullptr};
}

// Tells whether `to` can be reached from `from`, going right only. A lower target needs no more
// than a left edge over 5 units further on, whatever the gap. A level or higher one must also keep
// the rise within maxRise, gap plus rise under `units`, and leave a run-up that grows with the
// rise. From left 0, right 20, top 3 to left 22, top 5: rise 2, gap 2, and 22 > 0 + 6 + 5, so it
// passes with 10 units and maxRise 3.
bool PlatformRandomGenerator::isAccessible(const GeneratedPlatform& from,
                                           const GeneratedPlatform& to, int units, int maxRise) {
  if (to.left() <= from.left() + 5.0f) return false;
  if (to.top() < from.top()) return true;
  const float rise = to.top() - from.top();
  // The gap is zero when the target starts above `from`, never negative.
  const float gap = to.left() - std::min(from.right(), to.left());
  return rise <= float(maxRise) && gap + rise < float(units) &&
         to.left() > from.left() + 3.0f * std::floor(rise) + 5.0f;
}

bool PlatformRandomGenerator::isAccessibleFromAnyOtherPlatform(
    GeneratedPlatform& p, const GeneratedPlatformList& others) {
  for (const GeneratedPlatform& o : others)
    if (isAccessible(o, p, accessibleUnitsCount, maxAccessibleDeltaY)) {
      // The first match in list order is kept, not the nearest. The pointer leads into `others`,
      // so that list has to stay alive with its elements in place for as long as the link is read.
      p.accessibleFrom = &o;
      return true;
    }
  return false;
}

// Both axes must be close at once: a platform straight above another is fine if the vertical gap
// is large enough.
bool PlatformRandomGenerator::tooClose(const Bounds& a, const Bounds& b) const {
  return close(xs(a), xs(b), float(minDeltaBetweenPlatforms.x)) &&
         close(ys(a), ys(b), float(minDeltaBetweenPlatforms.y));
}

bool PlatformRandomGenerator::tooCloseToOtherPlatforms(const Bounds& bounds,
                                                       const GeneratedPlatformList& others) const {
  return std::any_of(others.begin(), others.end(),
                     [&](const GeneratedPlatform& o) { return tooClose(bounds, o.bounds); });
}

// Only x is compared, so the edge of a platform far above or below the point counts too.
bool PlatformRandomGenerator::tooCloseToHorizontalEdgeOfPlatform(
    vec2 point, const GeneratedPlatformList& platforms, float threshold) {
  return std::any_of(platforms.begin(), platforms.end(), [&](const GeneratedPlatform& p) {
    return std::abs(point.x - p.left()) < threshold || std::abs(point.x - p.right()) < threshold;
  });
}

// Reports the first problem it finds. The generation steps rely on it: an empty ground palette
// would mean a division by zero when a block's colour is picked.
bool PlatformRandomGenerator::checkRanges() {
  std::string problem;
  if (!colorConfig || colorConfig->groundPlatforms.empty())
    problem = "needs a colour configuration with at least one ground colour";
  else if (distanceBetweenCollectiblesRange.x < 1)
    // The coin spacing is a step along each block: a step of 0 would never reach the end.
    problem = "distanceBetweenCollectiblesRange " + distanceBetweenCollectiblesRange.toString() +
              " can give a spacing of 0 or less";
  else if (xDeltaBetweenGroundPlatformsRange.x < 1 || widthRange.x < 1)
    problem = "platform widths must be at least 1";
  if (problem.empty()) return true;
  engine().logger().error("PlatformRandomGenerator on " + sceneObject().name() + ": " + problem +
                          "; nothing generated");
  return false;
}

void PlatformRandomGenerator::generateGroundPlatforms(GeneratedPlatformList& platforms,
                                                      GeneratedPlatformList& guides) {
  const LevelGeneratorColorConfig& colors = *colorConfig;
  for (int i = 0; i < numberOfGroundLevelChanges; ++i) {
    GeneratedPlatform block =
        generatedPlatform(xDeltaBetweenGroundPlatformsRange,
                          colors.groundPlatforms[size_t(i) % colors.groundPlatforms.size()]);
    if (!platforms.empty()) {
      const GeneratedPlatform& previous = platforms.back();
      const int t = int(std::floor(previous.top()));
      // The new height is drawn around the previous block's top but never from below 1: top 5 with
      // a change of -3 to 4 draws between 2 and 9 before makeOdd.
      const int h = makeOdd(engine().random().range(std::max(1, t + elevationChangeRange.x),
                                                    t + elevationChangeRange.y));
      const float w = block.bounds.size().x;
      // The block is set against the previous one and stands on y = 0. With the previous right
      // edge at 3.5 and a width of 7, the centre is 7 and the left edge 3.5 again. The ceil keeps
      // centres on whole units.
      block.bounds = rect(vec3(std::ceil(previous.right() + w / 2.0f), float(h) / 2.0f, 0.0f),
                          vec3(w, float(h), 3.0f));
    }
    platforms.push_back(block);
  }
  // A copy, because floating platforms and markers are appended to `platforms` below while later
  // loops still need ground neighbours side by side.
  const GeneratedPlatformList ground = platforms;
  auto guide = [&](float centerX, float baseTop, float rise) {
    // A guide grows with the rise it helps over: rise 4 gives a width of 11 and a height of 8,
    // reaching from the lower top to 4 above the higher one. The height stops at 20.
    const float d = rise * 1.5f + 5.0f;
    guides.push_back(
        {rect(vec3(centerX, baseTop + rise, 0.0f), vec3(d, std::min(20.0f, rise * 2.0f), 3.0f)),
         colors.aiControlGuideColor, nullptr});
  };
  for (size_t i = 1; i < ground.size(); ++i) {
    const float rise = ground[i].top() - ground[i - 1].top();
    // Centred half its own width to the left of the higher block, so the guide ends exactly at the
    // step.
    if (rise > 0.0f)
      guide(ground[i].left() - (rise * 1.5f + 5.0f) / 2.0f, ground[i - 1].top(), rise);
  }
  // Must run before the next loop, which reads the accessibleFrom links it sets, and before the
  // markers are added, which would otherwise count as platforms to land on or keep away from.
  generateFloatingPlatforms(platforms);
  for (const GeneratedPlatform& q : platforms) {
    if (!q.accessibleFrom) continue;
    const GeneratedPlatform& r = *q.accessibleFrom;
    const float rise = q.top() - r.top();
    if (rise <= 0.0f) continue;
    const float d = rise * 1.5f + 5.0f;
    // Takes the further left of two places: ending at the target, or a quarter width past the
    // lower platform's edge. With rise 4, target left 30 and lower right 20, that is min(24.5,
    // 22.75) = 22.75.
    guide(std::min(q.left() - d / 2.0f, r.right() + d / 4.0f), r.top(), rise);
  }
  auto marker = [&](float x, float y, platform::Color c) {
    platforms.push_back({rect(vec3(x, y, 0.0f), vec3(1.0f, 1.0f, 3.0f)), c, nullptr});
  };
  // Each step up in the ground gets a marker at its foot, one unit above the lower top.
  for (size_t i = 1; i < ground.size(); ++i)
    if (ground[i].top() > ground[i - 1].top())
      marker(std::floor(ground[i - 1].right()), std::floor(ground[i - 1].top()) + 1.0f,
             colors.redObstacleColor);
  // front and back below need at least one block.
  if (ground.empty()) return;
  marker(std::floor(ground.front().left()) + 3.0f, std::floor(ground.front().top()) + 1.0f,
         colors.carColor);
  marker(std::floor(ground.back().right()) - 3.0f, std::floor(ground.back().top()) + 1.0f,
         colors.finishRampColor);
}

void PlatformRandomGenerator::generateFloatingPlatforms(GeneratedPlatformList& platforms) {
  const GeneratedPlatformList ground = platforms;
  if (ground.empty()) return;
  Bounds all = ground.front().bounds;
  for (const GeneratedPlatform& g : ground) all.encapsulate(g.bounds);
  const float maxX = std::floor(all.max().x);
  // Beyond this x a chain starts over from the left, leaving the last 20 units without new starts.
  const float limit = maxX - 20.0f;
  float x = 0.0f;
  int streak = 0, placed = 0;
  const GeneratedPlatform* previous = nullptr;
  const platform::Color color = colorConfig->groundPlatforms[0];
  // Two limits end the search: ten platforms placed or a hundred attempts. Each attempt draws up
  // to five candidates, so ranges that never fit still finish.
  for (int attempt = 0; attempt < 100 && placed < 10; ++attempt) {
    bool chain = true;
    float start = x;
    if (x > limit) {
      start = 0.0f;
      chain = false;
    }
    // Too long a chain goes back to the ground but carries on from the same x. With a maximum of
    // 2, three platforms are placed before the fourth attempt starts afresh.
    if (streak > maxStepStreakCount) {
      chain = false;
      streak = 0;
    }
    const GeneratedPlatform* base = chain ? previous : nullptr;
    bool accepted = false;
    for (int tries = 0; tries < 5 && !accepted; ++tries) {
      const int dx = draw(xDeltaBetweenPlatformsRange), dy = draw(yDeltaBetweenPlatformsRange);
      engine().logger().log("Attempting " + std::to_string(dx) + ", " + std::to_string(dy));
      GeneratedPlatform p = generatedPlatform(widthRange, color);
      const vec3 size = p.bounds.size();
      vec3 center(0.0f);
      // In a chain dx is the gap between edges and dy the rise from the previous top. From the
      // ground dx is counted from `start` to the centre, and dy from the first block found under
      // the span.
      if (base) {
        center = vec3(base->right() + float(dx) + size.x / 2.0f, std::ceil(base->top()) + float(dy),
                      0.0f);
      } else {
        center.x = start + float(dx);
        const vec2 px(center.x - size.x / 2.0f, center.x + size.x / 2.0f);
        for (const GeneratedPlatform& g : ground)
          if (isOneLineIntersectingAnother(px, xs(g.bounds)) ||
              isOneLineInsideOfAnother(px, xs(g.bounds))) {
            center.y = std::ceil(g.top()) + float(dy);
            break;
          }
      }
      p.bounds.center = center;
      // isAccessibleFromAnyOtherPlatform also fills p.accessibleFrom, so it must run before p is
      // copied into the list.
      if (!tooCloseToOtherPlatforms(p.bounds, platforms) &&
          isAccessibleFromAnyOtherPlatform(p, platforms) && p.right() < maxX) {
        platforms.push_back(p);
        previous = &platforms.back();
        ++placed;
        ++streak;
        x = std::floor(previous->right());
        accepted = true;
      }
    }
    if (!accepted) {
      // After five failures the search moves on 10 units. `previous` falls back to the base of
      // this attempt, which is null if it started from the ground, so the next one does too.
      x = start + 10.0f;
      previous = base;
    }
  }
}

void PlatformRandomGenerator::generateCollectibles(const GeneratedPlatformList& platforms,
                                                   GeneratedPlatformList& collectibles) {
  for (const GeneratedPlatform& p : platforms) {
    bool ground = false;
    // Platforms are told from markers by colour alone. Floating ones use the first ground colour
    // and so get collectibles as well.
    for (const platform::Color& g : colorConfig->groundPlatforms) ground |= sameColor(g, p.color);
    if (!ground) continue;
    // checkRanges made every step at least 1, so this ends.
    for (int s = draw(distanceBetweenCollectiblesRange); float(s) < p.bounds.size().x;
         s += draw(distanceBetweenCollectiblesRange)) {
      const vec2 point(std::floor(p.left()) + float(s), std::floor(p.top()) + 1.0f);
      // Keeps points at least 3 units from platform edges. On a lone block from 0 to 7 with a
      // spacing of 2, the points 2 and 6 are dropped and 4 stays.
      if (tooCloseToHorizontalEdgeOfPlatform(point, platforms, 3.0f)) continue;
      collectibles.push_back({rect(vec3(point, 0.0f), vec3(0.5f, 0.5f, 3.0f)),
                              colorConfig->collectibleStackColor, nullptr});
    }
  }
}

platform::ImageData PlatformRandomGenerator::layoutImage(const GeneratedPlatformList& platforms) {
  if (platforms.empty()) return {};
  Bounds all = platforms.front().bounds;
  for (const GeneratedPlatform& p : platforms) all.encapsulate(p.bounds);
  const int x0 = int(std::lround(all.min().x)), y0 = int(std::lround(all.min().y));
  // The extra column on the left holds the palette, so boxes are drawn one pixel further right:
  // bounds from 0 to 30 give a width of 31.
  const int w = int(std::lround(all.max().x)) - x0 + 1, h = int(std::lround(all.max().y)) - y0;
  platform::ImageData image(w, std::max(h, 1), 4, 0);
  std::vector<platform::Color> palette;
  for (const GeneratedPlatform& p : platforms) {
    if (std::none_of(palette.begin(), palette.end(),
                     [&](auto& c) { return sameColor(c, p.color); }))
      palette.push_back(p.color);
    const int xa = int(std::lround(p.bounds.min().x)) - x0 + 1,
              xb = int(std::lround(p.bounds.max().x)) - x0 + 1;
    const int ya = int(std::lround(p.bounds.min().y)) - y0,
              yb = int(std::lround(p.bounds.max().y)) - y0;
    // A box that rounds to nothing still gets one pixel. Later boxes paint over earlier ones, so
    // list order decides what shows.
    for (int y = std::max(ya, 0); y < std::min(std::max(yb, ya + 1), image.height); ++y)
      for (int x = std::max(xa, 1); x < std::min(std::max(xb, xa + 1), image.width); ++x)
        image.setPixel(x, y, platform::Color(glm::vec3(p.color), 1.0f));
  }
  // Colours go up the first column in order of first use; those beyond the image's height are left
  // out.
  for (size_t i = 0; i < palette.size() && int(i) < image.height; ++i)
    image.setPixel(0, int(i), platform::Color(glm::vec3(palette[i]), 1.0f));
  return image;
}

void PlatformRandomGenerator::clearGenerated() {
  destroyGenerated(sceneObject(), "PlatformRandomGenerator");
}

void PlatformRandomGenerator::generate() {
  if (!checkRanges()) return;
  GeneratedPlatformList platforms, guides;
  generateGroundPlatforms(platforms, guides);
  // The scene and the picture differ on purpose from here: collectibles go only into `display`,
  // guides only into `platforms`, and only after the cubes are made.
  GeneratedPlatformList display = platforms;
  generateCollectibles(platforms, display);
  if (cubeTemplate) {
    for (const GeneratedPlatform& p : display) {
      platform::SceneObject* cube =
          instantiateGenerated(*cubeTemplate, sceneObject(), "PlatformRandomGenerator");
      // Position and scale come straight from the box, which fits a template one unit in size.
      cube->transform().setLocalPosition(p.bounds.center);
      cube->transform().setLocalScale(p.bounds.size());
      if (auto* shape = cube->getComponent<PrimitiveShape>())
        shape->color = p.color;
      else if (auto* r = cube->getComponent<platform::MeshRenderer>(); r && r->sharedMaterial())
        r->sharedMaterial()->setColor(p.color);
    }
  }
  platforms.insert(platforms.end(), guides.begin(), guides.end());
  if (textureFileName.empty()) return;
  auto* db = engine().service<platform::AssetDatabase>();
  const platform::ImageData image = layoutImage(platforms);
  if (!db || !platform::savePng(image, db->fullPath(textureFileName)))
    engine().logger().error("PlatformRandomGenerator: cannot write " + textureFileName);
}

// ---- CollectibleRandomGenerator ----

void CollectibleRandomGenerator::visitFields(platform::FieldVisitor& v) {
  Generator::visitFields(v);
  v("texture", texture);
  v("platformColors", platformColors);
  v("accessibleUnitsCount", accessibleUnitsCount);
  v("maxAccessibleDeltaY", maxAccessibleDeltaY);
}

void CollectibleRandomGenerator::generate() {
  // Nodes hold pointers into `shapes`, so both lists are emptied together.
  shapes.clear();
  nodes.clear();
  std::string error;
  auto image =
      LevelGenerator::loadColorImage(engine().service<platform::AssetDatabase>(), texture, error);
  if (!image) {
    engine().logger().error("CollectibleRandomGenerator: " + error);
    return;
  }
  TextureColorScanner scanner(*image);
  while (scanner.next()) {
    std::vector<IntVec2> points;
    scanner.fill(points);
    shapes.emplace_back(std::move(points), scanner.color());
    // Pixels are tagged with the address of the stored shape, so the shape goes into the list
    // first and must not move afterwards.
    for (const IntVec2& p : shapes.back().points) scanner.tag(p.x, p.y, &shapes.back());
  }
  for (const ScannedShape& s : shapes)
    if (std::any_of(platformColors.begin(), platformColors.end(),
                    [&](auto& c) { return sameColor(c, s.color); }))
      nodes.push_back({&s, {}, {}});
  auto asPlatform = [](const ScannedShape& s) {
    return GeneratedPlatform{s.bounds, s.color, nullptr};
  };
  // Links hold node addresses, so this starts only when all nodes exist. Each ordered pair is
  // tested, since reach is one-way: isAccessible wants the target further right.
  for (PlatformNode& n : nodes)
    for (PlatformNode& m : nodes)
      if (&n != &m &&
          PlatformRandomGenerator::isAccessible(asPlatform(*n.it), asPlatform(*m.it),
                                                accessibleUnitsCount, maxAccessibleDeltaY))
        n.to.push_back(&m);
}

// ---- Platform ----

void Platform::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("defaultLayer", defaultLayer);
  v("invisibleToCarLayer", invisibleToCarLayer);
  v("shouldBeFadedOut", shouldBeFadedOut);
  v("roadMaterial", roadMaterial);
  v("undersideMaterial", undersideMaterial);
  v("groundMaterial", groundMaterial);
  v("height", height);
  v("lastUpdatedHeight", lastUpdatedHeight);
  v("lastUpdatedPosition", lastUpdatedPosition);
}

void Platform::start() {
  defaultLayer = std::max(engine().layerFromName("Default"), 0);
  const int invisible = engine().layerFromName("InvisibleToCar");
  // If the layer does not exist, the default one is used and fading changes only the look.
  invisibleToCarLayer = invisible >= 0 ? invisible : defaultLayer;
}

void Platform::setShaders(const char* shader) {
  for (auto* r : sceneObject().getComponentsInChildren<platform::MeshRenderer>(true))
    for (const auto& m : r->sharedMaterials())
      if (m) m->setShader(shader);
}

// Walks the tree with its own stack, so depth does not use up the call stack. The root is
// included, as are inactive children.
void setLayerRecursively(platform::SceneObject& root, int layer) {
  std::vector<platform::SceneObject*> stack{&root};
  while (!stack.empty()) {
    platform::SceneObject* o = stack.back();
    stack.pop_back();
    o->setLayer(layer);
    for (size_t i = 0; i < o->childCount(); ++i) stack.push_back(o->child(i));
  }
}

void PlatformSteps::movePathPoint(platform::PathComponent& path, size_t index, vec3 by) {
  const auto& points = path.bezierPath().points();
  // Moves by an offset from the current place, so two calls add up. An index past the end is
  // ignored.
  if (index < points.size()) path.movePathPoint(index, points[index] + by);
}

void BouncyObstacle::start() {
  const int layer = engine().layerFromName("BouncyObstacle");
  if (layer < 0) {
    engine().logger().warning("BouncyObstacle on " + sceneObject().name() +
                              ": no layer named \"BouncyObstacle\"");
    return;
  }
  setLayerRecursively(sceneObject(), layer);
}

platform::Sequence Platform::fadeTo(float alpha, const char* shaderAfter, float shaderDelay) {
  // Starting alphas are taken once, so each frame blends from a fixed value. A material shared by
  // two renderers is listed twice with the same start and simply gets the same colour twice.
  std::vector<std::pair<std::shared_ptr<platform::Material>, float>> from;
  for (auto* r : sceneObject().getComponentsInChildren<platform::MeshRenderer>(true))
    for (const auto& m : r->sharedMaterials())
      if (m) from.emplace_back(m, m->color().w);
  float t = 0.0f;
  while (t < FADE_SECONDS) {
    co_await platform::nextFrame();
    // The cap makes the last frame land exactly on the target: from 1 to 0.2 the halfway value is
    // 0.6 and the end is 0.2, however long the frame took.
    t = std::min(t + engine().time().deltaTime, FADE_SECONDS);
    for (auto& [m, a0] : from) {
      platform::Color c = m->color();
      c.w = a0 + (alpha - a0) * (t / FADE_SECONDS);
      m->setColor(c);
    }
  }
  if (!shaderAfter) co_return;
  // shaderDelay counts from the start of the fade, so only the remainder is waited for here.
  co_await platform::seconds(shaderDelay - FADE_SECONDS);
  setShaders(shaderAfter);
}

void Platform::fadeOut() {
  if (shouldBeFadedOut) return;
  shouldBeFadedOut = true;
  fade_.stop();  // a fade-in still running must not switch the shader back later
  // The shader changes before the fade because the opaque one would not show a falling alpha.
  setShaders("Legacy Shaders/Transparent/Diffuse");
  // Colliders are on the objects of the platform's tree; their layer is the objects' layer.
  setLayerRecursively(sceneObject(), invisibleToCarLayer);
  fade_ = startSequence(fadeTo(FADED_ALPHA, nullptr, 0.0f));
}

void Platform::fadeIn() {
  if (!shouldBeFadedOut) return;
  shouldBeFadedOut = false;
  // Stops a running fade-out so that two sequences do not write the same alpha; the new fade then
  // starts from whatever alpha was reached.
  fade_.stop();
  setLayerRecursively(sceneObject(), defaultLayer);
  // The opaque shader returns only after the fade, or the platform would jump to solid at once.
  fade_ = startSequence(fadeTo(1.0f, "Legacy Shaders/Diffuse", 1.0f));
}

void PlatformSteps::dressRoads() {
  std::vector<PathHolder*> roads;
  std::vector<std::pair<platform::SceneObject*, int>> open{{&sceneObject(), 0}};
  while (!open.empty()) {
    auto [o, depth] = open.back();
    open.pop_back();
    for (PathHolder* h : o->getComponents<PathHolder>()) roads.push_back(h);
    // Looks at this object, its children and its grandchildren, no deeper. The roads are gathered
    // first so that components are added only after the walk.
    if (depth < 2)
      for (size_t i = 0; i < o->childCount(); ++i) open.emplace_back(o->child(i), depth + 1);
  }
  for (PathHolder* road : roads) {
    // A road with its own surface keeps it.
    if (!road->surface) road->surface = surfaceDefinition;
    auto* renderer = road->sceneObject().getComponent<platform::MeshRenderer>();
    if (!renderer) renderer = road->sceneObject().addComponent<platform::MeshRenderer>();
    // The road mesh's parts in order: top, underside, sides.
    if (roadMaterial || undersideMaterial)
      renderer->setSharedMaterials({roadMaterial, undersideMaterial, undersideMaterial});
    // Comes last, once surface and materials are in place.
    road->rebuildRoad();
  }
}

void Wall::start() {
  std::vector<platform::Collider*> found =
      sceneObject().getComponentsInChildren<platform::Collider>(true);
  // Only the first collider found is kept; with none, the reference stays empty.
  collider.reset(found.empty() ? nullptr : found.front());
}

float Wall::getTopY() {
  // Without a collider, or before start has run, the object's own height serves as the top.
  if (const platform::Collider* c = collider.get()) return c->bounds().max().y;
  return transform().position().y;
}

}  // namespace game
