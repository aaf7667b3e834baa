/*
 * Turns a Bézier path into a world-space polyline and answers queries on it by distance, by time
 * or by nearest point. build() samples each segment by recursive halving, merges close vertices,
 * then fills the edge table and running lengths, and last the normals, which need both tangents
 * and lengths. Distance queries go through wrapDistance() and locate() to an edge and a fraction,
 * then blend the two vertex values; time queries scale by the length first. After construction the
 * query methods only read this data.
 */
#include "platform/path/VertexPath.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

namespace platform {
namespace {

constexpr int MAX_DEPTH = 24;
constexpr int INITIAL_PIECES = 8;  // so that an S-bend whose ends are parallel is still split
constexpr float TINY = 1e-12f;

struct Cubic {
  glm::vec3 p0, p1, p2, p3;

  glm::vec3 at(float t) const {
    const float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
  }
  glm::vec3 derivative(float t) const {
    const float u = 1.0f - t;
    return 3.0f * (u * u * (p1 - p0) + 2.0f * u * t * (p2 - p1) + t * t * (p3 - p2));
  }
  // Unit direction of travel, defined even where the derivative vanishes (a control point on its
  // anchor); zero only for a segment that does not move at all.
  glm::vec3 direction(float t) const {
    // Two fallbacks follow when the derivative is too short: a secant over up to 0.001 on either
    // side, clamped to the segment (at t = 0 it spans 0 to 0.001), then the line from first to
    // last point.
    glm::vec3 d = derivative(t);
    if (glm::dot(d, d) < TINY) {
      const float a = std::max(0.0f, t - 1e-3f);
      const float b = std::min(1.0f, t + 1e-3f);
      d = at(b) - at(a);
    }
    if (glm::dot(d, d) < TINY) d = p3 - p0;
    const float len = glm::length(d);
    return len > 0.0f ? d / len : glm::vec3(0.0f);
  }
};

struct Sample {
  glm::vec3 position;
  glm::vec3 direction;
};

// Emits only the end of each piece, so the caller must supply the very first point. A straight
// segment is never split further and gives exactly the 8 initial pieces.
class Sampler {
 public:
  Sampler(const Cubic& c, float cosMax, std::vector<Sample>& out)
      : c_(c), cosMax_(cosMax), out_(out) {}

  void run() {
    for (int i = 0; i < INITIAL_PIECES; ++i) {
      const float a = static_cast<float>(i) / INITIAL_PIECES;
      const float b = static_cast<float>(i + 1) / INITIAL_PIECES;
      split(a, b, c_.direction(a), c_.direction(b), 0);
    }
  }

 private:
  bool bent(glm::vec3 a, glm::vec3 b) const {
    // Directions are unit length or zero, so a squared length below 0.5 means zero. Such a
    // direction has no angle to compare and must not force a split.
    if (glm::dot(a, a) < 0.5f || glm::dot(b, b) < 0.5f) return false;
    return glm::dot(a, b) < cosMax_;
  }

  // Halves the piece while its directions differ by more than the allowed angle. The middle is
  // tested too, because a piece can leave and arrive in the same direction and still bend between.
  // Very short chords and the depth limit end the recursion at cusps, where the angle never
  // shrinks. The left half goes first, which keeps samples in order of t.
  void split(float ta, float tb, glm::vec3 da, glm::vec3 db, int depth) {
    const float tm = 0.5f * (ta + tb);
    const glm::vec3 dm = c_.direction(tm);
    const glm::vec3 chord = c_.at(tb) - c_.at(ta);
    if (depth < MAX_DEPTH && glm::dot(chord, chord) > TINY &&
        (bent(da, db) || bent(da, dm) || bent(dm, db))) {
      split(ta, tm, da, dm, depth + 1);
      split(tm, tb, dm, db, depth + 1);
      return;
    }
    out_.push_back({c_.at(tb), db});
  }

