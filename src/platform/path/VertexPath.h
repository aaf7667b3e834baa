#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/path/BezierPath.h"

namespace platform {

// What a distance beyond either end of the path means: wrap round (Loop), bounce back and forth
// (Reverse) or hold the end point (Stop).
enum class EndOfPathInstruction { Loop, Reverse, Stop };

std::string_view toName(EndOfPathInstruction instruction);
std::optional<EndOfPathInstruction> endOfPathInstructionFromName(std::string_view name);

struct VertexPathSettings {
  float maxAngleError = 0.3f;  // degrees of turn between consecutive edges (at least 0.05)
  float minVertexDst = 0.0f;   // world units; vertices closer than this are merged
};

// A Bézier path sampled into a polyline in world space (the given transform applied), with a
// tangent and a normal per vertex. The normal lies to the path's right: in the XZ space it stays
// in the transform's horizontal plane; in XYZ it is carried along with as little twist as
// possible (a closed path spreads the remaining twist over its whole length).
// Distances are world units from the first vertex; times are fractions of the length.
class VertexPath {
 public:
  VertexPath(const BezierPath& path, const glm::mat4& localToWorld,
             VertexPathSettings settings = {});
  VertexPath(const BezierPath& path, glm::vec3 position, glm::quat rotation, glm::vec3 scale,
             VertexPathSettings settings = {});

  size_t numPoints() const { return points_.size(); }
  const std::vector<glm::vec3>& points() const { return points_; }
  const std::vector<glm::vec3>& tangents() const { return tangents_; }
  const std::vector<glm::vec3>& normals() const { return normals_; }
  const glm::vec3& point(size_t i) const { return points_.at(i); }
  const glm::vec3& tangent(size_t i) const { return tangents_.at(i); }
  const glm::vec3& normal(size_t i) const { return normals_.at(i); }
  float cumulativeLength(size_t i) const { return cumulative_.at(i); }
  float time(size_t i) const { return length_ > 0.0f ? cumulative_.at(i) / length_ : 0.0f; }
  bool isClosed() const { return closed_; }
  PathSpace space() const { return space_; }
  float length() const { return length_; }
  // World-space box around the vertices.
  glm::vec3 boundsMin() const { return min_; }
  glm::vec3 boundsMax() const { return max_; }
  Bounds bounds() const { return Bounds::fromMinMax(min_, max_); }

  glm::vec3 pointAtDistance(float distance,
                            EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  glm::vec3 pointAtTime(float t, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  // Unit tangent in the path's own direction (not flipped while a Reverse run goes back).
  glm::vec3 directionAtDistance(float distance,
                                EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  glm::vec3 directionAtTime(float t, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  glm::vec3 normalAtDistance(float distance,
                             EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  glm::vec3 normalAtTime(float t, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  // Looks along the direction with up = direction × normal (left-handed: +z forward, +x right).
  glm::quat rotationAtDistance(float distance,
                               EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  glm::quat rotationAtTime(float t, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;

  glm::vec3 closestPointOnPath(glm::vec3 worldPoint) const;
  float closestDistanceAlongPath(glm::vec3 worldPoint) const;
  float closestTimeOnPath(glm::vec3 worldPoint) const;

  // Maps any distance into [0, length] by the instruction.
  float wrapDistance(float distance, EndOfPathInstruction end) const;

 private:
  struct Location {
    size_t a = 0;
    size_t b = 0;
    float f = 0.0f;
  };
  struct Closest {
    glm::vec3 point{0.0f};
    float distance = 0.0f;
  };

  void build(const BezierPath& path, const glm::mat4& localToWorld, VertexPathSettings settings);
  void computeNormals(glm::vec3 up);
  Location locate(float distance, EndOfPathInstruction end) const;
  Closest closest(glm::vec3 worldPoint) const;
  size_t numEdges() const;

  std::vector<glm::vec3> points_;
  std::vector<glm::vec3> tangents_;
  std::vector<glm::vec3> normals_;
  std::vector<float> cumulative_;  // numPoints + 1 entries when closed (the last is the length)
  // Per edge, for closest-point queries: start, edge vector, 1 / squared length (0 if none).
  struct Edge {
    glm::vec3 start;
    glm::vec3 delta;
    float invLengthSq;
  };
  std::vector<Edge> edges_;
  float length_ = 0.0f;
  bool closed_ = false;
  PathSpace space_ = PathSpace::XYZ;
  glm::vec3 min_{0.0f};
  glm::vec3 max_{0.0f};
};

}  // namespace platform

MARIONETTE_ENUM(platform::EndOfPathInstruction, "Loop", "Reverse", "Stop");
