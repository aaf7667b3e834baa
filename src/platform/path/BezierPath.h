#pragma once

#include <array>
#include <cstddef>
#include <glm/glm.hpp>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/Reflect.h"

namespace platform {

// Where a path's points may lie: anywhere, or in its horizontal (local y = 0) plane.
enum class PathSpace { XYZ, XZ };

// Automatic places every control point from the anchors around it (moving an anchor reshapes its
// neighbourhood); Free keeps control points where they are put and drags them with their anchor.
enum class ControlMode { Automatic, Free };

std::string_view toName(PathSpace space);
std::optional<PathSpace> pathSpaceFromName(std::string_view name);
std::string_view toName(ControlMode mode);
std::optional<ControlMode> controlModeFromName(std::string_view name);

// A chain of cubic Bézier segments in the path's local space. Points are stored anchor, control,
// control, anchor, ...: anchors sit at indices divisible by 3. A closed path has one more segment
// that runs from the last anchor back to the first.
class BezierPath {
 public:
  // Two anchors one unit apart along +z.
  BezierPath();
  // Through the given anchors. Fewer than two anchors still make a valid (degenerate) path: the
  // missing ones repeat the last given point, or the origin.
  explicit BezierPath(std::span<const glm::vec3> anchors, bool closed = false,
                      PathSpace space = PathSpace::XYZ);
  // Raw points in the stored layout (see above), for loaders; Free control mode. An invalid
  // count falls back to treating every point as an anchor.
  static BezierPath fromPoints(std::vector<glm::vec3> points, bool closed, PathSpace space,
                               ControlMode mode);

  size_t numPoints() const { return points_.size(); }
  size_t numAnchors() const;
  size_t numSegments() const;
  const glm::vec3& point(size_t i) const { return points_.at(i); }
  const std::vector<glm::vec3>& points() const { return points_; }
  static bool isAnchor(size_t i) { return i % 3 == 0; }
  // The four points of segment i (start anchor, two controls, end anchor).
  std::array<glm::vec3, 4> segment(size_t i) const;

  // Moves one point. An anchor carries its control points with it in Free mode and reshapes its
  // neighbourhood in Automatic mode. Control points cannot be moved in Automatic mode: returns
  // false then, and for an index out of range.
  bool movePoint(size_t i, glm::vec3 position);
  // Appends an anchor after the last one (before the closing segment of a closed path).
  void addSegment(glm::vec3 anchor);

  bool isClosed() const { return closed_; }
  void setClosed(bool closed);
  PathSpace space() const { return space_; }
  // Switching to XZ flattens every point onto the plane.
  void setSpace(PathSpace space);
  ControlMode controlMode() const { return controlMode_; }
  void setControlMode(ControlMode mode);
  // How far automatic control points reach, as a fraction of the distance to the neighbour.
  float autoControlLength() const { return autoControlLength_; }
  void setAutoControlLength(float length);

  // Point and derivative of segment i at t in [0, 1], local space.
  glm::vec3 evaluate(size_t segmentIndex, float t) const;

 private:
  void autoSetAllControls();
  void flatten();
  glm::vec3 constrain(glm::vec3 p) const;

  std::vector<glm::vec3> points_;
  bool closed_ = false;
  PathSpace space_ = PathSpace::XYZ;
  ControlMode controlMode_ = ControlMode::Automatic;
  float autoControlLength_ = 0.3f;
};

}  // namespace platform

MARIONETTE_ENUM(platform::PathSpace, "XYZ", "XZ");
MARIONETTE_ENUM(platform::ControlMode, "Automatic", "Free");
