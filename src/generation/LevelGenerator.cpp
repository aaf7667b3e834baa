/*
 * Runs course images through plugins, one image per layer, and maps course coordinates onto a
 * straight or curved path. tryGenerate wraps run, which loads and checks an image, builds its
 * scanner and context, lets the layer's plugins scan it, then lets them generate, before going on
 * to the next image. Objects made through InstantiateTemplate are recorded in created_, so a
 * GenerationError thrown at any layer undoes the whole run. The path transformer treats z as
 * distance along the path and builds its sampled path on first use.
 */
#include "generation/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/assets/AssetDatabase.h"

MARIONETTE_REGISTER_COMPONENT(game::LevelGeneratorColorConfig)
MARIONETTE_REGISTER_COMPONENT(game::OrientationTransformer)
MARIONETTE_REGISTER_COMPONENT(game::IdentitiyOrientationTransformer)
MARIONETTE_REGISTER_COMPONENT(game::PathOrientationTransformer)
MARIONETTE_REGISTER_COMPONENT(game::LevelGeneratorPlugin)
MARIONETTE_REGISTER_COMPONENT(game::LevelGenerator)

namespace game {

using platform::quat;
using platform::vec3;

// The course lies in the y-z plane: pixel x becomes z, pixel y becomes y, both counted from the
// car's pixel. With the car at (10, 4), pixel (13, 6) lands at (0, 2, 3).
vec3 coursePosition(IntVec2 pixel, IntVec2 car) {
  return {0.0f, float(pixel.y - car.y), float(pixel.x - car.x)};
}

// Compares alpha too. The tolerance is far below one 8-bit step (1/255, about 0.0039), so two
// different 8-bit colours never count as the same.
bool sameColor(platform::Color a, platform::Color b) {
  return glm::all(glm::lessThan(glm::abs(a - b), platform::Color(1e-4f)));
}

// Ignores alpha and allows each channel to be off by less than 0.1: 25 steps of 255 (0.098) still
// match, 26 (0.102) do not.
bool closeColor(platform::Color a, platform::Color b) {
  return std::abs(a.x - b.x) < 0.1f && std::abs(a.y - b.y) < 0.1f && std::abs(a.z - b.z) < 0.1f;
}

// ---- colour configuration ----

std::vector<platform::Color> LevelGeneratorColorConfig::allColors() const {
  // run() accepts only pixels close to a colour in this list, so a new configuration colour has to
  // be added here as well as in visitFields.
  std::vector<platform::Color> all = groundPlatforms;
  all.insert(all.end(),
             {crumblingColor, finishRampColor, carColor, aiControlGuideColor, collectibleStackColor,
              redObstacleColor, stairsColor, dominosColor, greenSpringPlatformColor,
              blueBalancePlatformColor, fanColor, bridgeColor, ringColor});
  return all;
}

void LevelGeneratorColorConfig::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("groundPlatforms", groundPlatforms);
  v("crumblingColor", crumblingColor);
  v("finishRampColor", finishRampColor);
  v("carColor", carColor);
  v("aiControlGuideColor", aiControlGuideColor);
  v("collectibleStackColor", collectibleStackColor);
  v("redObstacleColor", redObstacleColor);
  v("stairsColor", stairsColor);
  v("dominosColor", dominosColor);
  v("greenSpringPlatformColor", greenSpringPlatformColor);
  v("blueBalancePlatformColor", blueBalancePlatformColor);
  v("fanColor", fanColor);
  v("bridgeColor", bridgeColor);
  v("ringColor", ringColor);
}

// ---- orientation transformers ----

bool IdentitiyOrientationTransformer::isWithinAffinity(vec3 p) {
  // Only the sideways distance counts; height and distance along the course are ignored.
  return std::abs(p.x - transform().position().x) < 2.0f;
}

// Built once and cached: after the first call neither pathCreator nor normalOffset is read here
// again. Throws GenerationError without a path, which tryGenerate turns into a failed run.
const platform::VertexPath& PathOrientationTransformer::path() {
  if (path_) return *path_;
  if (!pathCreator) throw GenerationError("PathOrientationTransformer has no path");
  const platform::VertexPath& source = pathCreator->path();
  if (normalOffset == 0.0f) {
    path_ = std::make_unique<platform::VertexPath>(source);
    return *path_;
  }
  std::vector<vec3> moved;
  moved.reserve(source.numPoints());
  for (size_t i = 0; i < source.numPoints(); ++i)
    moved.push_back(source.point(i) + source.normal(i) * normalOffset);
  const platform::BezierPath parallel(moved, false, platform::PathSpace::XYZ);
  // The moved points are world positions; sampled relative to our transform they would move
  // again, so the parallel path is sampled in world space.
  path_ =
      std::make_unique<platform::VertexPath>(parallel, glm::mat4(1.0f), pathCreator->settings());
  return *path_;
}