  const Cubic& c_;
  float cosMax_;
  std::vector<Sample>& out_;
};

glm::vec3 anyPerpendicular(glm::vec3 t) {
  const glm::vec3 axis = std::abs(t.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  return glm::normalize(glm::cross(axis, t));
}

}  // namespace

std::string_view toName(EndOfPathInstruction instruction) {
  switch (instruction) {
    case EndOfPathInstruction::Loop:
      return "Loop";
    case EndOfPathInstruction::Reverse:
      return "Reverse";
    case EndOfPathInstruction::Stop:
      return "Stop";
  }
  return {};
}

std::optional<EndOfPathInstruction> endOfPathInstructionFromName(std::string_view name) {
  if (name == "Loop") return EndOfPathInstruction::Loop;
  if (name == "Reverse") return EndOfPathInstruction::Reverse;
  if (name == "Stop") return EndOfPathInstruction::Stop;
  return std::nullopt;
}

VertexPath::VertexPath(const BezierPath& path, const glm::mat4& localToWorld,
                       VertexPathSettings settings) {
  build(path, localToWorld, settings);
}

VertexPath::VertexPath(const BezierPath& path, glm::vec3 position, glm::quat rotation,
                       glm::vec3 scale, VertexPathSettings settings) {
  // Read right to left: points are scaled, then rotated, then moved.
  const glm::mat4 m = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) *
                      glm::scale(glm::mat4(1.0f), scale);
  build(path, m, settings);
}

void VertexPath::build(const BezierPath& path, const glm::mat4& m, VertexPathSettings settings) {
  closed_ = path.isClosed();
  space_ = path.space();
  float maxAngle = settings.maxAngleError;
  // std::max and std::min would pass a NaN first argument through, so it is replaced before the
  // clamping.
  if (std::isnan(maxAngle)) maxAngle = VertexPathSettings{}.maxAngleError;
  maxAngle = std::max(maxAngle, 0.05f);  // a zero tolerance would split without end
  maxAngle = std::min(maxAngle, 90.0f);
  const float cosMax = std::cos(glm::radians(maxAngle));
  const float minDst =
      std::isfinite(settings.minVertexDst) ? std::max(0.0f, settings.minVertexDst) : 0.0f;

  auto world = [&](glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1.0f)); };
  std::vector<Sample> samples;
  for (size_t s = 0; s < path.numSegments(); ++s) {
    const auto p = path.segment(s);
    // The control points are transformed before sampling, so angles and spacing are measured in
    // world space even under a non-uniform scale. An affine transform of a cubic's points gives
    // the transformed curve exactly.
    const Cubic c{world(p[0]), world(p[1]), world(p[2]), world(p[3])};
    // Later segments start where the previous one ended, and that point has already been emitted.
    if (s == 0) samples.push_back({c.p0, c.direction(0.0f)});
    Sampler(c, cosMax, samples).run();
  }

  // Merge vertices closer than the minimum spacing; the path's end point always survives.
  std::vector<Sample> kept;
  kept.reserve(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const bool last = i + 1 == samples.size();
    if (kept.empty()) {
      kept.push_back(samples[i]);
      continue;
    }
    const glm::vec3 d = samples[i].position - kept.back().position;
    const float dist2 = glm::dot(d, d);
    // The floor drops coincident vertices even when no minimum spacing is set.
    const float need = std::max(minDst, 1e-6f);
    if (dist2 >= need * need) {
      kept.push_back(samples[i]);
    } else if (last && !closed_) {
      // The end takes the place of the last kept vertex. With a spacing of 1 and samples at 0,
      // 0.8, 1.2 and 1.5, the vertices 0 and 1.2 become 0 and 1.5. If only the first vertex was
      // kept, the end is added instead, so an open path still has two vertices.
      if (kept.size() > 1)
        kept.back() = samples[i];
      else
        kept.push_back(samples[i]);
    }
  }
  // A closed path's last sample is its first point again: the closing edge stands for it.
  if (closed_ && kept.size() > 1) {
    const glm::vec3 d = kept.back().position - kept.front().position;
    if (glm::dot(d, d) < std::max(minDst * minDst, 1e-10f)) kept.pop_back();
  }

  const size_t n = kept.size();
  points_.resize(n);
  tangents_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    points_[i] = kept[i].position;
    tangents_[i] = kept[i].direction;
  }
  // Fill tangents of vertices that sit on a motionless stretch from their neighbours.
  for (size_t i = 0; i < n; ++i) {
    if (glm::dot(tangents_[i], tangents_[i]) > 0.5f) continue;
    // The last vertex looks back instead of ahead; a lone vertex yields a zero vector and so the
    // default +z.
    glm::vec3 d = i + 1 < n ? points_[i + 1] - points_[i] : points_[i] - points_[i > 0 ? i - 1 : 0];
    tangents_[i] = glm::dot(d, d) > TINY ? glm::normalize(d) : glm::vec3(0, 0, 1);
  }

  // With n vertices, a closed path has n edges and an open one n - 1, and cumulative_ holds one
  // entry more than there are edges. A closed triangle has 3 edges and 4 entries, the last being
  // the full length.
  const size_t edges = numEdges();
  cumulative_.assign(edges + 1, 0.0f);
  edges_.resize(edges);
  for (size_t e = 0; e < edges; ++e) {
    const glm::vec3 a = points_[e];
    const glm::vec3 d = points_[(e + 1) % n] - a;
    const float len2 = glm::dot(d, d);
    // A zero inverse makes closest() pick the start of a zero-length edge instead of dividing by
    // zero.
    edges_[e] = {a, d, len2 > 0.0f ? 1.0f / len2 : 0.0f};
    cumulative_[e + 1] = cumulative_[e] + std::sqrt(len2);
  }
  length_ = cumulative_.back();

  min_ = max_ = n ? points_[0] : glm::vec3(0.0f);
  for (const auto& p : points_) {
    min_ = glm::min(min_, p);
    max_ = glm::max(max_, p);
  }

  // The zero w keeps the translation out: this is the transform's own y axis as a direction.
  glm::vec3 up = glm::vec3(m * glm::vec4(0, 1, 0, 0));
  up = glm::dot(up, up) > TINY ? glm::normalize(up) : glm::vec3(0, 1, 0);
  computeNormals(up);
}

