#include "platform/ik/BipedIKSolver.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

using glm::quat;
using glm::vec3;

constexpr quat IDENTITY{1.0f, 0.0f, 0.0f, 0.0f};
// A limb is never straightened fully: at full extension the bend side would become undefined and
// the middle joint could snap to the other side from one frame to the next.
constexpr float MAX_EXTENSION = 0.999f;
constexpr int PULL_ITERATIONS = 16;
// How far each joint may turn away from the given pose. The spine's range is shared by its bones.
constexpr float SPINE_RANGE = glm::radians(40.0f);
constexpr float NECK_RANGE = glm::radians(35.0f);
constexpr float CLAVICLE_RANGE = glm::radians(25.0f);
// Targets farther than this from the pelvis are drawn in along their direction: beyond it every
// limb is straight anyway, and squared lengths of larger distances overflow a float.
constexpr double TARGET_RANGE = 1000.0;
// Beyond reach, how far (fraction of the limb's length) the limb takes to straighten fully where
// the goal crosses its bend plane's normal.
constexpr float STRAIGHTEN_RAMP = 0.02f;
// Passes that bring the hips back within reach of planted feet.
constexpr int PLANT_PASSES = 6;
// Each pass spreads the remaining bend over the spine; later passes fix what the arcs of the lower
// bones missed.
constexpr int SPINE_PASSES = 4;

constexpr int idx(BipedBone b) { return static_cast<int>(b); }

// One past the last descendant of each bone (depth-first order, see BipedBone).
constexpr int SUBTREE_END[BIPED_BONE_COUNT] = {
    21,              // Pelvis
    15, 15, 15, 15,  // spine
    7,  7,           // neck, head
    11, 11, 11, 11,  // left arm
    15, 15, 15, 15,  // right arm
    18, 18, 18,      // left leg
    21, 21, 21,      // right leg
};

struct ChainBones {
  BipedBone clavicle;  // the arm's swing bone; unused for legs
  BipedBone upper, lower, end;
  IKEffectorType rootEffector, endEffector;
  bool isArm;
};

constexpr ChainBones CHAINS[IK_CHAIN_COUNT] = {
    {BipedBone::LeftClavicle, BipedBone::LeftUpperArm, BipedBone::LeftForearm, BipedBone::LeftHand,
     IKEffectorType::LeftShoulder, IKEffectorType::LeftHand, true},
    {BipedBone::RightClavicle, BipedBone::RightUpperArm, BipedBone::RightForearm,
     BipedBone::RightHand, IKEffectorType::RightShoulder, IKEffectorType::RightHand, true},
    {BipedBone::Pelvis, BipedBone::LeftThigh, BipedBone::LeftCalf, BipedBone::LeftFoot,
     IKEffectorType::LeftThigh, IKEffectorType::LeftFoot, false},
    {BipedBone::Pelvis, BipedBone::RightThigh, BipedBone::RightCalf, BipedBone::RightFoot,
     IKEffectorType::RightThigh, IKEffectorType::RightFoot, false},
};

// Weights outside 0..1 are clamped; NaN counts as 0.
float weight01(float w) { return w > 0.0f ? (w < 1.0f ? w : 1.0f) : 0.0f; }

bool isFinite(const vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool isFinite(const quat& q) { return std::isfinite(q.w) && isFinite(vec3(q.x, q.y, q.z)); }

vec3 withinRange(const vec3& target, const vec3& centre) {
  const double dx = double(target.x) - double(centre.x);
  const double dy = double(target.y) - double(centre.y);
  const double dz = double(target.z) - double(centre.z);
  const double m = std::max({std::abs(dx), std::abs(dy), std::abs(dz)});
  if (m <= TARGET_RANGE) return target;
  const double k = TARGET_RANGE / m;
  return vec3(float(double(centre.x) + dx * k), float(double(centre.y) + dy * k),
              float(double(centre.z) + dz * k));
}

float smooth01(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3.0f - 2.0f * x);
}

// The same rotation, its angle cut to at most maxAngle.
quat clampAngle(quat q, float maxAngle) {
  if (q.w < 0.0f) q = -q;
  const float cosHalf = std::cos(0.5f * maxAngle);
  if (q.w >= cosHalf) return q;
  const vec3 v(q.x, q.y, q.z);
  const float l = glm::length(v);
  if (l < 1e-9f) return IDENTITY;
  const vec3 axis = v * (std::sin(0.5f * maxAngle) / l);
  return quat(cosHalf, axis.x, axis.y, axis.z);
}

