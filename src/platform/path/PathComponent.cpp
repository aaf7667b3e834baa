/*
 * Keeps three layers in step: the plain fields that visitFields() exposes, the Bézier path built
 * from them, and the world-space samples of that path. Edits take a copy of bezierPath(), change
 * it and pass it to store(), which writes all fields back and raises bezierChanged_. path() pulls
 * the chain through on demand.
 */
#include "platform/path/PathComponent.h"

#include "platform/core/Transform.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(PathComponent);

PathComponent::PathComponent() { store(BezierPath()); }

void PathComponent::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("points", points_);
  v("closed", closed_);
  v("space", space_);
  v("controlMode", controlMode_);
  v("autoControlLength", autoControlLength_);
  v("maxAngleError", maxAngleError_);
  v("minVertexDst", minVertexDst_);
}

void PathComponent::awake() { path(); }

PathComponent::Snapshot PathComponent::fields() const {
  return {points_, closed_, space_, controlMode_, autoControlLength_};
}

void PathComponent::store(const BezierPath& p) {
  bezier_ = p;
  points_ = p.points();
  closed_ = p.isClosed();
  space_ = p.space();
  controlMode_ = p.controlMode();
  autoControlLength_ = p.autoControlLength();
  // Taken after the fields are written, so the next bezierPath() compares equal and skips the
  // rebuild.
  builtFrom_ = fields();
  bezierChanged_ = true;
}

const BezierPath& PathComponent::bezierPath() {
  // Fields written by a loader or a clone since the last build: rebuild from them.
  if (!builtFrom_ || !(*builtFrom_ == fields())) {
    BezierPath p = BezierPath::fromPoints(points_, closed_, space_, ControlMode::Free);
    // Set before the mode, so that a switch to Automatic already finds the stored length.
    p.setAutoControlLength(autoControlLength_);
    p.setControlMode(controlMode_);
    store(p);
  }
  return bezier_;
}

void PathComponent::setBezierPath(const BezierPath& path) { store(path); }

bool PathComponent::movePathPoint(size_t index, glm::vec3 localPosition) {
  // Work on a copy: a refused move then leaves the component untouched.
  BezierPath p = bezierPath();
  if (!p.movePoint(index, localPosition)) return false;
  store(p);
  return true;
}

void PathComponent::setSpace(PathSpace space) {
  BezierPath p = bezierPath();
  p.setSpace(space);
  store(p);
}

void PathComponent::setSettings(VertexPathSettings settings) {
  maxAngleError_ = settings.maxAngleError;
  minVertexDst_ = settings.minVertexDst;
}

const VertexPath& PathComponent::path() {
  // Must come first: a rebuild in here raises bezierChanged_, which the test below reads.
  const BezierPath& b = bezierPath();
  const glm::mat4 m = transform().localToWorldMatrix();
  const VertexPathSettings s = settings();
  if (!vertex_ || bezierChanged_ || m != sampledWith_ ||
      s.maxAngleError != sampledSettings_.maxAngleError ||
      s.minVertexDst != sampledSettings_.minVertexDst) {
    vertex_.emplace(b, m, s);
    sampledWith_ = m;
    sampledSettings_ = s;
    bezierChanged_ = false;
  }
  return *vertex_;
}

}  // namespace platform