size_t VertexPath::numEdges() const {
  const size_t n = points_.size();
  if (n < 2) return 0;
  return closed_ ? n : n - 1;
}

void VertexPath::computeNormals(glm::vec3 up) {
  const size_t n = points_.size();
  normals_.assign(n, glm::vec3(1, 0, 0));
  if (n == 0) return;
  // up × tangent points right in the left-handed convention: +y × +z = +x. When the tangent runs
  // along up, the product vanishes and an arbitrary perpendicular stands in.
  auto rightOf = [&](glm::vec3 t) {
    const glm::vec3 r = glm::cross(up, t);
    return glm::dot(r, r) > 1e-8f ? glm::normalize(r) : anyPerpendicular(t);
  };
  if (space_ == PathSpace::XZ) {
    for (size_t i = 0; i < n; ++i) normals_[i] = rightOf(tangents_[i]);
    return;
  }

  // Rotation-minimising frames by double reflection: each normal is the previous one carried
  // over the edge with no spin about the tangent.
  auto carry = [&](glm::vec3 r, glm::vec3 x0, glm::vec3 t0, glm::vec3 x1, glm::vec3 t1) {
    const glm::vec3 v1 = x1 - x0;
    const float c1 = glm::dot(v1, v1);
    // Without an edge there is no plane to reflect in, so the old normal is only made
    // perpendicular to the new tangent.
    if (c1 < TINY) {
      const glm::vec3 o = r - glm::dot(r, t1) * t1;
      return glm::dot(o, o) > 1e-12f ? glm::normalize(o) : anyPerpendicular(t1);
    }
    // The first reflection, in the plane halfway along the edge, moves the frame to the new
    // vertex; the second turns the reflected tangent onto t1 and takes the normal with it.
    const glm::vec3 rL = r - (2.0f / c1) * glm::dot(v1, r) * v1;
    const glm::vec3 tL = t0 - (2.0f / c1) * glm::dot(v1, t0) * v1;
    const glm::vec3 v2 = t1 - tL;
    const float c2 = glm::dot(v2, v2);
    glm::vec3 out = c2 < TINY ? rL : rL - (2.0f / c2) * glm::dot(v2, rL) * v2;
    out -= glm::dot(out, t1) * t1;  // keep it exactly perpendicular despite rounding
    const float len = glm::length(out);
    return len > 1e-6f ? out / len : anyPerpendicular(t1);
  };
  normals_[0] = rightOf(tangents_[0]);
  for (size_t i = 0; i + 1 < n; ++i) {
    normals_[i + 1] =
        carry(normals_[i], points_[i], tangents_[i], points_[i + 1], tangents_[i + 1]);
  }
  if (closed_ && n > 2 && length_ > 0.0f) {
    // Carrying the last normal over the closing edge generally doesn't reproduce the first one.
    // The signed angle between them about the first tangent is shared out by distance: with a
    // twist of 40 degrees, the vertex halfway round turns by 20. Vertex 0 stays as it is, so the
    // seam matches.
    const glm::vec3 wrapped =
        carry(normals_[n - 1], points_[n - 1], tangents_[n - 1], points_[0], tangents_[0]);
    const glm::vec3 t0 = tangents_[0];
    const float twist =
        std::atan2(glm::dot(glm::cross(wrapped, normals_[0]), t0), glm::dot(wrapped, normals_[0]));
    for (size_t i = 1; i < n; ++i) {
      const float a = twist * cumulative_[i] / length_;
      normals_[i] = glm::normalize(glm::angleAxis(a, tangents_[i]) * normals_[i]);
    }
  }
}

