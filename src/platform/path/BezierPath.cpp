/*
 * Stores a chain of cubic Bezier segments in one flat list: an anchor, two controls, the next
 * anchor and so on, so anchor a sits at index 3a. An open path has 3k + 1 points; a closed one has
 * 3k, its last two being the controls that lead back to the first anchor. Every edit has to keep
 * that count, since the anchor and segment numbers are derived from it. In Automatic mode an edit
 * ends by recomputing all controls, while in Free mode they stay where they were put or move along
 * with their anchor.
 */
#include "platform/path/BezierPath.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

namespace platform {
std::string_view toName(PathSpace space) { return space == PathSpace::XZ ? "XZ" : "XYZ"; }

// Names must match exactly, case included; anything else gives nullopt rather than a default.
std::optional<PathSpace> pathSpaceFromName(std::string_view name) {
  if (name == "XYZ") return PathSpace::XYZ;
  if (name == "XZ") return PathSpace::XZ;
  return std::nullopt;
}

std::string_view toName(ControlMode mode) {
  return mode == ControlMode::Free ? "Free" : "Automatic";
}

std::optional<ControlMode> controlModeFromName(std::string_view name) {
  if (name == "Automatic") return ControlMode::Automatic;
  if (name == "Free") return ControlMode::Free;
  return std::nullopt;
}

BezierPath::BezierPath() {
  const glm::vec3 anchors[] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
  *this = BezierPath(anchors);
}

BezierPath::BezierPath(std::span<const glm::vec3> anchors, bool closed, PathSpace space)
    : closed_(closed), space_(space) {
  // A path needs two anchors to have a segment, so a single one is doubled and an empty list
  // becomes two at the origin.
  std::vector<glm::vec3> a(anchors.begin(), anchors.end());
  while (a.size() < 2) a.push_back(a.empty() ? glm::vec3(0.0f) : a.back());
  points_.reserve(a.size() * 3);
  for (size_t i = 0; i < a.size(); ++i) {
    if (i > 0) {
      points_.push_back(a[i]);  // controls, placed below
      points_.push_back(a[i]);
    }
    points_.push_back(constrain(a[i]));
  }
  if (closed_) {
    // These only fill the slots; autoSetAllControls gives them their real places. Four anchors
    // make 10 points open and 12 closed.
    points_.push_back(a.back());
    points_.push_back(a.front());
  }
  autoSetAllControls();
}

BezierPath BezierPath::fromPoints(std::vector<glm::vec3> points, bool closed, PathSpace space,
                                  ControlMode mode) {
  const size_t n = points.size();
  // Both forms need at least two anchors, hence 6 points closed and 4 open.
  const bool valid = closed ? (n >= 6 && n % 3 == 0) : (n >= 4 && n % 3 == 1);
  if (!valid) {
    // A list of the wrong length is read as anchors alone, and controls are generated even when
    // the mode is Free.
    BezierPath p(points, closed, space);
    p.setControlMode(mode);
    return p;
  }
  BezierPath p;
  p.points_ = std::move(points);
  p.closed_ = closed;
  p.space_ = space;
  p.controlMode_ = mode;
  // Must come before the controls are computed, so that they are built from flattened anchors.
  p.flatten();
  if (mode == ControlMode::Automatic) p.autoSetAllControls();
  return p;
}

size_t BezierPath::numAnchors() const {
  // Open paths lack the last pair of controls, which the 2 makes up for: 7 points give 9 / 3 = 3
  // anchors.
  return closed_ ? points_.size() / 3 : (points_.size() + 2) / 3;
}

size_t BezierPath::numSegments() const { return closed_ ? numAnchors() : numAnchors() - 1; }

std::array<glm::vec3, 4> BezierPath::segment(size_t i) const {
  const size_t n = points_.size();
  const size_t b = i * 3;
  // The modulo joins a closed path's last segment to the first anchor: with 6 points, segment 1
  // uses 3, 4, 5 and 0. An index past the last segment throws from at().
  return {points_.at(b), points_.at(b + 1), points_.at(b + 2), points_.at((b + 3) % n)};
}

// t is not clamped; 0 gives the segment's first anchor and 1 its last.
glm::vec3 BezierPath::evaluate(size_t segmentIndex, float t) const {
  const auto p = segment(segmentIndex);
  const float u = 1.0f - t;
  return u * u * u * p[0] + 3.0f * u * u * t * p[1] + 3.0f * u * t * t * p[2] + t * t * t * p[3];
}

glm::vec3 BezierPath::constrain(glm::vec3 p) const {
  if (space_ == PathSpace::XZ) p.y = 0.0f;
  return p;
}

void BezierPath::flatten() {
  for (auto& p : points_) p = constrain(p);
}

bool BezierPath::movePoint(size_t i, glm::vec3 position) {
  if (i >= points_.size()) return false;
  position = constrain(position);
  if (!isAnchor(i)) {
    // Refused because the next automatic pass would overwrite the move.
    if (controlMode_ == ControlMode::Automatic) return false;
    points_[i] = position;
    return true;
  }
  // Taken after constraining, so in XZ space a height in the request does not reach the
  // neighbouring controls.
  const glm::vec3 delta = position - points_[i];
  points_[i] = position;
  if (controlMode_ == ControlMode::Automatic) {
    autoSetAllControls();
    return true;
  }
  const size_t n = points_.size();
  if (i + 1 < n) points_[i + 1] = constrain(points_[i + 1] + delta);
  if (i > 0) {
    points_[i - 1] = constrain(points_[i - 1] + delta);
  } else if (closed_) {
    // The first anchor's incoming control is the last point of a closed path.
    points_[n - 1] = constrain(points_[n - 1] + delta);
  }
  return true;
}

void BezierPath::addSegment(glm::vec3 anchor) {
  anchor = constrain(anchor);
  if (closed_) {
    // Drop the closing controls, append, then close again.
    points_.resize(points_.size() - 2);
  }
  const glm::vec3 last = points_.back();
  // Controls at one and two thirds of the way make the new segment a straight line.
  points_.push_back(last + (anchor - last) / 3.0f);
  points_.push_back(last + (anchor - last) * (2.0f / 3.0f));
  points_.push_back(anchor);
  if (closed_) {
    points_.push_back(anchor + (points_.front() - anchor) / 3.0f);
    points_.push_back(anchor + (points_.front() - anchor) * (2.0f / 3.0f));
  }
  if (controlMode_ == ControlMode::Automatic) autoSetAllControls();
}

void BezierPath::setClosed(bool closed) {
  // Without this, closing a closed path would append a second pair of controls and break the point
  // count.
  if (closed == closed_) return;
  closed_ = closed;
  if (closed_) {
    const glm::vec3 last = points_.back();
    const glm::vec3 first = points_.front();
    points_.push_back(last + (first - last) / 3.0f);
    points_.push_back(last + (first - last) * (2.0f / 3.0f));
  } else {
    points_.resize(points_.size() - 2);
  }
  if (controlMode_ == ControlMode::Automatic) autoSetAllControls();
}

void BezierPath::setSpace(PathSpace space) {
  space_ = space;
  // Flattening discards heights for good; going back to XYZ does not restore them.
  flatten();
  if (controlMode_ == ControlMode::Automatic) autoSetAllControls();
}

void BezierPath::setControlMode(ControlMode mode) {
  controlMode_ = mode;
  // Switching to Automatic replaces hand-placed controls, while switching to Free keeps the
  // current ones as a starting point.
  if (controlMode_ == ControlMode::Automatic) autoSetAllControls();
}

void BezierPath::setAutoControlLength(float length) {
  autoControlLength_ = std::max(0.0f, length);
  if (controlMode_ == ControlMode::Automatic) autoSetAllControls();
}

void BezierPath::autoSetAllControls() {
  const size_t anchors = numAnchors();
  const size_t n = points_.size();
  auto anchor = [&](size_t a) -> const glm::vec3& { return points_[a * 3]; };
  // Each anchor's two controls lie on one line (so the curve is smooth through it), along the
  // direction from its previous to its next neighbour, each reaching a fraction of the distance
  // to that neighbour.
  for (size_t a = 0; a < anchors; ++a) {
    const bool hasPrev = closed_ || a > 0;
    const bool hasNext = closed_ || a + 1 < anchors;
    const glm::vec3 p = anchor(a);
    glm::vec3 dir(0.0f);
    float distPrev = 0.0f;
    float distNext = 0.0f;
    if (hasPrev) {
      const glm::vec3 off = anchor((a + anchors - 1) % anchors) - p;
      distPrev = glm::length(off);
      dir -= safeNormalize(off);
    }
    if (hasNext) {
      const glm::vec3 off = anchor((a + 1) % anchors) - p;
      distNext = glm::length(off);
      dir += safeNormalize(off);
    }
    // With the previous anchor 4 behind along z and the next 2 ahead along x, dir is about (0.71,
    // 0, 0.71), and the controls reach 4 and 2 times autoControlLength_.
    dir = safeNormalize(dir);
    const size_t i = a * 3;
    if (hasPrev) points_[(i + n - 1) % n] = constrain(p - dir * distPrev * autoControlLength_);
    if (hasNext) points_[i + 1] = constrain(p + dir * distNext * autoControlLength_);
  }
  // An open path's end controls aim at the neighbouring control, so the ends do not kink.
  if (!closed_ && anchors >= 2) {
    // Has to follow the loop, because it reads the neighbouring controls placed there and replaces
    // the loop's own values for the ends.
    points_[1] = constrain((points_[0] + points_[2]) * 0.5f);
    points_[n - 2] = constrain((points_[n - 1] + points_[n - 3]) * 0.5f);
  }
}

}  // namespace platform