namespace {
// Shared by every lookup by distance below, so position, direction, normal and rotation follow the
// same rule beyond the end of the path.
constexpr auto STOP = platform::EndOfPathInstruction::Stop;
}

// Takes z as distance along the path and adds x and y along the world axes, not the path's own. If
// the path is at (10, 0, 4) after 5 units, (1, 2, 5) becomes (11, 2, 4). A negative z lies before
// the start and is a plain offset from the first point.
vec3 PathOrientationTransformer::transformPosition(vec3 p) {
  if (p.z < 0.0f) return p + path().point(0);
  const vec3 q = path().pointAtDistance(p.z, STOP);
  return {p.x + q.x, p.y + q.y, q.z};
}
// Before the start the course runs straight along +z, matching the plain offset in
// transformPosition.
vec3 PathOrientationTransformer::getTangent(vec3 p) {
  return p.z < 0.0f ? vec3(0, 0, 1) : path().directionAtDistance(p.z, STOP);
}
vec3 PathOrientationTransformer::getNormal(vec3 p) {
  return p.z < 0.0f ? vec3(1, 0, 0) : path().normalAtDistance(p.z, STOP);
}
// Read right to left: r is applied first, then a quarter turn about z, then the path's rotation at
// that distance. Before the start r is returned unchanged, without the quarter turn.
quat PathOrientationTransformer::transformRotation(vec3 p, quat r) {
  if (p.z < 0.0f) return r;
  return path().rotationAtDistance(p.z, STOP) * glm::angleAxis(glm::radians(90.0f), vec3(0, 0, 1)) *
         r;
}
// Here p is a position in the path's own space, not a course position whose z is a distance as in
// transformPosition.
float PathOrientationTransformer::getDistance(vec3 p) { return path().closestDistanceAlongPath(p); }
vec3 PathOrientationTransformer::getNormalAtDistance(float d) {
  return path().normalAtDistance(d, STOP);
}
vec3 PathOrientationTransformer::getTangentAtDistance(float d) {
  return path().directionAtDistance(d, STOP);
}
vec3 PathOrientationTransformer::getPositionAtDistance(float d) {
  return path().pointAtDistance(d, STOP);
}
// Within 2 units of the nearest path point seen from above; height is ignored. Comparing squares
// (4 = 2 * 2) avoids a square root.
bool PathOrientationTransformer::isWithinAffinity(vec3 p) {
  const vec3 q = path().pointAtDistance(getDistance(p), STOP);
  const float dx = q.x - p.x, dz = q.z - p.z;
  return dx * dx + dz * dz < 4.0f;
}

// ---- shapes ----

ScannedShape::ScannedShape(std::vector<IntVec2> pts, platform::Color c)
    : points(std::move(pts)), color(c) {
  // Without points the bounds keep their initial value.
  if (points.empty()) return;
  // Starts from the first point, not from zero, so the box does not stretch to the origin.
  vec3 lo(float(points[0].x), float(points[0].y), 0.0f), hi = lo;
  for (const IntVec2& p : points) {
    lo = glm::min(lo, vec3(float(p.x), float(p.y), 0.0f));
    hi = glm::max(hi, vec3(float(p.x), float(p.y), 0.0f));
  }
  bounds = platform::Bounds::fromMinMax(lo, hi);
  // Extents are half sizes: a single pixel at (3, 5) has zero extents before this and afterwards
  // spans 2.5 to 3.5 by 4.5 to 5.5.
  bounds.extents += vec3(0.5f);  // each pixel is a whole cell
}

// ---- the generator ----

void LevelGenerator::visitFields(platform::FieldVisitor& v) {
  Generator::visitFields(v);
  v("textures", textures);
  v("plugins", plugins);
  v("generatedObjectTag", generatedObjectTag);
  v("colorConfig", colorConfig);
  v("orientationTransformer", orientationTransformer);
}