vec3 anyPerpendicular(const vec3& v) {
  const vec3 other = std::abs(v.x) < 0.9f * glm::length(v) ? vec3(1, 0, 0) : vec3(0, 1, 0);
  return glm::normalize(glm::cross(v, other));
}

// Shortest rotation turning direction a into direction b.
quat fromTo(const vec3& a, const vec3& b) {
  const float la = glm::length(a);
  const float lb = glm::length(b);
  if (la < 1e-8f || lb < 1e-8f) return IDENTITY;
  const vec3 na = a / la;
  const vec3 nb = b / lb;
  const float d = glm::dot(na, nb);
  if (d < -0.999999f) {
    const vec3 axis = anyPerpendicular(na);
    return quat(0.0f, axis.x, axis.y, axis.z);
  }
  const vec3 c = glm::cross(na, nb);
  return glm::normalize(quat(1.0f + d, c.x, c.y, c.z));
}

// A fraction of a rotation (normalised lerp from identity: cheap, and exact at 0 and 1).
quat partialRotation(quat q, float f) {
  if (f >= 1.0f) return q;
  if (q.w < 0.0f) q = -q;
  return glm::normalize(quat(1.0f - f + f * q.w, f * q.x, f * q.y, f * q.z));
}

quat blendRotations(const quat& a, quat b, float t) {
  if (t <= 0.0f) return a;
  if (t >= 1.0f) return b;
  if (glm::dot(a, b) < 0.0f) b = -b;
  return glm::normalize(quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                             a.z + (b.z - a.z) * t));
}

glm::mat3 frameOf(const vec3& u, const vec3& n) {
  const vec3 e1 = glm::normalize(u);
  vec3 e2 = n - glm::dot(n, e1) * e1;
  const float l = glm::length(e2);
  e2 = l > 1e-8f ? e2 / l : anyPerpendicular(e1);
  return glm::mat3(e1, e2, glm::cross(e1, e2));
}

// The rotation carrying the frame (u0, n0) onto (u1, n1): turns a bone and keeps its bend plane.
quat alignFrames(const vec3& u0, const vec3& n0, const vec3& u1, const vec3& n1) {
  const glm::mat3 r = frameOf(u1, n1) * glm::transpose(frameOf(u0, n0));
  return glm::normalize(glm::quat_cast(r));
}

class Work {
 public:
  explicit Work(BipedPose& pose) : p_(pose) {}

  vec3& pos(BipedBone b) { return p_.positions[idx(b)]; }
  quat& rot(BipedBone b) { return p_.rotations[idx(b)]; }

  // Turns a bone with everything below it about the bone's own position (which stays put).
  void rotateSubtree(BipedBone bone, const quat& r) {
    const int b = idx(bone);
    p_.rotations[b] = r * p_.rotations[b];
    rotateRange(b + 1, SUBTREE_END[b], r, p_.positions[b]);
  }

  void rotateRange(int begin, int end, const quat& r, const vec3 pivot) {
    for (int i = begin; i < end; ++i) {
      p_.positions[i] = pivot + r * (p_.positions[i] - pivot);
      p_.rotations[i] = r * p_.rotations[i];
    }
  }

  void translateAll(const vec3& t) {
    for (auto& q : p_.positions) q += t;
  }

  // The world turn r for `bone` cut so that the bone's rotation relative to its parent stays
  // within maxAngle of the given pose's (animated rotations of both: animBone, animParent).
  quat withinRange(BipedBone bone, BipedBone parent, const quat& r, const quat& animLocal,
                   float maxAngle) {
    const quat parentRot = rot(parent);
    const quat local = glm::inverse(parentRot) * (r * rot(bone));
    const quat turn = clampAngle(local * glm::inverse(animLocal), maxAngle);
    return glm::normalize(parentRot * turn * animLocal * glm::inverse(rot(bone)));
  }

 private:
  BipedPose& p_;
};

float chainLength(Work& w, const ChainBones& c) {
  return glm::length(w.pos(c.lower) - w.pos(c.upper)) + glm::length(w.pos(c.end) - w.pos(c.lower));
}

