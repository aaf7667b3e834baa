/*
 * Places objects on paths, fills a grid with template instances, and drives targets along paths
 * frame by frame. SnapToPathGenerator gathers the paths and the PathSnappables under one level
 * object, works out a PathOrientation on the path closest to each snappable, and passes it to
 * snapToPath(), which reads the generator's settings back to decide what to change and how far to
 * scatter it. The two followers share moveTowards() and the path_ pointer fetched in onEnable(),
 * and differ in how they choose the goal. Without a path or a target their update() does nothing.
 */
#include "generation/PathGeneration.h"

#include <cmath>
#include <limits>

#include "game/Level.h"
#include "generation/LevelGenerator.h"

MARIONETTE_REGISTER_COMPONENT(game::PathSnappable)
MARIONETTE_REGISTER_COMPONENT(game::SnapToPathGenerator)
MARIONETTE_REGISTER_COMPONENT(game::GenerateInGrid)
MARIONETTE_REGISTER_COMPONENT(game::GenerateAlongPath)
MARIONETTE_REGISTER_COMPONENT(game::SnapToClosestPathPoint)
MARIONETTE_REGISTER_COMPONENT(game::MoveConstantlyAlongPath)

namespace game {

using platform::quat;
using platform::vec3;

namespace {

// The start object plus five levels below it; a path or snappable nested deeper is not found.
constexpr int SEARCH_DEPTH = 5;

// Components of type T on `root` and up to `depth` levels below it.
template <class T>
void collect(platform::SceneObject& root, int depth, std::vector<T*>& out) {
  for (T* c : root.getComponents<T>()) out.push_back(c);
  if (depth == 0) return;
  for (size_t i = 0; i < root.childCount(); ++i) collect(*root.child(i), depth - 1, out);
}

}  // namespace

void PathSnappable::snapToPath(SnapToPathGenerator& generator, const PathOrientation& o) {
  if (!enableSnapping) return;
  platform::Random& random = engine().random();
  // The draw is a signed share of the variance: -0.5 with a variance of 2 shifts the object one
  // unit against the path's normal.
  if (generator.snapPosition)
    transform().setPosition(o.position + o.normal * random.range(-1.0f, 1.0f) *
                                             generator.positionRandomVariance);
  if (generator.snapRotation) {
    const float degrees = random.range(-1.0f, 1.0f) * generator.rotationRandomVariance;
    transform().setRotation(o.rotation * glm::angleAxis(glm::radians(degrees), vec3(0, 1, 0)));
  }
}

void SnapToPathGenerator::visitFields(platform::FieldVisitor& v) {
  Generator::visitFields(v);
  v("sidePathDistanceSnappingThreshold", sidePathDistanceSnappingThreshold);
  v("positionRandomVariance", positionRandomVariance);
  v("rotationRandomVariance", rotationRandomVariance);
  v("snapPosition", snapPosition);
  v("snapRotation", snapRotation);
}

std::vector<platform::PathSpace> SnapToPathGenerator::setPathMode(
    const std::vector<platform::PathComponent*>& paths, platform::PathSpace space) {
  std::vector<platform::PathSpace> before;
  for (platform::PathComponent* p : paths) {
    // Read before setSpace() replaces it. Each entry has the index of its path, which generate()
    // relies on when it puts the spaces back.
    before.push_back(p->bezierPath().space());
    p->setSpace(space);
  }
  return before;
}

PathOrientation SnapToPathGenerator::getPathOrientation(const platform::VertexPath& path,
                                                        vec3 point) {
  constexpr auto STOP = platform::EndOfPathInstruction::Stop;
  PathOrientation o;
  o.path = &path;
  const float d = path.closestDistanceAlongPath(point);
  o.position = path.pointAtDistance(d, STOP);
  o.normal = path.normalAtDistance(d, STOP);
  const vec3 forward = path.directionAtDistance(d, STOP);
  // Measured from +z towards +x: forward (0, 0, 1) gives 0 degrees and (1, 0, 0) gives 90. The y
  // part is left out, so a climbing path turns an object but does not tilt it.
  const float yaw = std::atan2(forward.x, forward.z);  // about y, +z forward (left-handed)
  o.rotation = glm::angleAxis(yaw, vec3(0, 1, 0));
  o.forwardPathDistance = d;
  // A 3D length, so height above or below the path counts as well as the sideways offset.
  o.sidePathDistance = glm::length(point - o.position);
  return o;
}

PathOrientation SnapToPathGenerator::getClosestPathOrientation(
    const std::vector<const platform::VertexPath*>& paths, vec3 point) {
  const platform::VertexPath* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const platform::VertexPath* p : paths) {
    const float d = glm::length(p->closestPointOnPath(point) - point);
    // The strict comparison keeps the earlier path when two are equally close.
    if (d < bestDistance) {
      bestDistance = d;
      best = p;
    }
  }
  // With no paths the result has a null path and a zero position; generate() checks for an empty
  // list first, so it does not snap objects to the origin.
  return best ? getPathOrientation(*best, point) : PathOrientation{};
}