// Returns a four-channel image, or nullopt with the reason in error. A null db is reported like a
// missing file.
std::optional<platform::ImageData> LevelGenerator::loadColorImage(platform::AssetDatabase* db,
                                                                  const std::string& path,
                                                                  std::string& error) {
  const auto bytes = db ? db->readBytes(path) : std::nullopt;
  if (!bytes) {
    error = path + ": no such colour image inside the assets folder";
    return std::nullopt;
  }
  static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 24 bytes cover the signature (8), the chunk length and type (4 + 4), and the width and height
  // (4 + 4), so the reads at 16 and 20 stay in range.
  if (bytes->size() < 24 || !std::equal(SIGNATURE, SIGNATURE + 8, bytes->begin())) {
    error = path + ": not a PNG image";
    return std::nullopt;
  }
  // The size is in the header chunk: refuse a huge image before decoding it.
  auto be32 = [&](size_t at) {
    // PNG stores numbers with the highest byte first: 00 00 01 2C is 300. Each byte is widened to
    // unsigned before the shift, because a top byte of 0x80 or more would not fit in a signed int.
    return (uint32_t((*bytes)[at]) << 24) | (uint32_t((*bytes)[at + 1]) << 16) |
           (uint32_t((*bytes)[at + 2]) << 8) | uint32_t((*bytes)[at + 3]);
  };
  const uint32_t w = be32(16), h = be32(20);
  // Compared as unsigned, so a size of 2^31 or more is refused instead of turning negative.
  if (w > uint32_t(MAX_TEXTURE_SIZE) || h > uint32_t(MAX_TEXTURE_SIZE)) {
    error = path + ": the image is " + std::to_string(w) + " x " + std::to_string(h) +
            ", larger than " + std::to_string(MAX_TEXTURE_SIZE) + " x " +
            std::to_string(MAX_TEXTURE_SIZE);
    return std::nullopt;
  }
  auto image = platform::decodeImage(bytes->data(), bytes->size(), 4);
  if (!image || image->empty()) {
    error = path + ": not a readable PNG image";
    return std::nullopt;
  }
  return image;
}

platform::SceneObject* instantiateGenerated(const platform::SceneObject& tmpl,
                                            platform::SceneObject& parent, const std::string& tag) {
  platform::Engine& engine = parent.engine();
  platform::SceneObject* o = engine.instantiate(tmpl, &parent);
  if (auto* db = engine.service<platform::AssetDatabase>()) {
    const std::string path = db->templatePath(&tmpl);
    if (!path.empty()) o->setSourceTemplate(path);
  }
  if (!tag.empty()) o->setTag(tag);
  return o;
}

void destroyGenerated(platform::SceneObject& parent, const std::string& tag) {
  // Goes backwards so that removing a child does not shift the ones still to be visited. Only
  // direct children are looked at.
  for (size_t i = parent.childCount(); i-- > 0;) {
    platform::SceneObject* c = parent.child(i);
    if (c->tag() == tag) parent.engine().destroyImmediately(c);
  }
}

platform::SceneObject* LevelGenerator::InstantiateTemplate(const platform::SceneObject& tmpl,
                                                           LevelGeneratorContext&, bool shouldTag) {
  platform::SceneObject* o =
      instantiateGenerated(tmpl, sceneObject(), shouldTag ? generatedObjectTag : "");
  // created_ is set while tryGenerate is running; recording the object there is what allows a
  // failed run to remove it.
  if (created_) created_->push_back(o);
  return o;
}

void LevelGenerator::applyTransformer(vec3& position, quat& rotation) {
  if (!orientationTransformer) return;
  // Rotation goes first because it needs the course position, whose z is the distance along the
  // path; the next line overwrites that position.
  rotation = orientationTransformer->transformRotation(position, rotation);
  position = orientationTransformer->transformPosition(position);
}

void LevelGenerator::clearGenerated() { destroyGenerated(sceneObject(), generatedObjectTag); }

// Drops the result; a failed run shows only in the log.
void LevelGenerator::generate() { tryGenerate(); }

bool LevelGenerator::tryGenerate() {
  std::vector<platform::SceneObject*> created;
  created_ = &created;
  try {
    run(created);
  } catch (const GenerationError& e) {
    // Newest first, so an object goes before the ones that were made earlier.
    for (auto it = created.rbegin(); it != created.rend(); ++it) engine().destroyImmediately(*it);
    created_ = nullptr;
    engine().logger().error(std::string("LevelGenerator: ") + e.what());
    return false;
  }
  created_ = nullptr;
  return true;
}