// Analytic two-bone solve in the plane of the limb's present bend (or of its bend hint while the
// limb is straight). The limb keeps its twist; lengths never change.
// maxD: the longest the limb may stretch.
void solveLimb(Work& w, const ChainBones& c, const vec3& goal, const vec3& hintLocal, float maxD) {
  const vec3 root = w.pos(c.upper);
  const vec3 mid = w.pos(c.lower);
  const vec3 end = w.pos(c.end);
  const float a = glm::length(mid - root);
  const float b = glm::length(end - mid);
  if (a < 1e-6f || b < 1e-6f) return;
  const vec3 toGoal = goal - root;
  const float d = glm::length(toGoal);
  if (d < 1e-6f) return;
  const vec3 axis = toGoal / d;

  vec3 ab = end - root;
  if (glm::length(ab) < 1e-6f) ab = mid - root;
  // The hint only decides while the limb is (nearly) straight; any visible bend outweighs it.
  const vec3 hint = w.rot(c.upper) * hintLocal;
  vec3 n = glm::cross(ab, (mid - root) + hint * (0.01f * a));
  n = glm::length(n) > 1e-9f ? glm::normalize(n) : anyPerpendicular(ab);

  vec3 bend = glm::cross(n, axis);
  const float offNormal = glm::length(bend);
  if (offNormal < 1e-4f) {
    bend = (mid - root) - axis * glm::dot(mid - root, axis);
    if (glm::length(bend) < 1e-6f) bend = anyPerpendicular(axis);
  }
  bend = glm::normalize(bend);

  maxD = std::min(maxD, (a + b) * (1.0f - 1e-6f));
  const float minD = std::min(std::abs(a - b) * 1.001f + 1e-5f, maxD);
  const float dc = std::clamp(d, minD, maxD);
  float x = (a * a - b * b + dc * dc) / (2.0f * dc);
  float h = std::sqrt(std::max(0.0f, a * a - x * x));
  float out = dc;
  if (d > maxD) {
    // Out of reach the bend side comes from the bend plane alone, and it turns over as the goal
    // passes the plane's normal. There the limb straightens fully instead, so the middle joint
    // passes through rather than jumping to the other side.
    const float beyond = std::min(1.0f, (d - maxD) / (STRAIGHTEN_RAMP * (a + b)));
    h *= 1.0f - beyond * (1.0f - smooth01(offNormal / 0.3f));
    x = std::sqrt(std::max(0.0f, a * a - h * h));
    out = x + std::sqrt(std::max(0.0f, b * b - h * h));
  }
  const vec3 midNew = root + axis * x + bend * h;
  const vec3 endNew = root + axis * out;

  w.rotateSubtree(c.upper, alignFrames(mid - root, n, midNew - root, glm::cross(axis, bend)));
  const vec3 mid2 = w.pos(c.lower);
  w.rotateSubtree(c.lower, fromTo(w.pos(c.end) - mid2, endNew - mid2));
}

}  // namespace

