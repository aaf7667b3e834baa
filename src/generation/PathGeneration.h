#pragma once
// Objects on paths: snapping marked objects onto the nearest path (an authoring action), a grid of
// template instances, and run-time followers that keep a target on a path or move it along one.

#include <vector>

#include "game/Generator.h"
#include "platform/path/PathComponent.h"
#include "platform/path/VertexPath.h"

namespace game {

class SnapToPathGenerator;

struct PathOrientation {
  const platform::VertexPath* path = nullptr;
  platform::vec3 position{0.0f};  // the closest point, height included
  platform::vec3 normal{0.0f};
  platform::quat rotation{1, 0, 0, 0};  // the path's heading, yaw only
  float forwardPathDistance = 0.0f;
  float sidePathDistance = 0.0f;
};

class PathSnappable : public platform::Component {
  MARIONETTE_COMPONENT(PathSnappable, platform::Component)
 public:
  bool enableSnapping = true;
  virtual void snapToPath(SnapToPathGenerator& generator, const PathOrientation& orientation);
  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("enableSnapping", enableSnapping);
  }
};

class SnapToPathGenerator : public Generator {
  MARIONETTE_COMPONENT(SnapToPathGenerator, Generator)
 public:
  float sidePathDistanceSnappingThreshold = 0.0f;
  float positionRandomVariance = 0.0f;
  float rotationRandomVariance = 0.0f;  // degrees
  bool snapPosition = true;
  bool snapRotation = true;

  void generate() override;
  // Switches every path to `space`; returns the spaces they had, in order.
  static std::vector<platform::PathSpace> setPathMode(
      const std::vector<platform::PathComponent*>& paths, platform::PathSpace space);
  static PathOrientation getClosestPathOrientation(
      const std::vector<const platform::VertexPath*>& paths, platform::vec3 point);
  static PathOrientation getPathOrientation(const platform::VertexPath& path, platform::vec3 point);

  void visitFields(platform::FieldVisitor& v) override;
};

class GenerateInGrid : public Generator {
  MARIONETTE_COMPONENT(GenerateInGrid, Generator)
 public:
  platform::Ref<platform::SceneObject> tmpl;
  platform::vec3 count{0.0f};
  platform::vec3 itemSize{1.0f};
  void generate() override;
  // Removes the instances the last run placed.
  void clearGenerated() override;
  void visitFields(platform::FieldVisitor& v) override {
    Generator::visitFields(v);
    v("template", tmpl);
    v("count", count);
    v("itemSize", itemSize);
  }
};

// Placing templates along a path every `gap` units has no behaviour yet: generating makes nothing.
class GenerateAlongPath : public Generator {
  MARIONETTE_COMPONENT(GenerateAlongPath, Generator)
 public:
  platform::Ref<platform::SceneObject> tmpl;
  float gap = 1.0f;
  void generate() override {}
  void visitFields(platform::FieldVisitor& v) override {
    Generator::visitFields(v);
    v("template", tmpl);
    v("gap", gap);
  }
};

// Keeps a target on the closest point of a path, moving at most a set speed when smooth.
class SnapToClosestPathPoint : public platform::Component {
  MARIONETTE_COMPONENT(SnapToClosestPathPoint, platform::Component)
 public:
  platform::Ref<platform::Transform> targetToSnap;
  platform::Ref<platform::PathComponent> pathCreator;
  bool smooth = true;
  float maxDistanceMovedPerSecond = 1.0f;
  bool snapImmediatelyWhenEnabled = false;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
  void update() override;
  // Moves the target towards `goal`, by at most the speed limit when smooth.
  void moveTowards(platform::vec3 goal);
  const platform::VertexPath* path_ = nullptr;
};

class MoveConstantlyAlongPath : public SnapToClosestPathPoint {
  MARIONETTE_COMPONENT(MoveConstantlyAlongPath, SnapToClosestPathPoint)
 public:
  float movementDelta = 1.0f;
  float distance = 0.0f;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
  void update() override;
};

}  // namespace game