namespace {

std::string hexColor(const uint8_t* p) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", p[0], p[1], p[2]);
  return text;
}

bool knownColor(const uint8_t* p, const std::vector<platform::Color>& known) {
  const platform::Color c = platform::Color(p[0], p[1], p[2], 255) / 255.0f;
  return std::any_of(known.begin(), known.end(),
                     [&](const platform::Color& k) { return closeColor(c, k); });
}

}  // namespace

// Reports every failure by throwing. Earlier layers may already have generated objects by then,
// and tryGenerate removes them.
void LevelGenerator::run(std::vector<platform::SceneObject*>&) {
  if (!colorConfig) throw GenerationError("no colour configuration (colorConfig) is set");
  if (textures.empty()) throw GenerationError("no colour image (textures) is listed");
  auto* db = engine().service<platform::AssetDatabase>();
  const std::vector<platform::Color> known = colorConfig->allColors();

  std::vector<LevelGeneratorPlugin*> all;
  for (const auto& p : plugins)
    if (p) {
      // Every listed plugin is reset once per run, even one whose textureLayer matches no image;
      // empty entries are skipped.
      p->resetRun();
      all.push_back(p.get());
    }

  std::vector<platform::ImageData> images;
  images.reserve(textures.size());  // scanners keep references into it
  std::vector<std::unique_ptr<TextureColorScanner>> scanners;
  // Contexts live until the run ends, since each one points to the previous layer's context and to
  // its own scanner.
  std::vector<std::unique_ptr<LevelGeneratorContext>> contexts;
  for (size_t layer = 0; layer < textures.size(); ++layer) {
    const std::string& file = textures[layer];
    std::string error;
    auto image = loadColorImage(db, file, error);
    if (!image) throw GenerationError(error);
    // The whole image is checked before its plugins run. x starts at 1 because column 0 holds the
    // palette, and fully transparent pixels may have any colour.
    for (int y = 0; y < image->height; ++y)
      for (int x = 1; x < image->width; ++x) {
        const uint8_t* p = image->at(x, y);
        if (p[3] != 0 && !knownColor(p, known))
          throw GenerationError(file + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") has the colour " + hexColor(p) +
                                ", which the colour configuration does not know");
      }
    images.push_back(std::move(*image));
    scanners.push_back(TextureColorScanner::create(images.back()));

    auto context = std::make_unique<LevelGeneratorContext>();
    context->previousLayerContext = contexts.empty() ? nullptr : contexts.back().get();
    context->levelGenerator = this;
    context->scanner = scanners.back().get();
    context->textureName = file;
    for (LevelGeneratorPlugin* p : all)
      if (p->textureLayer == int(layer)) context->plugins.push_back(p);
    // Stable, so plugins of equal priority keep their order in the plugins list.
    std::stable_sort(context->plugins.begin(), context->plugins.end(),
                     [](auto* a, auto* b) { return a->priorityOrder < b->priorityOrder; });
    contexts.push_back(std::move(context));
    LevelGeneratorContext& ctx = *contexts.back();

    // Remembers which plugin is at work, so that the error below can name it; null until the first
    // one is called.
    LevelGeneratorPlugin* current = nullptr;
    try {
      // Each scanning step visits all the layer's plugins in priority order, and generating starts
      // only when the scan is complete.
      while (ctx.scanner->next())
        for (LevelGeneratorPlugin* p : ctx.plugins) {
          current = p;
          p->handleScanningStep(ctx);
        }
      // Sorts a copy, leaving ctx.plugins in priority order; equal ranks fall back to that order.
      // With priorities A 1, B 2 and ranks A 5, B 0, scanning runs A, B and generating runs B, A.
      std::vector<LevelGeneratorPlugin*> order = ctx.plugins;
      std::stable_sort(order.begin(), order.end(),
                       [](auto* a, auto* b) { return a->generatingRank() < b->generatingRank(); });
      for (LevelGeneratorPlugin* p : order) {
        current = p;
        p->handleGeneratingStep(ctx);
      }
    } catch (const GenerationError& e) {
      throw GenerationError(file + ": " + (current ? current->typeName() : "") + ": " + e.what());
    }
  }
}

}  // namespace game