bool BipedIKSolver::solve(const BipedRig& rig, const BipedIKGoals& goals, BipedPose& pose) {
  if (!rig.isValid()) return false;
  const float ikWeight = weight01(goals.ikPositionWeight);
  if (ikWeight <= 0.0f) return true;

  const vec3 centre = pose.position(BipedBone::Pelvis);
  if (!isFinite(centre)) return true;
  float wp[IK_EFFECTOR_COUNT];
  float wr[IK_EFFECTOR_COUNT];
  vec3 tp[IK_EFFECTOR_COUNT];
  quat tr[IK_EFFECTOR_COUNT];
  // A target only counts with a weight above 0; unweighted ones are never read.
  for (int i = 0; i < IK_EFFECTOR_COUNT; ++i) {
    const IKEffectorGoal& e = goals.effectors[i];
    const float positionWeight = weight01(e.positionWeight) * ikWeight;
    const bool positionUsable = positionWeight > 0.0f && isFinite(e.position);
    tp[i] = positionUsable ? withinRange(e.position, centre) : vec3(0.0f);
    wp[i] = positionUsable ? positionWeight : 0.0f;
    const float rotationWeight = weight01(e.rotationWeight) * ikWeight;
    const float ql = rotationWeight > 0.0f ? glm::length(e.rotation) : 0.0f;
    const bool rotationUsable = ql > 1e-6f && isFinite(e.rotation);
    tr[i] = rotationUsable ? e.rotation / ql : IDENTITY;
    wr[i] = rotationUsable ? rotationWeight : 0.0f;
  }
  auto W = [&](IKEffectorType t) { return wp[static_cast<int>(t)]; };
  auto T = [&](IKEffectorType t) { return tp[static_cast<int>(t)]; };
  const bool headUsable = isFinite(goals.headPosition);
  const float headWeight = headUsable ? weight01(goals.headPositionWeight) * ikWeight : 0.0f;
  const vec3 headTarget = headUsable ? withinRange(goals.headPosition, centre) : vec3(0.0f);
  const float maintainHead = weight01(goals.maintainHeadRotationWeight) * ikWeight;

  Work w(pose);
  const quat animatedHead = w.rot(BipedBone::Head);
  const bool headLookUsable =
      isFinite(goals.headLookOrigin) && std::isfinite(goals.headLookDistance);
  const float lookWeight =
      headLookUsable && rig.hasNeck ? weight01(goals.headLookWeight) * ikWeight : 0.0f;

  float lengths[IK_CHAIN_COUNT];
  // The longest each limb may stretch: a little short of straight, or as straight as it already is.
  float cap[IK_CHAIN_COUNT];
  for (int c = 0; c < IK_CHAIN_COUNT; ++c) {
    lengths[c] = chainLength(w, CHAINS[c]);
    const float now = glm::length(w.pos(CHAINS[c].end) - w.pos(CHAINS[c].upper));
    cap[c] = std::max(MAX_EXTENSION * lengths[c], std::min(now, lengths[c]));
  }

  // Planted feet: where each foot will be (its goal blended from where it stands), and the
  // rotation it stands with.
  bool planted[IK_CHAIN_COUNT] = {};
  vec3 footGoal[IK_CHAIN_COUNT];
  quat footRot[IK_CHAIN_COUNT];
  for (int c = 2; c < 4; ++c) {
    const IKEffectorType e = CHAINS[c].endEffector;
    planted[c] = goals.plantFeet && W(e) < 1.0f;
    const vec3 stand = w.pos(CHAINS[c].end);
    footGoal[c] = stand + W(e) * (T(e) - stand);
    footRot[c] = w.rot(CHAINS[c].end);
  }
  // A body move cut so that the hips stay within reach of planted feet (never farther than
  // they already are).
  auto keepFeetReachable = [&](vec3 m) {
    float allowed[IK_CHAIN_COUNT];
    for (int c = 2; c < 4; ++c) {
      if (planted[c])
        allowed[c] = std::max(cap[c], glm::length(w.pos(CHAINS[c].upper) - footGoal[c]));
    }
    for (int pass = 0; pass < PLANT_PASSES; ++pass) {
      bool inside = true;
      for (int c = 2; c < 4; ++c) {
        if (!planted[c]) continue;
        const vec3 v = w.pos(CHAINS[c].upper) + m - footGoal[c];
        const float d = glm::length(v);
        if (d <= allowed[c]) continue;
        m -= v * (1.0f - allowed[c] / d);
        inside = false;
      }
      if (inside) break;
    }
    return m;
  };

  const int body = static_cast<int>(IKEffectorType::Body);
  const float bodyW = wp[body];
  const float bodyRotW = wr[body];

  // Body turn: the whole character turns about the pelvis, its planted feet with it (turning the
  // character is a goal of its own, not a twist above the feet).
  if (bodyRotW > 0.0f) {
    const quat delta = tr[body] * glm::inverse(w.rot(BipedBone::Pelvis));
    const quat turn = partialRotation(delta, bodyRotW);
    const vec3 pivot = w.pos(BipedBone::Pelvis);
    w.rotateSubtree(BipedBone::Pelvis, turn);
    for (int c = 2; c < 4; ++c) {
      if (!planted[c]) continue;
      footGoal[c] = pivot + turn * (footGoal[c] - pivot);
      footRot[c] = turn * footRot[c];
    }
  }
  // Both thighs held apart differently from the animation: the pelvis turns to match them.
  const float thighL = W(IKEffectorType::LeftThigh);
  const float thighR = W(IKEffectorType::RightThigh);
  const float pairW = std::min(thighL, thighR) * (1.0f - bodyRotW);
  if (pairW > 0.0f) {
    const quat r = fromTo(w.pos(BipedBone::RightThigh) - w.pos(BipedBone::LeftThigh),
                          T(IKEffectorType::RightThigh) - T(IKEffectorType::LeftThigh));
    w.rotateSubtree(BipedBone::Pelvis, partialRotation(r, pairW));
  }

  // Body move: the body effector, then the thighs, then the pull of limbs that cannot reach.
  vec3 move(0.0f);
  if (bodyW > 0.0f) move = bodyW * (tp[body] - w.pos(BipedBone::Pelvis));
  if (thighL + thighR > 0.0f && bodyW < 1.0f) {
    const vec3 fromThighs =
        (thighL * (T(IKEffectorType::LeftThigh) - w.pos(BipedBone::LeftThigh)) +
         thighR * (T(IKEffectorType::RightThigh) - w.pos(BipedBone::RightThigh))) /
        std::max(1.0f, thighL + thighR);
    move += (1.0f - bodyW) * fromThighs;
  }
  if (bodyW < 1.0f) {
    vec3 roots[IK_CHAIN_COUNT];
    vec3 ends[IK_CHAIN_COUNT];
    float strength[IK_CHAIN_COUNT];
    float total = 0.0f;
    for (int c = 0; c < IK_CHAIN_COUNT; ++c) {
      const ChainBones& ch = CHAINS[c];
      const float we = W(ch.endEffector);
      strength[c] = weight01(goals.chains[c].pull) * we;
      total += strength[c];
      roots[c] = w.pos(ch.upper) + move;
      const vec3 fkEnd = w.pos(ch.end) + move;
      ends[c] = planted[c] ? footGoal[c] : fkEnd + we * (T(ch.endEffector) - fkEnd);
    }
    if (total > 0.0f) {
      // Gradient steps on the summed squared over-reach: a lone limb drags the body all the way,
      // opposing limbs settle where their over-reach balances.
      const float step = 1.0f / std::max(1.0f, total);
      vec3 pull(0.0f);
      for (int it = 0; it < PULL_ITERATIONS; ++it) {
        vec3 sum(0.0f);
        for (int c = 0; c < IK_CHAIN_COUNT; ++c) {
          if (strength[c] <= 0.0f) continue;
          const vec3 v = ends[c] - (roots[c] + pull);
          const float dist = glm::length(v);
          const float excess = dist - cap[c];
          if (excess > 0.0f) sum += strength[c] * excess * (v / dist);
        }
        if (glm::dot(sum, sum) < 1e-14f) break;
        pull += sum * step;
      }
      move += pull * (std::min(1.0f, total) * (1.0f - bodyW));
    }
  }
  if (move != vec3(0.0f)) w.translateAll(keepFeetReachable(move));

  // Spine: bends toward the shoulder and head goals, spread over its bones, each within its range.
  const BipedBone upperArms[2] = {BipedBone::LeftUpperArm, BipedBone::RightUpperArm};
  const BipedBone clavicles[2] = {BipedBone::LeftClavicle, BipedBone::RightClavicle};
  const bool hasClavicle[2] = {rig.hasLeftClavicle, rig.hasRightClavicle};
  const float shoulderW[2] = {W(IKEffectorType::LeftShoulder), W(IKEffectorType::RightShoulder)};
  const vec3 shoulderT[2] = {T(IKEffectorType::LeftShoulder), T(IKEffectorType::RightShoulder)};
  const float shoulderSum = shoulderW[0] + shoulderW[1];
  if (shoulderSum > 0.0f || headWeight > 0.0f) {
    const BipedBone chest = static_cast<BipedBone>(idx(BipedBone::Spine0) + rig.spineCount - 1);
    // Rotations relative to the parent in the given pose: the joint ranges are measured from them.
    quat animLocal[BIPED_BONE_COUNT];
    auto parentOf = [&](BipedBone b) {
      if (b == BipedBone::Spine0) return BipedBone::Pelvis;
      if (b == BipedBone::Neck || b == BipedBone::LeftClavicle || b == BipedBone::RightClavicle)
        return chest;
      return static_cast<BipedBone>(idx(b) - 1);
    };
    auto remember = [&](BipedBone b) {
      animLocal[idx(b)] = glm::inverse(w.rot(parentOf(b))) * w.rot(b);
    };
    for (int i = 0; i < rig.spineCount; ++i)
      remember(static_cast<BipedBone>(idx(BipedBone::Spine0) + i));
    if (rig.hasNeck) remember(BipedBone::Neck);
    for (int s = 0; s < 2; ++s) {
      if (hasClavicle[s]) remember(clavicles[s]);
    }
    const float spineRange = SPINE_RANGE / static_cast<float>(rig.spineCount);
    auto turn = [&](BipedBone b, const quat& r, float range) {
      w.rotateSubtree(b, w.withinRange(b, parentOf(b), r, animLocal[idx(b)], range));
    };

    vec3 shoulderGoal[2];
    vec3 chestGoal(0.0f);
    for (int s = 0; s < 2; ++s) {
      const vec3 cur = w.pos(upperArms[s]);
      shoulderGoal[s] = cur + shoulderW[s] * (shoulderT[s] - cur);
      chestGoal += shoulderW[s] * shoulderGoal[s];
    }
    if (shoulderSum > 0.0f) chestGoal /= shoulderSum;
    auto chestNow = [&] {
      return (shoulderW[0] * w.pos(upperArms[0]) + shoulderW[1] * w.pos(upperArms[1])) /
             shoulderSum;
    };
    const vec3 headStart = w.pos(BipedBone::Head);
    const vec3 headGoal = headStart + headWeight * (headTarget - headStart);
    const float shoulderMax = std::max(shoulderW[0], shoulderW[1]);
    const float headShare = headWeight / (shoulderMax + headWeight);
    const int headBones = rig.spineCount + (rig.hasNeck ? 1 : 0);

    for (int pass = 0; pass < SPINE_PASSES; ++pass) {
      for (int i = 0; i < rig.spineCount; ++i) {
        const BipedBone bone = static_cast<BipedBone>(idx(BipedBone::Spine0) + i);
        const vec3 pivot = w.pos(bone);
        quat forShoulders = IDENTITY;
        quat forHead = IDENTITY;
        if (shoulderSum > 0.0f) {
          forShoulders = partialRotation(fromTo(chestNow() - pivot, chestGoal - pivot),
                                         1.0f / static_cast<float>(rig.spineCount - i));
        }
        if (headWeight > 0.0f) {
          forHead = partialRotation(fromTo(w.pos(BipedBone::Head) - pivot, headGoal - pivot),
                                    1.0f / static_cast<float>(headBones - i));
        }
        turn(bone, blendRotations(forShoulders, forHead, headShare), spineRange);
      }
      if (headWeight > 0.0f && rig.hasNeck) {
        const vec3 pivot = w.pos(BipedBone::Neck);
        turn(BipedBone::Neck, fromTo(w.pos(BipedBone::Head) - pivot, headGoal - pivot), NECK_RANGE);
      }
    }
    const float twistW = std::min(shoulderW[0], shoulderW[1]);
    if (twistW > 0.0f) {
      const quat r =
          fromTo(w.pos(upperArms[1]) - w.pos(upperArms[0]), shoulderGoal[1] - shoulderGoal[0]);
      turn(chest, partialRotation(r, twistW), spineRange);
    }
    for (int s = 0; s < 2; ++s) {
      if (shoulderW[s] <= 0.0f || !hasClavicle[s]) continue;
      const vec3 pivot = w.pos(clavicles[s]);
      turn(clavicles[s], fromTo(w.pos(upperArms[s]) - pivot, shoulderGoal[s] - pivot),
           CLAVICLE_RANGE);
    }
    // What bending could not reach moves the body, unless the body effector or the feet hold it.
    if (bodyW < 1.0f) {
      vec3 rest(0.0f);
      for (int s = 0; s < 2; ++s) rest += shoulderW[s] * (shoulderGoal[s] - w.pos(upperArms[s]));
      rest += headWeight * (headGoal - w.pos(BipedBone::Head));
      rest /= shoulderSum + headWeight;
      if (rest != vec3(0.0f)) w.translateAll(keepFeetReachable(rest * (1.0f - bodyW)));
    }
  }
  if (maintainHead > 0.0f) {
    w.rot(BipedBone::Head) = glm::slerp(w.rot(BipedBone::Head), animatedHead, maintainHead);
  }
  if (lookWeight > 0.0f) {
    // "Ahead" is the way the chest faces, so a head the last frame turned (and no clip turned
    // back) turns to the same place again rather than further; the face keeps within the neck's
    // range of it.
    const BipedBone chest = static_cast<BipedBone>(idx(BipedBone::Spine0) + rig.spineCount - 1);
    const vec3 ahead = w.rot(chest) * rig.chestForward;
    const vec3 origin = withinRange(goals.headLookOrigin, centre);
    const float distance = std::clamp(goals.headLookDistance, 0.01f, float(TARGET_RANGE));
    const vec3 want =
        clampAngle(fromTo(ahead, origin + ahead * distance - w.pos(BipedBone::Head)), NECK_RANGE) *
        ahead;
    const vec3 face = w.rot(BipedBone::Head) * rig.headForward;
    w.rotateSubtree(BipedBone::Neck, partialRotation(fromTo(face, want), lookWeight));
  }

  // Limbs: goals are taken from the pose the body stage left, so a weight below 1 blends between
  // the limb carried along by the body and the target. Planted feet keep their own goals.
  vec3 limbGoal[IK_CHAIN_COUNT];
  float limbW[IK_CHAIN_COUNT];
  for (int c = 0; c < IK_CHAIN_COUNT; ++c) {
    const ChainBones& ch = CHAINS[c];
    limbW[c] = W(ch.endEffector);
    const vec3 fkEnd = w.pos(ch.end);
    limbGoal[c] = planted[c] ? footGoal[c] : fkEnd + limbW[c] * (T(ch.endEffector) - fkEnd);
  }
  auto overReach = [&](int c, vec3& dir) {
    const vec3 v = limbGoal[c] - w.pos(CHAINS[c].upper);
    const float dist = glm::length(v);
    const float excess = dist - cap[c];
    if (excess <= 0.0f || dist < 1e-6f) return 0.0f;
    dir = v / dist;
    return excess;
  };
  // Legs reach by tilting the pelvis (hip drops toward the goal); the spine stays where it is.
  for (int c = 2; c < 4; ++c) {
    const ChainBones& ch = CHAINS[c];
    const float reach = weight01(goals.chains[c].reach);
    const int other = c == 2 ? 3 : 2;
    const float hold =
        (1.0f - W(ch.rootEffector)) * (1.0f - W(CHAINS[other].rootEffector)) * (1.0f - bodyRotW);
    if (limbW[c] <= 0.0f || reach <= 0.0f || hold <= 0.0f) continue;
    vec3 dir;
    const float excess = overReach(c, dir);
    if (excess <= 0.0f) continue;
    const float amount = std::min(excess, reach * lengths[c]) * hold;
    const vec3 pivot = w.pos(BipedBone::Pelvis);
    const vec3 hip = w.pos(ch.upper);
    const quat r = fromTo(hip - pivot, hip + dir * amount - pivot);
    // The spine hangs from the pelvis: it shifts with the tilt but keeps its orientation.
    w.rotateSubtree(BipedBone::Pelvis, r);
    w.rotateSubtree(BipedBone::Spine0, glm::inverse(r));
  }
  for (int c = 0; c < IK_CHAIN_COUNT; ++c) {
    const ChainBones& ch = CHAINS[c];
    if (ch.isArm && limbW[c] > 0.0f && rig.hasBone(ch.clavicle)) {
      const float reach = weight01(goals.chains[c].reach) * (1.0f - W(ch.rootEffector));
      vec3 dir;
      const float excess = reach > 0.0f ? overReach(c, dir) : 0.0f;
      if (excess > 0.0f) {
        const float amount = std::min(excess, reach * lengths[c]);
        const vec3 pivot = w.pos(ch.clavicle);
        const vec3 shoulder = w.pos(ch.upper);
        w.rotateSubtree(ch.clavicle, fromTo(shoulder - pivot, shoulder + dir * amount - pivot));
      }
    }
    // A planted foot the body left alone stays exactly as it was.
    const bool carried = planted[c] && w.pos(ch.end) != limbGoal[c];
    if (limbW[c] > 0.0f || carried) {
      solveLimb(w, ch, limbGoal[c], rig.bendHints[c], cap[c]);
    }
    if (carried) w.rot(ch.end) = footRot[c];
    const float rw = wr[static_cast<int>(ch.endEffector)];
    if (rw > 0.0f) {
      quat& q = w.rot(ch.end);
      q = rw >= 1.0f ? tr[static_cast<int>(ch.endEffector)]
                     : glm::slerp(q, tr[static_cast<int>(ch.endEffector)], rw);
    }
  }
  return true;
}

}  // namespace platform