float VertexPath::wrapDistance(float d, EndOfPathInstruction end) const {
  if (!(length_ > 0.0f)) return 0.0f;
  // A non-finite distance maps to the start, except that +infinity under Stop means the end.
  if (!std::isfinite(d)) return end == EndOfPathInstruction::Stop && d > 0.0f ? length_ : 0.0f;
  switch (end) {
    case EndOfPathInstruction::Loop: {
      // fmod keeps the sign of d, hence the correction: with length 10, -3 becomes 7. Exactly 10
      // becomes 0, so a full length lands on the first vertex, on an open path too.
      float w = std::fmod(d, length_);
      if (w < 0.0f) w += length_;
      return w;
    }
    case EndOfPathInstruction::Reverse: {
      // One period is there and back: with length 10, 13 is mirrored to 7, and -3 becomes 17 and
      // then 3.
      float w = std::fmod(d, 2.0f * length_);
      if (w < 0.0f) w += 2.0f * length_;
      return w > length_ ? 2.0f * length_ - w : w;
    }
    case EndOfPathInstruction::Stop:
      return std::clamp(d, 0.0f, length_);
  }
  return 0.0f;
}

VertexPath::Location VertexPath::locate(float distance, EndOfPathInstruction end) const {
  const size_t n = points_.size();
  const size_t edges = numEdges();
  // The default location names vertex 0 twice, so callers must rule out an empty path first.
  if (edges == 0) return {};
  const float d = wrapDistance(distance, end);
  // Last edge whose start is at or before d.
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
  // For running lengths 0, 4, 10, a distance of 4 gives edge 1 at fraction 0. A distance of 10
  // runs past the last edge and is pulled back to edge 1 at fraction 1.
  size_t e = it == cumulative_.begin() ? 0 : static_cast<size_t>(it - cumulative_.begin()) - 1;
  if (e >= edges) e = edges - 1;
  const float span = cumulative_[e + 1] - cumulative_[e];
  const float f = span > 0.0f ? std::clamp((d - cumulative_[e]) / span, 0.0f, 1.0f) : 0.0f;
  return {e, (e + 1) % n, f};
}

glm::vec3 VertexPath::pointAtDistance(float distance, EndOfPathInstruction end) const {
  if (points_.empty()) return glm::vec3(0.0f);
  const Location l = locate(distance, end);
  return glm::mix(points_[l.a], points_[l.b], l.f);
}