void SnapToPathGenerator::generate() {
  platform::SceneObject* level = &sceneObject();
  if (auto* l = sceneObject().getComponentInParent<Level>())
    level = &l->sceneObject();
  else
    while (level->parent()) level = level->parent();
  std::vector<platform::PathComponent*> paths;
  collect(*level, SEARCH_DEPTH, paths);
  // Snapping works on the paths in 3D; afterwards each path gets back the space it had. Forcing
  // them all onto the horizontal plane would flatten a path that climbs, and the snapped objects
  // with it.
  const std::vector<platform::PathSpace> spaces = setPathMode(paths, platform::PathSpace::XYZ);
  auto restore = [&] {
    for (size_t i = 0; i < paths.size(); ++i) paths[i]->setSpace(spaces[i]);
  };
  // Both ways out restore the spaces, so an exception from an overridden snapToPath() does not
  // leave the paths switched to XYZ.
  try {
    std::vector<const platform::VertexPath*> vertexPaths;
    for (platform::PathComponent* p : paths) vertexPaths.push_back(&p->path());
    std::vector<PathSnappable*> snappables;
    collect(*level, SEARCH_DEPTH, snappables);
    if (!vertexPaths.empty())
      for (PathSnappable* s : snappables) {
        // The search starts at the parent, so an object does not count as nested in itself. One
        // below another PathSnappable is skipped because it is carried along by that ancestor, and
        // snapping both would break up their arrangement.
        const platform::SceneObject* up = s->sceneObject().parent();
        bool nested = false;
        for (; up && !nested; up = up->parent())
          nested = up->getComponent<PathSnappable>() != nullptr;
        if (nested) continue;
        const PathOrientation o = getClosestPathOrientation(vertexPaths, s->transform().position());
        // Objects nearer than the threshold stay where they are: with 2, one at 1.5 is left alone
        // and one at 2 is snapped. At the default 0 this test lets all distances through.
        if (o.sidePathDistance >= sidePathDistanceSnappingThreshold) s->snapToPath(*this, o);
      }
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void GenerateInGrid::generate() {
  if (!tmpl || count.x <= 0.0f) return;
  const vec3 size = itemSize;
  for (int ix = 0; float(ix) < count.x; ++ix)
    for (int iy = 0; float(iy) < count.y; ++iy)
      for (int iz = 0; float(iz) < count.z; ++iz) {
        platform::SceneObject* o = instantiateGenerated(*tmpl, sceneObject(), "GenerateInGrid");
        o->transform().setRotation(quat(1, 0, 0, 0));
        // Subtracting half the span centres a grid of whole counts on this object: count 3 and
        // size 2 give 0, 2, 4 minus 2, so -2, 0 and 2.
        o->transform().setLocalPosition(vec3(float(ix), float(iy), float(iz)) * size -
                                        (count * size - size) / 2.0f);
      }
}

// Must pass the same name as generate(), since that is what ties the instances to this generator.
void GenerateInGrid::clearGenerated() { destroyGenerated(sceneObject(), "GenerateInGrid"); }

void SnapToClosestPathPoint::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("targetToSnap", targetToSnap);
  v("pathCreator", pathCreator);
  v("smooth", smooth);
  v("maxDistanceMovedPerSecond", maxDistanceMovedPerSecond);
  v("snapImmediatelyWhenEnabled", snapImmediatelyWhenEnabled);
}

void SnapToClosestPathPoint::onEnable() {
  path_ = pathCreator ? &pathCreator->path() : nullptr;
  if (path_ && targetToSnap && snapImmediatelyWhenEnabled)
    targetToSnap->setPosition(path_->closestPointOnPath(targetToSnap->position()));
}

void SnapToClosestPathPoint::moveTowards(vec3 goal) {
  vec3 d = goal - targetToSnap->position();
  const float limit = maxDistanceMovedPerSecond * engine().time().deltaTime;
  // The limit is per second, scaled to the frame: 1 unit at a deltaTime of 0.02 allows 0.02. A
  // shorter remaining way is taken whole, so the target lands on the goal without overshooting,
  // and a zero vector is not normalized while the limit is zero or more.
  if (smooth && glm::length(d) > limit) d = glm::normalize(d) * limit;
  targetToSnap->setPosition(targetToSnap->position() + d);
}

void SnapToClosestPathPoint::update() {
  if (!path_ || !targetToSnap) return;
  moveTowards(path_->closestPointOnPath(targetToSnap->position()));
}

void MoveConstantlyAlongPath::visitFields(platform::FieldVisitor& v) {
  SnapToClosestPathPoint::visitFields(v);
  v("movementDelta", movementDelta);
  v("distance", distance);
}

void MoveConstantlyAlongPath::onEnable() { path_ = pathCreator ? &pathCreator->path() : nullptr; }

void MoveConstantlyAlongPath::update() {
  if (!path_ || !targetToSnap) return;
  // A fixed step per frame, scaled only by the time scale.
  distance += movementDelta * engine().time().timeScale;
  // The distance keeps growing and Loop wraps it here. It advances even when the smooth limit
  // holds the target back, so the target can trail behind this point.
  moveTowards(path_->pointAtDistance(distance, platform::EndOfPathInstruction::Loop));
}

}  // namespace game
