#pragma once

#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/path/BezierPath.h"
#include "platform/path/VertexPath.h"

namespace platform {

// A Bézier path placed by its scene object's transform, and its sampled vertex path in world
// space. The vertex path is re-sampled on demand whenever the path or the transform has changed
// since the last sampling, so reading it is cheap when nothing moves.
class PathComponent : public Component {
  MARIONETTE_COMPONENT(PathComponent, Component)

 public:
  PathComponent();

  const BezierPath& bezierPath();
  void setBezierPath(const BezierPath& path);
  // Moves one Bézier point (see BezierPath::movePoint); false when refused.
  bool movePathPoint(size_t index, glm::vec3 localPosition);
  void setSpace(PathSpace space);

  // World-space samples of the current path under the current transform.
  const VertexPath& path();
  VertexPathSettings settings() const { return {maxAngleError_, minVertexDst_}; }
  void setSettings(VertexPathSettings settings);

  void visitFields(FieldVisitor& v) override;

 protected:
  void awake() override;

 private:
  // The fields below are what files hold; the Bézier path is rebuilt from them when they change.
  struct Snapshot {
    std::vector<glm::vec3> points;
    bool closed = false;
    PathSpace space = PathSpace::XYZ;
    ControlMode controlMode = ControlMode::Automatic;
    float autoControlLength = 0.3f;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot fields() const;
  void store(const BezierPath& p);

  std::vector<glm::vec3> points_;
  bool closed_ = false;
  PathSpace space_ = PathSpace::XYZ;
  ControlMode controlMode_ = ControlMode::Automatic;
  float autoControlLength_ = 0.3f;
  float maxAngleError_ = 0.3f;
  float minVertexDst_ = 0.0f;

  BezierPath bezier_;
  std::optional<Snapshot> builtFrom_;
  std::optional<VertexPath> vertex_;
  glm::mat4 sampledWith_{0.0f};
  VertexPathSettings sampledSettings_{};
  bool bezierChanged_ = true;
};

}  // namespace platform