glm::vec3 VertexPath::directionAtDistance(float distance, EndOfPathInstruction end) const {
  if (points_.empty()) return glm::vec3(0, 0, 1);
  const Location l = locate(distance, end);
  const glm::vec3 d = glm::mix(tangents_[l.a], tangents_[l.b], l.f);
  // Opposite tangents can cancel out in the blend; the edge's first one is used then.
  return glm::dot(d, d) > TINY ? glm::normalize(d) : tangents_[l.a];
}

glm::vec3 VertexPath::normalAtDistance(float distance, EndOfPathInstruction end) const {
  if (points_.empty()) return glm::vec3(1, 0, 0);
  const Location l = locate(distance, end);
  const glm::vec3 d = glm::mix(normals_[l.a], normals_[l.b], l.f);
  return glm::dot(d, d) > TINY ? glm::normalize(d) : normals_[l.a];
}

glm::quat VertexPath::rotationAtDistance(float distance, EndOfPathInstruction end) const {
  const glm::vec3 forward = directionAtDistance(distance, end);
  const glm::vec3 right = normalAtDistance(distance, end);
  // The blended normal need not be exactly perpendicular to the blended direction. The cross
  // product gives an up that is, and it is rebuilt from any perpendicular if the two are parallel.
  glm::vec3 up = glm::cross(forward, right);
  if (glm::dot(up, up) < 1e-8f) up = glm::cross(forward, anyPerpendicular(forward));
  return glm::quatLookAtLH(forward, glm::normalize(up));
}

glm::vec3 VertexPath::pointAtTime(float t, EndOfPathInstruction end) const {
  // Under the default Loop, t = 1 wraps to the start; reaching the end of an open path takes Stop.
  return pointAtDistance(t * length_, end);
}
glm::vec3 VertexPath::directionAtTime(float t, EndOfPathInstruction end) const {
  return directionAtDistance(t * length_, end);
}
glm::vec3 VertexPath::normalAtTime(float t, EndOfPathInstruction end) const {
  return normalAtDistance(t * length_, end);
}
glm::quat VertexPath::rotationAtTime(float t, EndOfPathInstruction end) const {
  return rotationAtDistance(t * length_, end);
}

// Scans all edges, so the cost grows with the vertex count. For an edge from the origin to (4, 0,
// 0) and q = (3, 2, 0), t is 12 / 16 = 0.75 and the squared distance 4. On a tie the earlier edge
// wins.
VertexPath::Closest VertexPath::closest(glm::vec3 q) const {
  if (edges_.empty()) return {points_.empty() ? glm::vec3(0.0f) : points_[0], 0.0f};
  float best = std::numeric_limits<float>::infinity();
  size_t bestEdge = 0;
  float bestT = 0.0f;
  for (size_t e = 0; e < edges_.size(); ++e) {
    const Edge& edge = edges_[e];
    const glm::vec3 aq = q - edge.start;
    const float t = std::clamp(glm::dot(aq, edge.delta) * edge.invLengthSq, 0.0f, 1.0f);
    const glm::vec3 off = aq - edge.delta * t;
    const float d2 = glm::dot(off, off);
    if (d2 < best) {
      best = d2;
      bestEdge = e;
      bestT = t;
    }
  }
  const Edge& edge = edges_[bestEdge];
  const float along =
      cumulative_[bestEdge] + (cumulative_[bestEdge + 1] - cumulative_[bestEdge]) * bestT;
  return {edge.start + edge.delta * bestT, along};
}

glm::vec3 VertexPath::closestPointOnPath(glm::vec3 worldPoint) const {
  return closest(worldPoint).point;
}

float VertexPath::closestDistanceAlongPath(glm::vec3 worldPoint) const {
  return closest(worldPoint).distance;
}

float VertexPath::closestTimeOnPath(glm::vec3 worldPoint) const {
  return length_ > 0.0f ? closest(worldPoint).distance / length_ : 0.0f;
}

}  // namespace platform
