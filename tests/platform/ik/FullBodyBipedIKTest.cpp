/*
 * Runs the full-body solver as a component on a live object tree and checks the bones it writes.
 * The fixture builds a 22-bone character and adds the solver last, once the whole skeleton is
 * there to be found by name. Most tests then set goals and weights on effectors, call
 * engine.step() and read the transforms back. A goal changed between steps reaches the bones only
 * at the next step, so the order of lines inside a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ik/FBBIKHeadEffector.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/ik/IKSystem.h"

namespace platform {
namespace {

// Stands in for the animator: poses the left arm each frame before IK runs.
struct ArmSwing : Component {
  // Set by the test before the first step, because update() dereferences it.
  Transform* upperArm = nullptr;
  float angle = 0.0f;
  // Read back from the transform after the write, so a test compares against what was stored, not
  // what was passed in.
  quat posed{1, 0, 0, 0};
  void update() override {
    // The rotation is set outright from the angle, not added to the bone's current one, so
    // whatever IK left there last frame is discarded: 0.01, 0.02, 0.03 rad over three frames.
    angle += 0.01f;
    upperArm->setLocalRotation(glm::angleAxis(angle, vec3(0, 0, 1)));
    posed = upperArm->localRotation();
  }
};

class FullBodyBipedIKTest : public ::testing::Test {
 protected:
  void SetUp() override {
    character = engine.createObject("Character");
    // Parents have to be made first: bones.at() throws for a name not yet in the map. An empty
    // parent name hangs the bone on the character itself.
    auto bone = [&](const std::string& name, const std::string& parent, vec3 position) {
      SceneObject* o = engine.createObject(name, parent.empty() ? character : bones.at(parent));
      // World position, so the values below read as places on the body: Neck at y 1.48 under
      // Spine2 at 1.32 sits 0.16 above it.
      o->transform().setPosition(position);
      bones[name] = o;
    };
    bone("mixamorig:Hips", "", {0, 1.0f, 0});
    bone("mixamorig:Spine", "mixamorig:Hips", {0, 1.08f, 0});
    bone("mixamorig:Spine1", "mixamorig:Spine", {0, 1.2f, 0});
    bone("mixamorig:Spine2", "mixamorig:Spine1", {0, 1.32f, 0});
    bone("mixamorig:Neck", "mixamorig:Spine2", {0, 1.48f, 0});
    bone("mixamorig:Head", "mixamorig:Neck", {0, 1.58f, 0});
    for (const std::string side : {"Left", "Right"}) {
      const float s = side == "Left" ? -1.0f : 1.0f;
      const std::string p = "mixamorig:" + side;
      bone(p + "Shoulder", "mixamorig:Spine2", {s * 0.04f, 1.44f, 0});
      bone(p + "Arm", p + "Shoulder", {s * 0.17f, 1.44f, 0});
      // The elbow lies 0.03 behind the line from shoulder to hand, and the knee 0.03 in front of
      // its line, so no limb is straight at rest.
      bone(p + "ForeArm", p + "Arm", {s * 0.44f, 1.44f, -0.03f});
      bone(p + "Hand", p + "ForeArm", {s * 0.70f, 1.44f, 0});
      bone(p + "UpLeg", "mixamorig:Hips", {s * 0.1f, 0.95f, 0});
      bone(p + "Leg", p + "UpLeg", {s * 0.1f, 0.52f, 0.03f});
      bone(p + "Foot", p + "Leg", {s * 0.1f, 0.1f, 0});
      bone(p + "ToeBase", p + "Foot", {s * 0.1f, 0.02f, 0.12f});
    }
    ik = character->addComponent<FullBodyBipedIK>();
  }

  Transform& t(const std::string& name) { return bones.at(name)->transform(); }
  IKEffector& effector(IKEffectorType type) { return ik->solver.getEffector(type); }

  Engine engine{EngineConfig{.consoleLog = false}};
  IKSystem system{engine};
  SceneObject* character = nullptr;
  std::map<std::string, SceneObject*> bones;
  FullBodyBipedIK* ik = nullptr;
};

TEST_F(FullBodyBipedIKTest, FindsTheRigByItsBoneNamesAndGivesEachEffectorItsBone) {
  ASSERT_TRUE(ik->isInitiated());
  ASSERT_EQ(ik->references.spine.size(), 3u);
  EXPECT_EQ(ik->references.leftToes.get(), &t("mixamorig:LeftToeBase"));
  const std::pair<IKEffectorType, const char*> expected[] = {
      {IKEffectorType::Body, "mixamorig:Hips"},
      {IKEffectorType::LeftShoulder, "mixamorig:LeftArm"},
      {IKEffectorType::RightShoulder, "mixamorig:RightArm"},
      {IKEffectorType::LeftThigh, "mixamorig:LeftUpLeg"},
      {IKEffectorType::RightThigh, "mixamorig:RightUpLeg"},
      {IKEffectorType::LeftHand, "mixamorig:LeftHand"},
      {IKEffectorType::RightHand, "mixamorig:RightHand"},
      {IKEffectorType::LeftFoot, "mixamorig:LeftFoot"},
      {IKEffectorType::RightFoot, "mixamorig:RightFoot"}};
  for (const auto& [type, name] : expected) {
    EXPECT_EQ(effector(type).type, type);
    EXPECT_EQ(effector(type).bone.get(), &t(name)) << name;
  }
  // Compared by address: the result has to be the solver's own chain, not an equal copy. The body
  // effector belongs to no limb, hence null below.
  EXPECT_EQ(ik->solver.getChainOfEffector(IKEffectorType::RightFoot),
            &ik->solver.getChain(IKChainType::RightLeg));
  EXPECT_EQ(ik->solver.getChainOfEffector(IKEffectorType::Body), nullptr);
}

TEST_F(FullBodyBipedIKTest, EnumNamesAreTheFileNames) {
  EXPECT_EQ(enumName(IKEffectorType::Body), "Body");
  EXPECT_EQ(enumName(IKEffectorType::RightFoot), "RightFoot");
  EXPECT_EQ(static_cast<int>(IKEffectorType::LeftHand), 5);
  IKChainType chain{};
  ASSERT_TRUE(enumFromName("RightLeg", chain));
  EXPECT_EQ(chain, IKChainType::RightLeg);
}

TEST_F(FullBodyBipedIKTest, SolvesInTheFrameAndWritesTheBones) {
  // From (-0.70, 1.44, 0) to (-0.40, 1.64, 0.25), about 0.39 from the upper arm bone and so inside
  // the arm's 0.53 reach.
  const vec3 target = t("mixamorig:LeftHand").position() + vec3(0.3f, 0.2f, 0.25f);
  effector(IKEffectorType::LeftHand).position = target;
  effector(IKEffectorType::LeftHand).positionWeight = 1.0f;
  const quat footGoal = glm::angleAxis(0.6f, vec3(1, 0, 0));
  const vec3 toesBefore = t("mixamorig:RightToeBase").position();
  // The pin overwrites position, rotation and both weights, so the rotation goal has to be set
  // after it.
  effector(IKEffectorType::RightFoot).pinToBone(1.0f, 1.0f);
  effector(IKEffectorType::RightFoot).rotation = footGoal;
  engine.step();
  EXPECT_LT(glm::distance(t("mixamorig:LeftHand").position(), target), 0.001f);
  // q and -q are the same rotation, hence the absolute value; 0.99999 allows roughly half a
  // degree.
  EXPECT_GT(std::abs(glm::dot(t("mixamorig:RightFoot").rotation(), footGoal)), 0.99999f);
  // The toes have no goal; they move because the foot carries them. About 0.144 from the ankle, a
  // 0.6 rad turn shifts them by some 0.085.
  EXPECT_GT(glm::distance(t("mixamorig:RightToeBase").position(), toesBefore), 0.01f);
  // Bone lengths survive the write.
  EXPECT_NEAR(
      glm::distance(t("mixamorig:LeftForeArm").position(), t("mixamorig:LeftHand").position()),
      glm::distance(vec3(-0.44f, 1.44f, -0.03f), vec3(-0.70f, 1.44f, 0)), 1e-5f);
}

TEST_F(FullBodyBipedIKTest, EffectorFollowsItsTargetTransform) {
  SceneObject* handle = engine.createObject("Handle");
  handle->transform().setPosition(t("mixamorig:RightFoot").position() + vec3(0, 0.3f, 0.2f));
  effector(IKEffectorType::RightFoot).target.reset(&handle->transform());
  effector(IKEffectorType::RightFoot).positionWeight = 1.0f;
  for (int frame = 0; frame < 3; ++frame) {
    // Moved before the step, so solving with last frame's target would miss by about 0.022, far
    // over the tolerance.
    handle->transform().translate(vec3(0.02f, 0.01f, 0));
    engine.step();
    EXPECT_LT(glm::distance(t("mixamorig:RightFoot").position(), handle->transform().position()),
              0.001f);
  }
  EXPECT_EQ(effector(IKEffectorType::RightFoot).position, handle->transform().position());
}

TEST_F(FullBodyBipedIKTest, PinToBoneCopiesTheBoneAndClampsWeights) {
  IKEffector& hand = effector(IKEffectorType::RightHand);
  t("mixamorig:RightHand").setRotation(glm::angleAxis(0.3f, vec3(0, 1, 0)));
  // No step follows: the pin takes effect at once, and 1.5 and -2 are clamped to 1 and 0.
  hand.pinToBone(1.5f, -2.0f);
  EXPECT_EQ(hand.position, t("mixamorig:RightHand").position());
  EXPECT_EQ(hand.rotation, t("mixamorig:RightHand").rotation());
  EXPECT_EQ(hand.positionWeight, 1.0f);
  EXPECT_EQ(hand.rotationWeight, 0.0f);
  hand.pinToBone(0.25f, 0.75f);
  EXPECT_EQ(hand.positionWeight, 0.25f);
  EXPECT_EQ(hand.rotationWeight, 0.75f);
}

TEST_F(FullBodyBipedIKTest, DisabledSolverLeavesTheLastWrittenPose) {
  IKEffector& hand = effector(IKEffectorType::LeftHand);
  hand.position = t("mixamorig:LeftHand").position() + vec3(0.2f, 0.3f, 0.2f);
  hand.positionWeight = 1.0f;
  engine.step();
  const vec3 solved = t("mixamorig:LeftHand").position();
  ik->setEnabled(false);
  // Moving the goal while disabled makes a stray solve visible: the hand would drop and the exact
  // comparison below would fail.
  hand.position += vec3(0, -0.3f, 0);
  engine.step();
  engine.step();
  EXPECT_EQ(t("mixamorig:LeftHand").position(), solved);
  ik->setEnabled(true);
  engine.step();
  EXPECT_LT(glm::distance(t("mixamorig:LeftHand").position(), hand.position), 0.001f);
}

TEST_F(FullBodyBipedIKTest, StartsFromTheAnimatedPoseAndWeightZeroKeepsItExactly) {
  auto* swing = character->addComponent<ArmSwing>();
  swing->upperArm = &t("mixamorig:LeftArm");
  IKEffector& hand = effector(IKEffectorType::LeftHand);
  hand.position = vec3(-0.3f, 1.7f, 0.3f);
  hand.positionWeight = 1.0f;
  ik->solver.IKPositionWeight = 0.0f;
  for (int frame = 0; frame < 3; ++frame) {
    engine.step();
    const quat animated = swing->posed;
    const quat local = t("mixamorig:LeftArm").localRotation();
    // Bytes rather than values: even a rotation that was converted and written back with a tiny
    // rounding change fails.
    EXPECT_EQ(std::memcmp(&animated, &local, sizeof(quat)), 0);
  }
  // With weight, every frame reaches the target from whatever the animation posed.
  ik->solver.IKPositionWeight = 1.0f;
  for (int frame = 0; frame < 3; ++frame) {
    engine.step();
    EXPECT_LT(glm::distance(t("mixamorig:LeftHand").position(), hand.position), 0.001f);
  }
}

TEST_F(FullBodyBipedIKTest, HeadEffectorDrawsTheHeadWhileEnabled) {
  SceneObject* headTarget = engine.createObject("Head Target", character);
  const vec3 head0 = t("mixamorig:Head").position();
  headTarget->transform().setPosition(head0 + vec3(0.12f, -0.06f, 0.15f));
  auto* head = headTarget->addComponent<FBBIKHeadEffector>();
  // The test assigns nothing: the component finds the solver on its parent and registers with it
  // as soon as it is added.
  EXPECT_EQ(head->ik.get(), ik);
  EXPECT_EQ(ik->headEffector(), head);
  // Asks the hips to stay put, so the head has to come to its target, about 0.2 away, through the
  // bones above them.
  effector(IKEffectorType::Body).pinToBone(1.0f, 0.0f);
  engine.step();
  const float reached =
      glm::distance(t("mixamorig:Head").position(), headTarget->transform().position());
  EXPECT_LT(reached, 0.01f);

  // Disabled: the head stays wherever it was last written.
  head->setEnabled(false);
  EXPECT_EQ(ik->headEffector(), nullptr);
  const vec3 held = t("mixamorig:Head").position();
  engine.step();
  EXPECT_EQ(t("mixamorig:Head").position(), held);
}

// A looking head turns about the neck toward the side its point is moved to, at most the neck's
// range, and nothing below the neck moves.
TEST_F(FullBodyBipedIKTest, LookingHeadTurnsAboutTheNeckOnly) {
  SceneObject* headTarget = engine.createObject("Head Target", character);
  auto* head = headTarget->addComponent<FBBIKHeadEffector>();
  head->positionWeight = 0.0f;
  head->lookWeight = 1.0f;
  head->lookDistance = 0.3f;
  // Local rotations, so a bone counts as moved only if it was turned itself, not because a parent
  // turned.
  std::vector<std::pair<Transform*, quat>> below;
  for (auto& [name, o] : bones) {
    if (name != "mixamorig:Neck" && name != "mixamorig:Head")
      below.emplace_back(&o->transform(), o->transform().localRotation());
  }
  const vec3 head0 = t("mixamorig:Head").position();
  const vec3 face0 = t("mixamorig:Head").rotation() * vec3(0, 0, 1);
  struct Case {
    float sideways;
    float expectedYawDegrees;
  };
  // The toes point along +z, so the face does; +x is the point's side.
  for (const Case& c : {Case{0.0f, 0.0f}, Case{0.1f, 18.43f}, Case{-0.1f, -18.43f},
                        Case{0.5f, 35.0f}, Case{1e20f, 35.0f}}) {
    SCOPED_TRACE(c.sideways);
    // Placed from the rest position each time, so cases don't build on each other. Yaw is
    // atan(sideways / lookDistance): 0.1 / 0.3 gives 18.43 degrees, while 0.5 / 0.3 would give 59
    // and stops at 35. The square of 1e20 overflows a float, yet the result must still be the
    // limit.
    headTarget->transform().setPosition(head0 + vec3(c.sideways, 0.0f, 0.0f));
    engine.step();
    const vec3 face = t("mixamorig:Head").rotation() * vec3(0, 0, 1);
    const float yaw = glm::degrees(std::atan2(face.x, face.z) - std::atan2(face0.x, face0.z));
    EXPECT_NEAR(yaw, c.expectedYawDegrees, 0.5f);
    EXPECT_NEAR(face.y, face0.y, 1e-3f);
    EXPECT_LT(glm::distance(t("mixamorig:Head").position(), head0), 1e-4f);
    for (const auto& [bone, rotation] : below) EXPECT_EQ(bone->localRotation(), rotation);
  }
}

TEST_F(FullBodyBipedIKTest, TwoIdenticalCharactersGetBitIdenticalPoses) {
  SceneObject* twin = engine.instantiate(*character);
  auto* twinIk = twin->getComponent<FullBodyBipedIK>();
  ASSERT_NE(twinIk, nullptr);
  ASSERT_TRUE(twinIk->isInitiated());
  // Six parents up from Head: Neck, Spine2, Spine1, Spine, Hips, then the twin. The copied
  // references must point into the copy, not at the original's bones.
  EXPECT_EQ(twinIk->references.head.get()
                ->sceneObject()
                .parent()
                ->parent()
                ->parent()
                ->parent()
                ->parent()
                ->parent(),
            twin);
  for (FullBodyBipedIK* solver : {ik, twinIk}) {
    auto& hand = solver->solver.getEffector(IKEffectorType::RightHand);
    hand.position = vec3(1.5f, 2.0f, 0.5f);  // out of reach: pull and reach paths too
    hand.positionWeight = 1.0f;
    solver->solver.getEffector(IKEffectorType::LeftFoot).pinToBone(1.0f, 1.0f);
  }
  for (int frame = 0; frame < 5; ++frame) engine.step();
  for (const auto& [name, object] : bones) {
    // Bones are matched by path below the character, such as mixamorig:Hips/mixamorig:Spine, built
    // by walking up and putting each name in front.
    SceneObject* other = twin->find(name.substr(0, 0) + [&, bone = object] {
      std::string path;
      for (SceneObject* o = bone; o != character; o = o->parent()) {
        path = o->name() + (path.empty() ? "" : "/" + path);
      }
      return path;
    }());
    ASSERT_NE(other, nullptr) << name;
    const quat a = object->transform().rotation();
    const quat b = other->transform().rotation();
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(quat)), 0) << name;
  }
}

TEST_F(FullBodyBipedIKTest, DestroyedBoneStopsTheSolverWithOneError) {
  engine.logger().setKeepHistory(true);
  effector(IKEffectorType::LeftHand).positionWeight = 1.0f;
  engine.destroyImmediately(bones.at("mixamorig:LeftFoot"));
  engine.step();
  // A second step, so an error repeated every frame would be counted twice.
  engine.step();
  int errors = 0;
  for (const auto& e : engine.logger().history()) {
    if (e.message.find("FullBodyBipedIK") != std::string::npos) ++errors;
  }
  EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace platform
