/*
 * Exercises the biped IK solver as a function from rig, goals and animated pose to a solved pose,
 * written in place. Most tests copy a generated pose, set effector targets and weights, solve once
 * and measure bones against the targets or against the untouched copy. The first half covers
 * reach, weights, rotation, pull, hints, the head and bad input; the second half covers
 * continuity, extreme targets, planted feet and joint ranges. Sweeps restart from the animated
 * pose in each frame, so smoothness has to come from the solver itself and not from a remembered
 * result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "BipedTestRig.h"
#include "platform/ik/BipedIKSolver.h"

namespace platform {
namespace {

using glm::quat;
using glm::vec3;
using iktest::makeBipedPose;
using iktest::makeBipedRig;

constexpr float PI = 3.14159265f;

// Returns a reference into goals, so tests can assign a whole goal at once. The brace order they
// use is position, rotation, position weight, rotation weight.
IKEffectorGoal& effector(BipedIKGoals& g, IKEffectorType t) {
  return g.effectors[static_cast<int>(t)];
}

bool samePose(const BipedPose& a, const BipedPose& b) {
  // Compares bytes, not values, so even a sign change of zero or a difference in the last bit
  // counts as a change. sizeof covers all bones only as long as the containers hold their elements
  // inline; with a heap-backed container it would measure just the handle.
  return std::memcmp(a.positions.data(), b.positions.data(), sizeof(a.positions)) == 0 &&
         std::memcmp(a.rotations.data(), b.rotations.data(), sizeof(a.rotations)) == 0;
}

float angleBetween(quat a, quat b) {
  // A quaternion and its negation are the same rotation, hence abs. The cap at 1 matters because
  // rounding can push the dot product of two equal rotations slightly above 1, where acos gives
  // NaN. As an example, a dot product of 0.5 gives acos 60 degrees and so a turn of 120 degrees.
  const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
  return 2.0f * std::acos(d) * 180.0f / PI;
}

// Every effector carries along the pin the game gives it: target on the bone, weight 1.
void pinAll(BipedIKGoals& g, const BipedPose& pose) {
  for (int i = 0; i < IK_EFFECTOR_COUNT; ++i) {
    const BipedBone b = bipedEffectorBone(static_cast<IKEffectorType>(i));
    g.effectors[i].position = pose.position(b);
    // The rotation is filled in but rotationWeight is left as it was, so a pin made here asks for
    // position only until a test raises that weight.
    g.effectors[i].rotation = pose.rotation(b);
    g.effectors[i].positionWeight = 1.0f;
  }
}

struct ReachCase {
  IKEffectorType type;
  vec3 offset;        // target relative to the bone, in the character's frame
  bool othersPinned;  // every other effector pinned to its bone at weight 1; else hanging free
};

class ReachableTarget : public ::testing::TestWithParam<ReachCase> {};

TEST_P(ReachableTarget, BoneEndsOnTarget) {
  const ReachCase& c = GetParam();
  // Each case runs once upright and once turned 0.7 radians about a tilted axis. A solver that
  // mixed up world and character axes could pass the first and would be caught by the second.
  const quat turns[] = {quat(1, 0, 0, 0),
                        glm::angleAxis(0.7f, glm::normalize(vec3(0.2f, 1, 0.1f)))};
  for (const quat& turn : turns) {
    BipedPose pose = makeBipedPose(turn, vec3(3, -1, 2));
    BipedIKGoals goals;
    goals.plantFeet = c.othersPinned;
    if (c.othersPinned) pinAll(goals, pose);
    const BipedBone bone = bipedEffectorBone(c.type);
    // The offset is given in the character's frame, so it turns with the character and poses the
    // same reaching task in both runs.
    const vec3 target = pose.position(bone) + turn * c.offset;
    // Has to come after pinAll, which writes every effector and would put this target back on its
    // bone.
    effector(goals, c.type).position = target;
    effector(goals, c.type).positionWeight = 1.0f;
    ASSERT_TRUE(BipedIKSolver::solve(makeBipedRig(), goals, pose));
    EXPECT_LT(glm::distance(pose.position(bone), target), 0.001f)
        << ikEffectorTypeName(c.type) << " misses by "
        << glm::distance(pose.position(bone), target);
    if (c.othersPinned) {
      // The moved effector may be in this list too. That needs no exception, because its goal is
      // by now the moved target, which it has to meet within the same 0.001. Pins on the body,
      // shoulders and thighs are not compared, so those may give way to let the limb ends arrive.
      for (IKEffectorType other : {IKEffectorType::LeftHand, IKEffectorType::RightHand,
                                   IKEffectorType::LeftFoot, IKEffectorType::RightFoot}) {
        const BipedBone ob = bipedEffectorBone(other);
        EXPECT_LT(glm::distance(pose.position(ob), effector(goals, other).position), 0.001f)
            << ikEffectorTypeName(other) << " left its pin while " << ikEffectorTypeName(c.type)
            << " moved";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    AllEffectors, ReachableTarget,
    ::testing::Values(ReachCase{IKEffectorType::Body, {0.2f, -0.15f, 0.1f}, false},
                      ReachCase{IKEffectorType::LeftShoulder, {0.04f, 0.05f, 0.06f}, false},
                      ReachCase{IKEffectorType::RightShoulder, {-0.1f, -0.08f, -0.05f}, false},
                      ReachCase{IKEffectorType::LeftThigh, {0.05f, 0.1f, 0.2f}, false},
                      ReachCase{IKEffectorType::RightThigh, {-0.03f, -0.2f, 0.0f}, false},
                      ReachCase{IKEffectorType::LeftHand, {0.4f, 0.1f, 0.2f}, false},
                      ReachCase{IKEffectorType::RightHand, {-0.1f, 0.35f, 0.3f}, false},
                      ReachCase{IKEffectorType::LeftFoot, {0.1f, 0.3f, 0.35f}, false},
                      ReachCase{IKEffectorType::RightFoot, {0.15f, 0.1f, -0.3f}, false},
                      ReachCase{IKEffectorType::LeftHand, {0.5f, -0.2f, 0.3f}, true},
                      ReachCase{IKEffectorType::RightHand, {-0.3f, -0.3f, 0.1f}, true},
                      ReachCase{IKEffectorType::LeftFoot, {-0.1f, 0.25f, 0.5f}, true},
                      ReachCase{IKEffectorType::RightFoot, {0.2f, 0.4f, 0.0f}, true}),
    [](const ::testing::TestParamInfo<ReachCase>& p) {
      // The hands and feet appear twice in the list, once free and once with the others pinned.
      // GoogleTest needs unique parameter names, and the suffix keeps the two apart.
      return std::string(ikEffectorTypeName(p.param.type)) +
             (p.param.othersPinned ? "_OthersPinned" : "");
    });

TEST(BipedIKSolver, ZeroWeightsLeaveTheAnimatedPoseExactly) {
  const BipedPose animated = makeBipedPose(glm::angleAxis(0.3f, vec3(0, 1, 0)), vec3(1, 0, 2));
  for (int i = 0; i < IK_EFFECTOR_COUNT; ++i) {
    SCOPED_TRACE(std::string(ikEffectorTypeName(static_cast<IKEffectorType>(i))));
    // The effector has a far target but weight 0 ...
    BipedIKGoals goals;
    goals.effectors[i].position = vec3(5, 5, 5);
    goals.effectors[i].rotation = glm::angleAxis(1.0f, vec3(1, 0, 0));
    BipedPose pose = animated;
    BipedIKSolver::solve(makeBipedRig(), goals, pose);
    EXPECT_TRUE(samePose(pose, animated));
    // ... or full weights under an overall weight of 0.
    goals.effectors[i].positionWeight = 1.0f;
    goals.effectors[i].rotationWeight = 1.0f;
    goals.headPositionWeight = 1.0f;
    goals.headPosition = vec3(0, 3, 0);
    // This single weight has to silence everything set above it: the effector's position, its
    // rotation and also the head target.
    goals.ikPositionWeight = 0.0f;
    BipedIKSolver::solve(makeBipedRig(), goals, pose);
    EXPECT_TRUE(samePose(pose, animated));
  }
}

TEST(BipedIKSolver, PartialWeightStopsPartWay) {
  const BipedPose animated = makeBipedPose();
  BipedPose pose = animated;
  BipedIKGoals goals;
  const vec3 start = animated.position(BipedBone::LeftHand);
  const vec3 target = start + vec3(0.3f, 0.2f, 0.2f);
  effector(goals, IKEffectorType::LeftHand) = {target, quat(1, 0, 0, 0), 0.5f, 0.0f};
  BipedIKSolver::solve(makeBipedRig(), goals, pose);
  // Weight 0.5 is expected to land on the midpoint, here start plus (0.15, 0.1, 0.1), and not
  // merely somewhere on the way.
  EXPECT_LT(glm::distance(pose.position(BipedBone::LeftHand), (start + target) * 0.5f), 0.001f);
}

struct LimbCase {
  IKEffectorType type;
  BipedBone root, mid;
};

class UnreachableTarget : public ::testing::TestWithParam<LimbCase> {};

// The target circles slowly far out of reach; the body is held so only the limb can follow.
TEST_P(UnreachableTarget, LimbStretchesTowardItWithoutFlipsOrJitter) {
  const LimbCase& c = GetParam();
  const BipedPose animated = makeBipedPose();
  const BipedBone end = bipedEffectorBone(c.type);
  const vec3 root0 = animated.position(c.root);
  // Sum of the two bone lengths, the farthest the limb end can get from its root when fully
  // stretched.
  const float length = glm::distance(root0, animated.position(c.mid)) +
                       glm::distance(animated.position(c.mid), animated.position(end));
  const vec3 out = glm::normalize(animated.position(end) - root0);
  // The side the animated limb bends to.
  const vec3 animatedBend = [&] {
    const vec3 m = animated.position(c.mid) - root0;
    // Removes the part of the middle joint's offset that runs along the limb and keeps the
    // sideways part. The limb must not be straight in the animated pose, or this would normalise a
    // zero vector.
    return glm::normalize(m - out * glm::dot(m, out));
  }();
  // Perpendicular to the limb's own plane, so turning about it swings the limb within the plane it
  // bends in.
  const vec3 sweepAxis = glm::normalize(glm::cross(out, animatedBend));

  BipedIKGoals goals;
  effector(goals, IKEffectorType::Body) = {animated.position(BipedBone::Pelvis), quat(1, 0, 0, 0),
                                           1.0f, 0.0f};
  // With reach off the limb root is not swung toward the target, so the stretch measured below
  // comes from the limb alone.
  for (auto& chain : goals.chains) chain.reach = 0.0f;
  vec3 lastMid = animated.position(c.mid);
  vec3 lastEnd = animated.position(end);
  for (int frame = 0; frame < 600; ++frame) {
    // Sweeps 60 degrees around the limb's bend axis and partly out of its plane.
    const float t = static_cast<float>(frame) / 600.0f;
    // The first angle runs from -0.5 to almost +0.5 radians, the second from 0 to almost 0.4. One
    // frame therefore turns the direction by at most about 0.0018 radians, which moves a stretched
    // limb's end by about 0.0018 of its length.
    const vec3 dir =
        glm::angleAxis(-0.5f + 1.0f * t, sweepAxis) * glm::angleAxis(0.4f * t, animatedBend) * out;
    const vec3 target = root0 + dir * (1.6f * length);
    effector(goals, c.type) = {target, quat(1, 0, 0, 0), 1.0f, 0.0f};
    // Solving afresh from the animated pose means that no earlier frame can smooth over a jump.
    BipedPose pose = animated;
    BipedIKSolver::solve(makeBipedRig(), goals, pose);

    const vec3 root = pose.position(c.root);
    const vec3 reached = pose.position(end) - root;
    // A cosine of 0.9999 allows about 0.8 degrees between the limb and the target direction. The
    // two length checks that follow want the limb nearly straight but not longer than its bones.
    ASSERT_GT(glm::dot(glm::normalize(reached), dir), 0.9999f) << "frame " << frame;
    ASSERT_GT(glm::length(reached), 0.995f * length) << "frame " << frame;
    ASSERT_LE(glm::length(reached), length * 1.0001f) << "frame " << frame;
    const vec3 m = pose.position(c.mid) - root;
    const vec3 bend = m - dir * glm::dot(m, dir);
    // At the start direction out, this cross product is exactly animatedBend; for other directions
    // it is that side carried round with the sweep. The check is strict, so the limb has to keep a
    // small bend: a perfectly straight one would give 0 and fail.
    ASSERT_GT(glm::dot(bend, glm::cross(sweepAxis, dir)), 0.0f) << "bend flipped, frame " << frame;
    // In frame 0 the last positions are still those of the animated pose, and the step from there
    // to the stretched limb may be large.
    if (frame > 0) {
      ASSERT_LT(glm::distance(pose.position(c.mid), lastMid), 0.01f) << "frame " << frame;
      ASSERT_LT(glm::distance(pose.position(end), lastEnd), 0.01f) << "frame " << frame;
    }
    lastMid = pose.position(c.mid);
    lastEnd = pose.position(end);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Limbs, UnreachableTarget,
    ::testing::Values(
        LimbCase{IKEffectorType::LeftHand, BipedBone::LeftUpperArm, BipedBone::LeftForearm},
        LimbCase{IKEffectorType::RightHand, BipedBone::RightUpperArm, BipedBone::RightForearm},
        LimbCase{IKEffectorType::LeftFoot, BipedBone::LeftThigh, BipedBone::LeftCalf},
        LimbCase{IKEffectorType::RightFoot, BipedBone::RightThigh, BipedBone::RightCalf}),
    [](const ::testing::TestParamInfo<LimbCase>& p) {
      return std::string(ikEffectorTypeName(p.param.type));
    });

TEST(BipedIKSolver, HandAndFootRotationTargetsAreMet) {
  const quat goal = glm::angleAxis(1.2f, glm::normalize(vec3(0.3f, -1, 0.5f)));
  for (IKEffectorType t : {IKEffectorType::LeftHand, IKEffectorType::RightHand,
                           IKEffectorType::LeftFoot, IKEffectorType::RightFoot}) {
    SCOPED_TRACE(std::string(ikEffectorTypeName(t)));
    // The rotation target has to be met both when the bone is carried along by its limb and when
    // its position is being solved as well.
    for (float positionWeight : {0.0f, 1.0f}) {
      BipedPose pose = makeBipedPose();
      const BipedBone bone = bipedEffectorBone(t);
      BipedIKGoals goals;
      effector(goals, t) = {pose.position(bone) + vec3(0.05f, 0.2f, 0.1f), goal, positionWeight,
                            1.0f};
      BipedIKSolver::solve(makeBipedRig(), goals, pose);
      EXPECT_LT(angleBetween(pose.rotation(bone), goal), 0.01f);
      // Half weight: half way between the carried-along rotation and the target.
      BipedPose half = makeBipedPose();
      effector(goals, t).rotationWeight = 0.5f;
      effector(goals, t).positionWeight = 0.0f;
      BipedIKSolver::solve(makeBipedRig(), goals, half);
      // The goal is 1.2 radians or 68.75 degrees from the identity, so about 34.4 degrees should
      // remain at half weight. This relies on the carried-along rotation being the identity in the
      // default pose.
      EXPECT_NEAR(angleBetween(half.rotation(bone), goal),
                  angleBetween(quat(1, 0, 0, 0), goal) * 0.5f, 0.05f);
    }
  }
}

TEST(BipedIKSolver, BodyRotationTargetTurnsTheCharacter) {
  BipedPose pose = makeBipedPose();
  const quat goal = glm::angleAxis(0.5f, vec3(0, 1, 0));
  BipedIKGoals goals;
  effector(goals, IKEffectorType::Body).rotation = goal;
  effector(goals, IKEffectorType::Body).rotationWeight = 1.0f;
  BipedIKSolver::solve(makeBipedRig(), goals, pose);
  EXPECT_LT(angleBetween(pose.rotation(BipedBone::Pelvis), goal), 0.01f);
  EXPECT_LT(angleBetween(pose.rotation(BipedBone::Head), goal), 0.01f);
  // The feet turn with the character instead of twisting the legs.
  EXPECT_LT(angleBetween(pose.rotation(BipedBone::LeftFoot), goal), 0.01f);
  const BipedPose animated = makeBipedPose();
  const vec3 pelvis = animated.position(BipedBone::Pelvis);
  // The foot is expected where a rigid turn about the pelvis would carry it. That also requires
  // the pelvis to stay in place, since only a rotation was asked for.
  EXPECT_LT(glm::distance(pose.position(BipedBone::RightFoot),
                          pelvis + goal * (animated.position(BipedBone::RightFoot) - pelvis)),
            1e-4f);
}

// The left hand reaches 0.5 units beyond its arm toward the right (+x side is the right), on a
// character hanging free (its feet not planted).
BipedIKGoals overReachingLeftHand(const BipedPose& pose, float pull) {
  BipedIKGoals goals;
  goals.plantFeet = false;
  // Reach is switched off on every chain so that the hand can gain distance only through the body
  // being pulled along.
  for (auto& chain : goals.chains) chain.reach = 0.0f;
  goals.chains[static_cast<int>(IKChainType::LeftArm)].pull = pull;
  // The target lies 1.05 units along -x from the upper arm, so a body that follows it moves toward
  // negative x. That is why the tests negate moved.x.
  effector(goals, IKEffectorType::LeftHand) = {
      pose.position(BipedBone::LeftUpperArm) + vec3(-1.05f, 0, 0), quat(1, 0, 0, 0), 1.0f, 0.0f};
  return goals;
}

TEST(BipedIKSolver, PullMovesTheBody) {
  const BipedPose animated = makeBipedPose();
  const vec3 pelvis0 = animated.position(BipedBone::Pelvis);

  BipedPose noPull = animated;
  BipedIKSolver::solve(makeBipedRig(), overReachingLeftHand(animated, 0.0f), noPull);
  // Exact equality on purpose: with no pull the pelvis must not drift even by rounding.
  EXPECT_EQ(noPull.position(BipedBone::Pelvis), pelvis0);

  BipedPose fullPull = animated;
  BipedIKGoals goals = overReachingLeftHand(animated, 1.0f);
  BipedIKSolver::solve(makeBipedRig(), goals, fullPull);
  const vec3 moved = fullPull.position(BipedBone::Pelvis) - pelvis0;
  EXPECT_GT(-moved.x, 0.4f);  // toward the target, nearly the whole over-reach
  EXPECT_LT(glm::distance(fullPull.position(BipedBone::LeftHand),
                          effector(goals, IKEffectorType::LeftHand).position),
            0.002f);

  BipedPose halfPull = animated;
  BipedIKSolver::solve(makeBipedRig(), overReachingLeftHand(animated, 0.5f), halfPull);
  // The body's shift should grow in proportion to the pull. If full pull moves it 0.45, half pull
  // has to move it 0.225, give or take 0.02.
  EXPECT_NEAR(pelvis0.x - halfPull.position(BipedBone::Pelvis).x, -moved.x * 0.5f, 0.02f);

  // Feet pinned to the ground pull back: the body moves, but less.
  BipedPose anchored = animated;
  // This character still has plantFeet off, so the explicit foot goals below are the only thing
  // holding it back.
  BipedIKGoals anchoredGoals = overReachingLeftHand(animated, 1.0f);
  for (IKEffectorType foot : {IKEffectorType::LeftFoot, IKEffectorType::RightFoot}) {
    effector(anchoredGoals, foot) = {animated.position(bipedEffectorBone(foot)), quat(1, 0, 0, 0),
                                     1.0f, 0.0f};
  }
  BipedIKSolver::solve(makeBipedRig(), anchoredGoals, anchored);
  const float anchoredMove = pelvis0.x - anchored.position(BipedBone::Pelvis).x;
  EXPECT_GT(anchoredMove, 0.05f);
  const float freeMiss = glm::distance(fullPull.position(BipedBone::LeftHand),
                                       effector(goals, IKEffectorType::LeftHand).position);
  // Measuring against goals is right here as well, because both sets of goals were built from the
  // same pose and share one hand target.
  const float anchoredMiss = glm::distance(anchored.position(BipedBone::LeftHand),
                                           effector(goals, IKEffectorType::LeftHand).position);
  EXPECT_GT(anchoredMiss, freeMiss + 0.005f);
  for (IKEffectorType foot : {IKEffectorType::LeftFoot, IKEffectorType::RightFoot}) {
    const float footMiss = glm::distance(anchored.position(bipedEffectorBone(foot)),
                                         effector(anchoredGoals, foot).position);
    // The pins and the pull have to share the error: a miss of exactly 0 would mean that the feet
    // had won outright, while 0.05 caps how far they may slip.
    EXPECT_GT(footMiss, 0.0f);
    EXPECT_LT(footMiss, 0.05f);
  }

  // A body effector at full weight holds the body against any pull.
  BipedPose held = animated;
  BipedIKGoals heldGoals = overReachingLeftHand(animated, 1.0f);
  effector(heldGoals, IKEffectorType::Body) = {pelvis0, quat(1, 0, 0, 0), 1.0f, 0.0f};
  BipedIKSolver::solve(makeBipedRig(), heldGoals, held);
  EXPECT_LT(glm::distance(held.position(BipedBone::Pelvis), pelvis0), 1e-6f);
}

TEST(BipedIKSolver, ReachSwingsTheLimbRootTowardAnUnreachableGoal) {
  struct Case {
    IKEffectorType type;
    IKChainType chain;
    BipedBone root;
    vec3 direction;
  };
  for (const Case& c : {Case{IKEffectorType::LeftHand, IKChainType::LeftArm,
                             BipedBone::LeftUpperArm, vec3(-0.5f, 0.8f, 0.3f)},
                        Case{IKEffectorType::RightFoot, IKChainType::RightLeg,
                             BipedBone::RightThigh, vec3(0.3f, -1, 0.4f)}}) {
    SCOPED_TRACE(std::string(ikEffectorTypeName(c.type)));
    const BipedPose animated = makeBipedPose();
    const vec3 target = animated.position(c.root) + glm::normalize(c.direction) * 1.5f;
    // Each call starts from a fresh pose and fresh goals, so two results can differ only through
    // the reach value. The body is held, which leaves the swing of the limb root as the one way to
    // get closer.
    auto distanceWithReach = [&](float reach) {
      BipedPose pose = animated;
      BipedIKGoals goals;
      effector(goals, IKEffectorType::Body) = {animated.position(BipedBone::Pelvis),
                                               quat(1, 0, 0, 0), 1.0f, 0.0f};
      for (auto& chain : goals.chains) chain.reach = 0.0f;
      goals.chains[static_cast<int>(c.chain)].reach = reach;
      effector(goals, c.type) = {target, quat(1, 0, 0, 0), 1.0f, 0.0f};
      BipedIKSolver::solve(makeBipedRig(), goals, pose);
      return glm::distance(pose.position(bipedEffectorBone(c.type)), target);
    };
    const float without = distanceWithReach(0.0f);
    const float with = distanceWithReach(0.1f);
    // Reach has to win at least 0.005 units, while the next check makes sure that the target is
    // still out of range, so the gain is not simply that of a limb that arrived.
    EXPECT_LT(with, without - 0.005f);
    EXPECT_GT(with, 0.0f);
  }
}

TEST(BipedIKSolver, StraightLimbBendsTowardItsHint) {
  BipedPose animated = makeBipedPose();
  // Straighten the left leg; its hint says the knee goes forward (+z).
  animated.position(BipedBone::LeftCalf).z = 0.0f;
  BipedIKGoals goals;
  // Lifting the foot by 0.3 shortens the distance to the hip, so the knee has to bend and the
  // solver must choose a side that the straight leg does not show.
  const vec3 target = animated.position(BipedBone::LeftFoot) + vec3(0, 0.3f, 0);
  effector(goals, IKEffectorType::LeftFoot) = {target, quat(1, 0, 0, 0), 1.0f, 0.0f};
  BipedRig rig = makeBipedRig();
  // Both signs are tried because a solver that ignored the hint and had a fixed favourite side
  // would pass one of them.
  for (float side : {1.0f, -1.0f}) {
    rig.bendHints[static_cast<int>(IKChainType::LeftLeg)] = vec3(0, 0, side);
    BipedPose pose = animated;
    BipedIKSolver::solve(rig, goals, pose);
    EXPECT_LT(glm::distance(pose.position(BipedBone::LeftFoot), target), 0.001f);
    // Multiplying by side makes one check serve both hints: a knee at z = -0.2 with side -1 gives
    // 0.2 and passes.
    EXPECT_GT(pose.position(BipedBone::LeftCalf).z * side, 0.05f);
  }
}

TEST(BipedIKSolver, HeadEffectorBendsTheSpineAndCanKeepTheHeadRotation) {
  const BipedPose animated = makeBipedPose();
  BipedIKGoals goals;
  // With the pelvis held at full weight the head can reach its target only by bending the spine
  // and neck, which the angle checks below then confirm.
  effector(goals, IKEffectorType::Body) = {animated.position(BipedBone::Pelvis), quat(1, 0, 0, 0),
                                           1.0f, 0.0f};
  const vec3 target = animated.position(BipedBone::Head) + vec3(0.15f, -0.1f, 0.2f);
  goals.headPosition = target;
  goals.headPositionWeight = 1.0f;
  BipedPose bent = animated;
  BipedIKSolver::solve(makeBipedRig(), goals, bent);
  EXPECT_LT(glm::distance(bent.position(BipedBone::Head), target), 0.01f);
  EXPECT_GT(angleBetween(bent.rotation(BipedBone::Spine1), animated.rotation(BipedBone::Spine1)),
            2.0f);
  EXPECT_GT(angleBetween(bent.rotation(BipedBone::Head), animated.rotation(BipedBone::Head)), 5.0f);

  goals.maintainHeadRotationWeight = 1.0f;
  BipedPose kept = animated;
  BipedIKSolver::solve(makeBipedRig(), goals, kept);
  EXPECT_LT(angleBetween(kept.rotation(BipedBone::Head), animated.rotation(BipedBone::Head)),
            0.01f);
  // Keeping the head's rotation must be a pure turn at the end of the chain. Exact equality shows
  // that it feeds nothing back into the position solve.
  EXPECT_EQ(kept.position(BipedBone::Head), bent.position(BipedBone::Head));
}

BipedIKGoals busyGoals(const BipedPose& pose) {
  BipedIKGoals goals;
  // Pins come first, since the += lines below move targets away from the bones and need them there
  // to begin with. The result mixes partial weights, a rotation, a far hand target, head goals,
  // reach and pull, so that many parts of the solver act on one pose.
  pinAll(goals, pose);
  effector(goals, IKEffectorType::Body).position += vec3(0.1f, -0.2f, 0.05f);
  effector(goals, IKEffectorType::Body).positionWeight = 0.6f;
  effector(goals, IKEffectorType::LeftHand).position += vec3(2, 1, 0);
  effector(goals, IKEffectorType::RightHand).position += vec3(-0.3f, 0.4f, 0.2f);
  effector(goals, IKEffectorType::RightHand).rotation = glm::angleAxis(0.8f, vec3(0, 0, 1));
  effector(goals, IKEffectorType::RightHand).rotationWeight = 0.7f;
  effector(goals, IKEffectorType::LeftShoulder).positionWeight = 0.3f;
  effector(goals, IKEffectorType::LeftFoot).position += vec3(0, 0.4f, 0.3f);
  goals.headPosition = pose.position(BipedBone::Head) + vec3(0.1f, 0, 0.1f);
  goals.headPositionWeight = 0.5f;
  goals.maintainHeadRotationWeight = 0.5f;
  goals.chains[0].reach = 0.1f;
  goals.chains[2].pull = 0.4f;
  goals.ikPositionWeight = 0.9f;
  return goals;
}

TEST(BipedIKSolver, RepeatedRunsGiveBitIdenticalPoses) {
  const BipedPose animated = makeBipedPose(glm::angleAxis(0.4f, vec3(0, 1, 0)), vec3(1, 0, 1));
  const BipedIKGoals goals = busyGoals(animated);
  BipedPose first = animated;
  BipedIKSolver::solve(makeBipedRig(), goals, first);
  // Guards the loop below: a solver that did nothing would give identical poses every time and
  // pass unnoticed.
  EXPECT_FALSE(samePose(first, animated));
  for (int run = 0; run < 20; ++run) {
    BipedPose again = animated;
    BipedIKSolver::solve(makeBipedRig(), goals, again);
    // Bitwise comparison leaves no room for results that depend on earlier calls, on uninitialised
    // memory or on the order of work.
    ASSERT_TRUE(samePose(first, again)) << "run " << run;
  }
}

TEST(BipedIKSolver, BadInputIsContained) {
  const BipedPose animated = makeBipedPose();
  BipedRig badRig = makeBipedRig();
  badRig.spineCount = 0;
  BipedPose pose = animated;
  BipedIKGoals goals = busyGoals(animated);
  // An unusable rig is refused with false and must leave the pose as it came in. Bad goals are
  // handled differently below, where the solve succeeds and ignores them.
  EXPECT_FALSE(BipedIKSolver::solve(badRig, goals, pose));
  EXPECT_TRUE(samePose(pose, animated));

  // Non-finite targets count as weight 0; weights outside 0..1 are clamped.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  BipedIKGoals wild;
  effector(wild, IKEffectorType::LeftHand).position = vec3(nan, 0, 0);
  effector(wild, IKEffectorType::LeftHand).positionWeight = 1.0f;
  effector(wild, IKEffectorType::RightHand).rotation = quat(nan, 0, 0, 0);
  effector(wild, IKEffectorType::RightHand).rotationWeight = 1.0f;
  // Here the weight itself is NaN, which an ordinary clamp built on comparisons can let through.
  effector(wild, IKEffectorType::Body).positionWeight = nan;
  wild.headPosition = vec3(0, std::numeric_limits<float>::infinity(), 0);
  wild.headPositionWeight = 1.0f;
  EXPECT_TRUE(BipedIKSolver::solve(makeBipedRig(), wild, pose));
  EXPECT_TRUE(samePose(pose, animated));

  BipedIKGoals over;
  const vec3 target = animated.position(BipedBone::LeftFoot) + vec3(0, 0.2f, 0.2f);
  // A weight of 7 has to act as 1. Blending with the raw value would carry the foot seven times as
  // far as the offset asked for.
  effector(over, IKEffectorType::LeftFoot) = {target, quat(1, 0, 0, 0), 7.0f, 0.0f};
  BipedIKSolver::solve(makeBipedRig(), over, pose);
  EXPECT_LT(glm::distance(pose.position(BipedBone::LeftFoot), target), 0.001f);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

bool finitePose(const BipedPose& p) {
  for (int i = 0; i < BIPED_BONE_COUNT; ++i) {
    const vec3& v = p.positions[i];
    const quat& q = p.rotations[i];
    // Adding the parts lets one test cover them all, because an infinity or NaN in any part makes
    // the sum non-finite, even when +inf meets -inf. Very large finite parts could overflow the
    // sum and count as non-finite too.
    if (!std::isfinite(v.x + v.y + v.z) || !std::isfinite(q.w + q.x + q.y + q.z)) return false;
  }
  return true;
}

// Which way a limb's middle joint bends: the normal of its bend plane, unnormalised.
vec3 hingeOf(const BipedPose& p, BipedBone root, BipedBone mid, BipedBone end) {
  // Its length is the product of the two bone lengths and the sine of the bend, so it shrinks to 0
  // as the limb straightens, and it turns round when the joint bends the other way. Left
  // unnormalised, a straight limb gives a harmless small vector instead of a division by zero.
  return glm::cross(p.position(mid) - p.position(root), p.position(end) - p.position(mid));
}

struct Limb {
  IKEffectorType effector;
  BipedBone root, mid, end;
};
// Tests depend on this order: 0 and 1 are the arms, 2 and 3 the legs. The joint range test also
// picks the chest or the pelvis as reference frame by asking whether the index is below 2.
constexpr Limb LIMBS[] = {
    {IKEffectorType::LeftHand, BipedBone::LeftUpperArm, BipedBone::LeftForearm,
     BipedBone::LeftHand},
    {IKEffectorType::RightHand, BipedBone::RightUpperArm, BipedBone::RightForearm,
     BipedBone::RightHand},
    {IKEffectorType::LeftFoot, BipedBone::LeftThigh, BipedBone::LeftCalf, BipedBone::LeftFoot},
    {IKEffectorType::RightFoot, BipedBone::RightThigh, BipedBone::RightCalf, BipedBone::RightFoot},
};

// A leg standing almost straight (0.9997 of its length), as the mannequins' idle legs do: pinning
// the foot where it stands must not bend the knee.
TEST(BipedIKSolverBody, FootPinnedWhereItStandsKeepsTheKnee) {
  BipedPose animated = makeBipedPose();
  for (BipedBone calf : {BipedBone::LeftCalf, BipedBone::RightCalf}) {
    animated.position(calf).z = 0.0061f;
  }
  for (const Limb& leg : {LIMBS[2], LIMBS[3]}) {
    const float length = glm::distance(animated.position(leg.root), animated.position(leg.mid)) +
                         glm::distance(animated.position(leg.mid), animated.position(leg.end));
    // Makes sure that the pose really is the near-straight case before anything is concluded from
    // it. There the knee is very sensitive: its sideways offset grows with the square root of the
    // missing length, so a tiny loss of length would show as a visible bend.
    ASSERT_GT(glm::distance(animated.position(leg.root), animated.position(leg.end)),
              0.9996f * length);
    BipedIKGoals goals;
    effector(goals, leg.effector) = {animated.position(leg.end), quat(1, 0, 0, 0), 1.0f, 0.0f};
    BipedPose pose = animated;
    BipedIKSolver::solve(makeBipedRig(), goals, pose);
    EXPECT_LT(glm::distance(pose.position(leg.mid), animated.position(leg.mid)), 1e-4f)
        << ikEffectorTypeName(leg.effector);
    EXPECT_LT(glm::distance(pose.position(leg.end), animated.position(leg.end)), 1e-4f);
  }
}

// A target at 1.2 times the limb's reach sweeps across the normal of the limb's bend plane in
// 4 mm steps: the middle joint must move on smoothly, never jump to the other side. (A body free
// to follow would make the target reachable, where the bend side is the limb's own.)
TEST(BipedIKSolverBody, UnreachableSweepAcrossTheBendNormalIsContinuous) {
  const BipedPose animated = makeBipedPose();
  for (const Limb& limb : LIMBS) {
    SCOPED_TRACE(std::string(ikEffectorTypeName(limb.effector)));
    const vec3 root = animated.position(limb.root);
    const float length = glm::distance(root, animated.position(limb.mid)) +
                         glm::distance(animated.position(limb.mid), animated.position(limb.end));
    // Perpendicular to both bones and therefore also to out, which makes out and normal a proper
    // basis for the circle used below.
    const vec3 normal = glm::normalize(hingeOf(animated, limb.root, limb.mid, limb.end));
    const vec3 out = glm::normalize(animated.position(limb.end) - root);
    const float radius = 1.2f * length;
    const float stepAngle = 0.004f / radius;
    for (float pull : {0.0f, 1.0f}) {
      BipedIKGoals goals;
      // The body is held for both pull values, so pull has nothing to move and must not disturb
      // the limb either.
      effector(goals, IKEffectorType::Body) = {animated.position(BipedBone::Pelvis),
                                               quat(1, 0, 0, 0), 1.0f, 0.0f};
      for (auto& chain : goals.chains) chain.pull = pull;
      vec3 lastMid(0.0f), lastTarget(0.0f);
      // From 40 degrees before the normal to 40 degrees past it, in the plane of out and normal.
      const int frames = static_cast<int>(glm::radians(80.0f) / stepAngle);
      for (int f = 0; f <= frames; ++f) {
        const float a = glm::radians(50.0f) + static_cast<float>(f) * stepAngle;
        // At 90 degrees the target lies exactly on the normal and has no part in the bend plane.
        // This is the hard spot, where a solver that projects the old bend side onto the new
        // direction can switch sides.
        const vec3 target = root + radius * (std::cos(a) * out + std::sin(a) * normal);
        effector(goals, limb.effector) = {target, quat(1, 0, 0, 0), 1.0f, 0.0f};
        BipedPose pose = animated;
        BipedIKSolver::solve(makeBipedRig(), goals, pose);
        ASSERT_TRUE(finitePose(pose));
        if (f > 0) {
          const float targetMove = glm::distance(target, lastTarget);
          // The target moves about 0.004 per step, so the joint may move about 0.008. Swapping to
          // the other bend side in one step would be far more than that.
          ASSERT_LT(glm::distance(pose.position(limb.mid), lastMid), 2.0f * targetMove)
              << "frame " << f << " pull " << pull;
        }
        lastMid = pose.position(limb.mid);
        lastTarget = target;
      }
    }
  }
}

TEST(BipedIKSolverBody, AnyFiniteTargetGivesAFinitePose) {
  const BipedPose animated = makeBipedPose();
  const float big = std::numeric_limits<float>::max();
  // Squaring 1e20 gives 1e40, beyond the float maximum of about 3.4e38, so a plain length or
  // normalise of these targets would already produce infinity.
  for (const vec3& far :
       {vec3(1e20f, 0, 0), vec3(-1e20f, 1e20f, 3e19f), vec3(big, -big, big), vec3(0, -1e30f, 0)}) {
    for (int i = 0; i < IK_EFFECTOR_COUNT; ++i) {
      BipedIKGoals goals;
      goals.effectors[i] = {far, quat(1, 0, 0, 0), 1.0f, 0.0f};
      BipedPose pose = animated;
      BipedIKSolver::solve(makeBipedRig(), goals, pose);
      EXPECT_TRUE(finitePose(pose)) << ikEffectorTypeName(static_cast<IKEffectorType>(i));
    }
    BipedIKGoals all = busyGoals(animated);
    // Replaces the positions only. The mixed weights from busyGoals stay, so far targets also pass
    // through the partial blends.
    for (auto& e : all.effectors) e.position = far;
    all.headPosition = far;
    all.headPositionWeight = 1.0f;
    BipedPose pose = animated;
    BipedIKSolver::solve(makeBipedRig(), all, pose);
    EXPECT_TRUE(finitePose(pose));
  }
}

// Dragging a hand anywhere, however far, leaves the feet on the floor and never lifts the body.
TEST(BipedIKSolverBody, HandDragKeepsTheFeetPlantedAndTheBodyDown) {
  const BipedPose animated = makeBipedPose(glm::angleAxis(0.5f, vec3(0, 1, 0)), vec3(2, 0, -1));
  const float pelvisY = animated.position(BipedBone::Pelvis).y;
  for (const Limb& arm : {LIMBS[0], LIMBS[1]}) {
    for (const vec3& offset : {vec3(0, 1.5f, 0), vec3(0, 0.4f, 0), vec3(1.2f, 0.6f, 0.3f),
                               vec3(-0.8f, 0.2f, 0.9f), vec3(0.1f, -1.2f, 0.4f)}) {
      // No foot goals are set in this test, so the default value of plantFeet has to hold the
      // feet. Turning that default off would break the checks below.
      BipedIKGoals goals;
      effector(goals, arm.effector) = {animated.position(arm.end) + offset, quat(1, 0, 0, 0), 1.0f,
                                       0.0f};
      BipedPose pose = animated;
      BipedIKSolver::solve(makeBipedRig(), goals, pose);
      for (BipedBone foot : {BipedBone::LeftFoot, BipedBone::RightFoot}) {
        EXPECT_LT(glm::distance(pose.position(foot), animated.position(foot)), 5e-4f)
            << ikEffectorTypeName(arm.effector) << " dragged by " << offset.x << ' ' << offset.y
            << ' ' << offset.z;
        EXPECT_LT(angleBetween(pose.rotation(foot), animated.rotation(foot)), 0.01f);
      }
      // A one-sided bound: the pelvis may sink to help a low reach, but a hand pulled upward must
      // not raise it by more than 0.001.
      EXPECT_LT(pose.position(BipedBone::Pelvis).y, pelvisY + 1e-3f);
    }
  }
}

float localTurn(const BipedPose& pose, const BipedPose& animated, BipedBone bone,
                BipedBone parent) {
  // Taking the parent's rotation out leaves the joint's own turn. If parent and bone both turn by
  // 30 degrees about the same axis from a common rotation, the result is 0; if only the bone
  // turns, it is 30.
  const quat now = glm::inverse(pose.rotation(parent)) * pose.rotation(bone);
  const quat was = glm::inverse(animated.rotation(parent)) * animated.rotation(bone);
  return angleBetween(now, was);
}

// Random drags of every effector and the head: the spine and neck stay within their ranges,
// elbows and knees bend only their own way, the pose stays finite.
TEST(BipedIKSolverBody, RandomDragsKeepTheJointsInTheirRanges) {
  const BipedPose animated = makeBipedPose();
  // Bend sides in the frame of the chest (arms) or the pelvis (legs), which may turn.
  auto hingeInBody = [](const BipedPose& p, int c) {
    const BipedBone frame = c < 2 ? BipedBone::Spine2 : BipedBone::Pelvis;
    return glm::inverse(p.rotation(frame)) * hingeOf(p, LIMBS[c].root, LIMBS[c].mid, LIMBS[c].end);
  };
  vec3 hinge[4];
  for (int c = 0; c < 4; ++c) hinge[c] = glm::normalize(hingeInBody(animated, c));
  // The constant start value gives the same series of drags on each run, so a failing trial number
  // can be looked at again.
  uint32_t seed = 12345u;
  auto random = [&] {  // -1..1
    seed = seed * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly. A shifted value of 0 gives
    // -1, 2^23 gives 0 and the largest gives just under 1.
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 23) - 1.0f;
  };
  auto randomOffset = [&](float size) { return size * vec3(random(), random(), random()); };
  for (int trial = 0; trial < 400; ++trial) {
    BipedIKGoals goals;
    // A leg reaching tilts the pelvis under an upright spine, which is no bend of the spine.
    goals.chains[2].reach = goals.chains[3].reach = 0.0f;
    // Starts at 1, so effector 0 gets no goal in these trials.
    for (int i = 1; i < IK_EFFECTOR_COUNT; ++i) {
      // random() is spread over -1..1, so about 60 percent of the effectors are skipped in a trial
      // and the combinations keep changing.
      if (random() < 0.2f) continue;
      const BipedBone b = bipedEffectorBone(static_cast<IKEffectorType>(i));
      // Effectors from index 5 up are dragged by as much as 1.2 on each axis, the lower ones by
      // 0.3.
      goals.effectors[i].position = animated.position(b) + randomOffset(i >= 5 ? 1.2f : 0.3f);
      // Maps -1..1 onto weights of 0 to 1, so faint and nearly full goals both occur.
      goals.effectors[i].positionWeight = 0.5f + 0.5f * random();
    }
    if (random() > 0.0f) {
      goals.headPosition = animated.position(BipedBone::Head) + randomOffset(0.6f);
      goals.headPositionWeight = 1.0f;
    }
    BipedPose pose = animated;
    BipedIKSolver::solve(makeBipedRig(), goals, pose);
    ASSERT_TRUE(finitePose(pose)) << "trial " << trial;
    float spine = 0.0f;
    for (BipedBone b : {BipedBone::Spine0, BipedBone::Spine1, BipedBone::Spine2}) {
      // Finds the parent as the bone one enum value lower, so the bone before Spine0 and the three
      // spine bones must stay consecutive in the enum. The limit applies to the sum of the three
      // turns, not to each one.
      spine += localTurn(pose, animated, b, static_cast<BipedBone>(static_cast<int>(b) - 1));
    }
    ASSERT_LT(spine, 45.0f) << "trial " << trial;
    ASSERT_LT(localTurn(pose, animated, BipedBone::Neck, BipedBone::Spine2), 36.0f)
        << "trial " << trial;
    for (int c = 0; c < 4; ++c) {
      const vec3 h = hingeInBody(pose, c);
      // A limb stretched straight has a hinge near zero, whose sign is only rounding. The small
      // negative margin lets that pass and still catches a real bend to the wrong side.
      ASSERT_GT(glm::dot(h, hinge[c]), -1e-4f)
          << ikEffectorTypeName(LIMBS[c].effector) << " bent the wrong way, trial " << trial;
    }
  }
}

}  // namespace
}  // namespace platform
