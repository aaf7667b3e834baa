#include "app/Thumbnail.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "authoring/PoseAuthoring.h"
#include "game/TransformUtils.h"
#include "guides/blendshape/BlendShapeGuideLine.h"
#include "platform/anim/Animator.h"
#include "platform/anim/LegacyAnimation.h"
#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/ragdoll/Puppet.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageData.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "progress/ActiveObjectConditionProgressProvider.h"
#include "progress/CrossLineProgressProvider.h"
#include "progress/ik/IKBoneOrientationCache.h"
#include "progress/ik/IKProgressProvider.h"

namespace fs = std::filesystem;

namespace app {

namespace {

constexpr int kRenderSize = 768;
constexpr int kThumbnailSize = 256;
constexpr int kSettleFrames = 90;

platform::FullBodyBipedIK* solverOf(game::IKBoneOrientationCache& cache) {
  cache.collectOrientations();
  if (cache.ik) return cache.ik.get();
  for (const auto& o : cache.orientations) {
    if (o && o->resolve() && o->ik) return o->ik.get();
  }
  return nullptr;
}

// The goal a player is asked for is the last pose the level measures, one per character: later
// stages start from the earlier ones, so the last cache of each solver is the finished pose.
std::vector<std::pair<platform::FullBodyBipedIK*, game::IKBoneOrientationCache*>> finalGoals(
    platform::SceneObject& level) {
  std::vector<std::pair<platform::FullBodyBipedIK*, game::IKBoneOrientationCache*>> goals;
  for (game::IKProgressProvider* p :
       level.getComponentsInChildren<game::IKProgressProvider>(true)) {
    // A later stage's provider has not started yet, so it has not looked for its cache either.
    game::IKBoneOrientationCache* cache = p->orientationCache.get();
    if (!cache)
      cache = game::TransformUtils::find<game::IKBoneOrientationCache>(&p->transform(), 5, true);
    platform::FullBodyBipedIK* ik = cache ? solverOf(*cache) : nullptr;
    if (!ik) continue;
    auto same =
        std::find_if(goals.begin(), goals.end(), [ik](const auto& g) { return g.first == ik; });
    if (same != goals.end())
      same->second = cache;
    else
      goals.emplace_back(ik, cache);
  }
  return goals;
}

void poseCharacter(platform::FullBodyBipedIK& ik, const game::IKBoneOrientationCache& goal) {
  std::vector<game::PoseEffectorTarget> targets;
  for (const auto& o : goal.orientations) {
    if (o) targets.push_back({o->type, o->transform().position(), o->transform().rotation()});
  }
  game::solveToTargets(ik, targets, false);
}

// The characters fill a small part of a square render: the picture is the square around whatever
// differs from the background (the corner colour), with a margin, box-averaged to `size`.
// A square of the render: centre and half its side, in pixels (bottom-left origin).
struct CropSquare {
  float cx = 0.0f, cy = 0.0f, half = 0.0f;
};

platform::ImageData cropToCharacters(const platform::ImageData& src, int size,
                                     std::optional<CropSquare> focus = std::nullopt) {
  const platform::vec4 bg = src.pixel(0, 0);
  int x0 = src.width, y0 = src.height, x1 = -1, y1 = -1;
  for (int y = 0; y < src.height; ++y) {
    for (int x = 0; x < src.width; ++x) {
      const platform::vec4 d = glm::abs(src.pixel(x, y) - bg);
      if (d.x + d.y + d.z < 0.12f) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  float cx = src.width * 0.5f, cy = src.height * 0.5f, half = src.width * 0.5f;
  if (focus) {
    cx = focus->cx, cy = focus->cy, half = focus->half;
  } else if (x1 >= x0) {
    cx = (x0 + x1 + 1) * 0.5f, cy = (y0 + y1 + 1) * 0.5f;
    half = std::max(x1 + 1 - x0, y1 + 1 - y0) * 0.56f;
  }
  platform::ImageData out(size, size, 4);
  const float step = 2.0f * half / float(size);
  const int taps = std::max(1, int(std::ceil(step)));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      platform::vec4 sum(0.0f);
      for (int ty = 0; ty < taps; ++ty) {
        for (int tx = 0; tx < taps; ++tx) {
          const int sx = int(cx - half + (x + (tx + 0.5f) / taps) * step);
          const int sy = int(cy - half + (y + (ty + 0.5f) / taps) * step);
          const bool inside = sx >= 0 && sy >= 0 && sx < src.width && sy < src.height;
          sum += inside ? src.pixel(sx, sy) : bg;
        }
      }
      platform::vec4 c = sum / float(taps * taps);
      c.w = 1.0f;
      out.setPixel(x, y, c);
    }
  }
  return out;
}

// Shapes that change the face rather than the body: a goal made of them is shown as a close-up.
bool isFaceShape(const std::string& name) { return name != "belly" && name != "armsMuscle"; }

using GoalShapes = std::vector<std::pair<platform::SkinnedMeshRenderer*, std::vector<float>>>;

// A face goal is too small to read in a picture of the whole scene: the square around the head of
// the nearest character wearing goal face shapes, or nothing when no such head is on screen.
std::optional<CropSquare> faceCrop(platform::Engine& engine, const GoalShapes& goalShapes) {
  platform::Camera* camera = platform::Camera::main(engine);
  if (!camera) return std::nullopt;
  std::optional<CropSquare> best;
  for (const auto& [mesh, weights] : goalShapes) {
    bool face = false, body = false;
    for (std::size_t i = 0; i < weights.size(); ++i) {
      if (weights[i] == 0.0f) continue;
      (isFaceShape(mesh->getBlendShapeName(int(i))) ? face : body) = true;
    }
    platform::Transform* root = mesh->rootBone.get();
    platform::Transform* head = root ? root->findDescendant("mixamorig:Head") : nullptr;
    if (!face || body || !head) continue;
    // The head bone sits at the base of the skull; the face is a little above it.
    const platform::vec3 centre = head->position() + platform::vec3(0.0f, 0.09f, 0.0f);
    const platform::vec3 c = camera->worldToScreenPoint(centre);
    const platform::vec3 top =
        camera->worldToScreenPoint(centre + platform::vec3(0.0f, 0.2f, 0.0f));
    const float half = glm::distance(platform::vec2(c), platform::vec2(top));
    if (c.z <= 0.0f || half < 8.0f) continue;
    if (!best || half > best->half) best = CropSquare{c.x, c.y, half};
  }
  return best;
}

bool renderOne(const std::string& assetDir, const std::string& levelFile,
               const std::string& outFile) {
  HostConfig hc;
  hc.assetDir = assetDir;
  hc.consoleLog = false;
  hc.mode = HostMode::Offscreen;
  hc.surfaceWidth = kRenderSize;
  hc.surfaceHeight = kRenderSize;
  hc.presentFrames = false;
  // The level refers to its own picture: a new level's template only loads once the file exists.
  std::error_code ec;
  fs::create_directories(fs::path(outFile).parent_path(), ec);
  if (!fs::exists(outFile)) platform::savePng(platform::ImageData(1, 1, 4, 255), outFile);
  GameHost host(hc);
  platform::SceneObject* proto = host.assets().loadTemplate(levelFile);
  if (!proto) {
    for (const auto& e : host.assets().validate(levelFile)) std::fprintf(stderr, "%s\n", e.c_str());
    return false;
  }
  platform::SceneObject* level = host.engine().instantiate(*proto);
  if (!level) return false;
  // A face or body level's goal is the shapes its meshes carry in the file: the guide lines read
  // them on the first frame and clear them, so they are put back for the picture.
  GoalShapes goalShapes;
  for (auto* mesh : level->getComponentsInChildren<platform::SkinnedMeshRenderer>(true)) {
    std::vector<float> weights(std::size_t(std::max(0, mesh->blendShapeCount())));
    for (std::size_t i = 0; i < weights.size(); ++i) weights[i] = mesh->getBlendShapeWeight(int(i));
    goalShapes.emplace_back(mesh, std::move(weights));
  }
  host.step();
  const auto goals = finalGoals(*level);
  const bool faceGoal = !level->getComponentsInChildren<game::BlendShapeGuideLine>(true).empty();
  // A level won by crossing a line or by clearing things away shows its stage as it opens, less
  // what the goal takes away.
  bool sceneGoal = !level->getComponentsInChildren<game::CrossLineProgressProvider>(true).empty();
  for (auto* gone :
       level->getComponentsInChildren<game::ActiveObjectConditionProgressProvider>(true)) {
    if (!gone->reverse) continue;
    sceneGoal = true;
    if (gone->obj) gone->obj->setActive(false);
    for (auto& o : gone->additionalObjects)
      if (o) o->setActive(false);
  }
  if (goals.empty() && !faceGoal && !sceneGoal) {
    std::fprintf(stderr, "%s: no goal pose to show\n", levelFile.c_str());
    return false;
  }
  for (auto* line : level->getComponentsInChildren<game::BlendShapeGuideLine>(true))
    line->setEnabled(false);
  // Guide lines are drawn for the player's drag, not part of the goal.
  for (auto* drawn : level->getComponentsInChildren<platform::LineRenderer>(true)) {
    drawn->sceneObject().setActive(false);
  }
  // Nor are the level's own screens (a story level's shop).
  for (auto* canvas : level->getComponentsInChildren<platform::Canvas>(true)) {
    canvas->sceneObject().setActive(false);
  }
  for (auto& [mesh, weights] : goalShapes) {
    for (std::size_t i = 0; i < weights.size(); ++i) mesh->setBlendShapeWeight(int(i), weights[i]);
  }
  // The pose must hold while the camera settles: nothing else may write the bones.
  for (auto* a : level->getComponentsInChildren<platform::Animator>(true)) a->setEnabled(false);
  for (auto* a : level->getComponentsInChildren<platform::LegacyAnimation>(true))
    a->setEnabled(false);
  // A puppet puts back the pose it read before each frame's solve: it would undo the goal.
  for (auto* puppet : level->getComponentsInChildren<platform::Puppet>(true))
    puppet->setEnabled(false);
  for (const auto& [ik, cache] : goals) poseCharacter(*ik, *cache);
  for (auto* ik : level->getComponentsInChildren<platform::FullBodyBipedIK>(true))
    ik->setEnabled(false);
  for (int i = 0; i < kSettleFrames; ++i) host.step();
  if (!host.render()) return false;
  platform::ImageData shot = host.render()->readScreen(4);
  const std::optional<CropSquare> face =
      faceGoal && goals.empty() ? faceCrop(host.engine(), goalShapes) : std::nullopt;
  return platform::savePng(cropToCharacters(shot, kThumbnailSize, face), outFile);
}

}  // namespace

std::string thumbnailPathFor(const std::string& levelFile) {
  return "sprites/thumbnails/" + fs::path(levelFile).stem().string() + ".png";
}

int runThumbnailCommand(const std::vector<std::string>& files, const std::string& assetDir) {
  std::vector<std::string> levels = files;
  if (levels.size() == 1 && levels[0] == "--all") {
    levels.clear();
    for (const auto& e : fs::directory_iterator(fs::path(assetDir) / "templates/levels")) {
      if (e.path().extension() == ".json")
        levels.push_back("templates/levels/" + e.path().filename().string());
    }
    std::sort(levels.begin(), levels.end());
  }
  if (levels.empty()) {
    std::fprintf(stderr, "usage: marionette author thumbnail (LEVEL_FILE... | --all)\n");
    return 2;
  }
  int failed = 0;
  for (const std::string& f : levels) {
    const std::string out = thumbnailPathFor(f);
    bool ok = false;
    const fs::path outPath = fs::path(assetDir) / out;
    const bool existed = fs::exists(outPath);
    try {
      ok = renderOne(assetDir, f, outPath.string());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", f.c_str(), e.what());
    }
    // The stand-in picture written so the template could load must not outlive a failed render.
    std::error_code ec;
    if (!ok && !existed) fs::remove(outPath, ec);
    if (ok) {
      std::printf("%s: goal pose written to %s\n", f.c_str(), out.c_str());
    } else {
      std::fprintf(stderr, "%s: no thumbnail written\n", f.c_str());
      ++failed;
    }
  }
  return failed ? 1 : 0;
}

}  // namespace app
