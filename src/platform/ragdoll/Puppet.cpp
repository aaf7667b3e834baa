/*
 * Makes a set of physics bodies follow an animated skeleton and blends the result back onto it.
 * buildMuscles() creates one body, capsule and joint per limb; captureTargets() records the
 * animated pose in poses_, fixedStep() steers the bodies toward it, and mapToSkeleton() captures
 * afresh and then writes the limbs over the bones. restoreTargetPose() undoes that write.
 * fixedStep() and restoreTargetPose() do nothing until a capture has happened since the last
 * enable. poses_ runs parallel to muscles, and muscle parents are indexes into the same list.
 */
#include "platform/ragdoll/Puppet.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"
#include "platform/ragdoll/PuppetSystem.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(Puppet)

namespace {

// One limb of the standard humanoid rig. Directions are in the character's space (x right,
// y up, z forward): `bend` is the axis the limb mostly bends about. Rigs differ in which way an
// elbow folds from their rest pose, so elbows may fold both ways, in and across the bend plane.
struct LimbSpec {
  const char* bone;
  const char* parent;  // parent limb's bone
  const char* end;     // bone the limb reaches to (empty: a short stub along its parent)
  float mass;          // share of the total
  float radius;        // share of the character's height
  vec3 bend;
  float bendLow, bendHigh, twist, swing;  // degrees
};

// Parents have to come before their children, because buildMuscles() looks for a parent only among
// the limbs already built. The mass shares add up to 0.93, not 1, so they are divided by their sum
// there.
constexpr LimbSpec LIMBS[] = {
    {"Hips", "", "", 0.15f, 0.07f, {1, 0, 0}, 0, 0, 0, 0},
    {"Spine1", "Hips", "Neck", 0.25f, 0.075f, {1, 0, 0}, -30, 40, 30, 25},
    {"Head", "Spine1", "", 0.08f, 0.065f, {1, 0, 0}, -40, 50, 50, 30},
    {"LeftArm", "Spine1", "LeftForeArm", 0.03f, 0.033f, {0, 1, 0}, -90, 90, 60, 80},
    {"LeftForeArm", "LeftArm", "LeftHand", 0.02f, 0.03f, {0, 1, 0}, -130, 130, 30, 100},
    {"LeftHand", "LeftForeArm", "", 0.01f, 0.028f, {0, 1, 0}, -60, 60, 20, 30},
    {"RightArm", "Spine1", "RightForeArm", 0.03f, 0.033f, {0, 1, 0}, -90, 90, 60, 80},
    {"RightForeArm", "RightArm", "RightHand", 0.02f, 0.03f, {0, 1, 0}, -130, 130, 30, 100},
    {"RightHand", "RightForeArm", "", 0.01f, 0.028f, {0, 1, 0}, -60, 60, 20, 30},
    {"LeftUpLeg", "Hips", "LeftLeg", 0.10f, 0.05f, {1, 0, 0}, -90, 60, 30, 60},
    {"LeftLeg", "LeftUpLeg", "LeftFoot", 0.05f, 0.04f, {1, 0, 0}, -130, 130, 10, 5},
    {"LeftFoot", "LeftLeg", "LeftToeBase", 0.015f, 0.032f, {1, 0, 0}, -40, 40, 10, 20},
    {"RightUpLeg", "Hips", "RightLeg", 0.10f, 0.05f, {1, 0, 0}, -90, 60, 30, 60},
    {"RightLeg", "RightUpLeg", "RightFoot", 0.05f, 0.04f, {1, 0, 0}, -130, 130, 10, 5},
    {"RightFoot", "RightLeg", "RightToeBase", 0.015f, 0.032f, {1, 0, 0}, -40, 40, 10, 20},
};

// The rig's name prefix ("mixamorig:"), from the hips bone found below root.
Transform* findHips(Transform& root, std::string& prefix) {
  std::vector<Transform*> stack{&root};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    const std::string& n = t->sceneObject().name();
    // Everything before "Hips" becomes the prefix: "mixamorig:Hips" gives "mixamorig:", a plain
    // "Hips" gives an empty one.
    if (n.size() >= 4 && n.compare(n.size() - 4, 4, "Hips") == 0) {
      prefix = n.substr(0, n.size() - 4);
      return t;
    }
    // Pushed last to first, so the first child is popped next and the search runs depth-first in
    // child order.
    for (size_t i = t->childCount(); i-- > 0;) stack.push_back(t->child(i));
  }
  return nullptr;
}

// Finds the angular velocity that would perform the whole rotation in one step. A quarter turn has
// w = 0.7071, so the angle is 1.571 and a step of 0.02 s gives 78.5 radians per second about the
// axis.
quat toAxisAngleVelocity(quat delta, float step, vec3& out) {
  // A quaternion and its negative are the same rotation; a non-negative w picks the way round of
  // at most half a turn.
  if (delta.w < 0.0f) delta = -delta;
  const float angle = 2.0f * std::acos(std::clamp(delta.w, -1.0f, 1.0f));
  const float s = std::sqrt(std::max(1.0f - delta.w * delta.w, 0.0f));
  // s is the length of the vector part. Near zero rotation there is no usable axis, so the
  // velocity is zero instead of a division by almost nothing.
  out = s > 1e-6f ? vec3(delta.x, delta.y, delta.z) / s * (angle / step) : vec3(0.0f);
  return delta;
}

}  // namespace

Puppet::Puppet() = default;
Puppet::~Puppet() {
  // Covers a puppet destroyed while still registered; after onDisable() the pointer is null and
  // nothing happens.
  if (system_) system_->remove(this);
}

void Puppet::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("targetRoot", targetRoot);
  v("muscles", muscles);
  v("buildMusclesWhenEmpty", buildMusclesWhenEmpty);
  v("totalMass", totalMass);
  v("mode", mode_);
  v("state", state_);
  v("pinWeight", pinWeight);
  v("mappingWeight", mappingWeight);
  v("muscleWeight", muscleWeight);
  v("muscleSpring", muscleSpring);
  v("muscleDamper", muscleDamper);
}

void Puppet::awake() {
  if (muscles.empty() && buildMusclesWhenEmpty && targetRoot) buildMuscles();
  poses_.assign(muscles.size(), Pose{});
  for (size_t i = 0; i < muscles.size(); ++i) {
    RigidBody* rb = muscles[i].rigidBody.get();
    const int p = muscles[i].parent;
    RigidBody* prb =
        p >= 0 && p < static_cast<int>(muscles.size()) ? muscles[p].rigidBody.get() : nullptr;
    if (rb && prb) {
      // The limb's rotation relative to its parent's body at the start, which fixedStep() takes as
      // the zero from which joint targets are measured.
      poses_[i].restRelative =
          glm::inverse(prb->transform().rotation()) * rb->transform().rotation();
    }
  }
}

void Puppet::onEnable() {
  if (auto* s = engine().service<PuppetSystem>()) {
    system_ = s;
    s->add(this);
  }
  applyMode();
}

void Puppet::onDisable() {
  if (system_) system_->remove(this);
  system_ = nullptr;
  // Poses from before the pause are stale, so the next enable has to wait for a new capture before
  // limbs are steered.
  targetsCaptured_ = false;
}

int Puppet::buildMuscles() {
  if (!targetRoot) return 0;
  // Removed at once, so that lookups of "Muscles" by name find the new container and not the old
  // limbs.
  if (SceneObject* old = sceneObject().findChild("Muscles")) engine().destroyImmediately(old);
  muscles.clear();
  std::string prefix;
  Transform* hips = findHips(*targetRoot, prefix);
  if (!hips) {
    engine().logger().error(sceneObject().name() + ": no hips bone below " +
                            targetRoot->sceneObject().name() + "; the puppet has no limbs");
    return 0;
  }
  auto bone = [&](const std::string& name) -> Transform* {
    // The search starts at the hierarchy's root, not at the hips, and an empty name means that
    // there is no such bone.
    return name.empty() ? nullptr : hips->root()->findDescendant(prefix + name);
  };
  // Height from the head down to the lowest foot gives the limbs' thickness.
  Transform* head = bone("Head");
  Transform* foot = bone("LeftFoot");
  // With the head at 1.55 and the foot at 0.10 the height is 1.45 + 0.15 = 1.60, so an upper arm
  // gets a radius of 0.033 * 1.60 = 0.053. The floor of 0.3 handles a lying or collapsed pose;
  // without both bones 1.7 is assumed.
  const float height =
      head && foot ? std::max(head->position().y - foot->position().y, 0.3f) + 0.15f : 1.7f;
  const quat facing = targetRoot->rotation();
  SceneObject* root = engine().createObject("Muscles", &sceneObject());
  root->transform().setPositionAndRotation(vec3(0.0f), IDENTITY_ROTATION);
  float shares = 0.0f;
  for (const LimbSpec& l : LIMBS) shares += l.mass;
  for (const LimbSpec& l : LIMBS) {
    Transform* t = bone(l.bone);
    if (!t) continue;
    Muscle m;
    m.name = prefix + l.bone;
    m.target = t;
    for (size_t i = 0; i < muscles.size(); ++i) {
      if (muscles[i].name == prefix + l.parent) m.parent = static_cast<int>(i);
    }
    // The limbs below are dropped in turn: without LeftArm, LeftForeArm and LeftHand find no
    // parent either. The hips have no parent name and pass.
    if (l.parent[0] != '\0' && m.parent < 0) continue;  // its parent limb is missing
    SceneObject* o = engine().createObject("Muscle " + std::string(l.bone), root);
    o->setLayer(sceneObject().layer());
    // The body takes the bone's exact position and rotation, so the pose can later be copied
    // between the two without an offset.
    o->transform().setPositionAndRotation(t->position(), t->rotation());
    // The capsule spans from the bone to the one it reaches to, in a child object turned so that
    // the capsule's axis lies along the limb.
    const float radius = l.radius * height;
    vec3 from = t->position();
    vec3 to;
    if (Transform* end = bone(l.end)) {
      to = end->position();
    } else if (std::string(l.bone) == "Hips") {
      Transform* lt = bone("LeftUpLeg");
      Transform* rt = bone("RightUpLeg");
      // The hips capsule lies across the body from thigh to thigh. With neither thigh found,
      // `from` has already moved 0.1 to one side, so adding 0.2 ends 0.1 on the other.
      from = lt ? lt->position() : from - facing * vec3(0.1f, 0, 0);
      to = rt ? rt->position() : from + facing * vec3(0.2f, 0, 0);
    } else {
      const vec3 along = m.parent >= 0
                             ? safeNormalize(t->position() - muscles[m.parent].target->position())
                             : vec3(0, 1, 0);
      // Limbs without an end bone continue in the direction from their parent's bone: a head of
      // radius 0.104 reaches 0.26 further.
      to = from + along * (2.5f * radius);
    }
    const vec3 dir = to - from;
    const float length = glm::length(dir);
    SceneObject* shape = engine().createObject("Shape", o);
    shape->setLayer(o->layer());
    // A limb of zero length has no direction, so y stands in and the division by length is
    // skipped. The result is in the body's own space.
    const vec3 localDir =
        isNonZero(dir) ? o->transform().inverseTransformDirection(dir / length) : vec3(0, 1, 0);
    shape->transform().setLocalPositionAndRotation(
        o->transform().inverseTransformPoint((from + to) * 0.5f),
        glm::rotation(vec3(0, 1, 0), localDir));
    auto* capsule = shape->addComponent<CapsuleCollider>();
    capsule->radius = radius;
    // The hips get a full radius added at each end, other limbs half a radius: length 0.3 and
    // radius 0.05 make 0.35.
    capsule->height = length + 2.0f * radius * (std::string(l.bone) == "Hips" ? 1.0f : 0.5f);
    auto* rb = o->addComponent<RigidBody>();
    // With totalMass 70 an upper arm weighs 70 * 0.03 / 0.93 = 2.26. The sum covers the whole
    // table, so a rig lacking some limbs ends up lighter than totalMass. The floor keeps a tiny
    // total from giving near-massless bodies.
    rb->setMass(std::max(totalMass * l.mass / shares, 0.05f));
    rb->setDrag(0.05f);
    rb->setAngularDrag(0.1f);
    m.rigidBody = rb;
    if (m.parent >= 0) {
      auto* j = o->addComponent<ConfigurableJoint>();
      j->connectedBody = muscles[m.parent].rigidBody;
      // The bend axis is given in character space: `facing` turns it into world space, and the
      // inverse transform into the limb's own.
      j->axis = o->transform().inverseTransformDirection(facing * l.bend);
      j->secondaryAxis = isNonZero(dir) ? localDir : vec3(0, 1, 0);
      // Locked translation holds the limb at its parent, while the rotations stay free within the
      // limits set below.
      j->xMotion = j->yMotion = j->zMotion = JointMotion::Locked;
      j->angularXMotion = j->angularYMotion = j->angularZMotion = JointMotion::Limited;
      j->lowAngularXLimit = l.bendLow;
      j->highAngularXLimit = l.bendHigh;
      j->angularYLimit = l.twist;
      j->angularZLimit = l.swing;
      m.joint = j;
    }
    // Skipped limbs take no slot, so parent indexes count the entries of muscles, not the rows of
    // LIMBS.
    muscles.push_back(m);
  }
  poses_.assign(muscles.size(), Pose{});
  for (size_t i = 0; i < muscles.size(); ++i) {
    if (muscles[i].parent >= 0) {
      poses_[i].restRelative =
          glm::inverse(muscles[muscles[i].parent].rigidBody->transform().rotation()) *
          muscles[i].rigidBody->transform().rotation();
    }
  }
  // Brings the new bodies in line with the current mode and state.
  applyMode();
  return static_cast<int>(muscles.size());
}

int Puppet::muscleIndex(const RigidBody* body) const {
  for (size_t i = 0; i < muscles.size(); ++i) {
    // The null test keeps a null argument from matching a muscle whose body is missing.
    if (body && muscles[i].rigidBody.get() == body) return static_cast<int>(i);
  }
  return -1;
}

int Puppet::muscleIndex(const std::string& boneName) const {
  for (size_t i = 0; i < muscles.size(); ++i) {
    if (muscles[i].name == boneName) return static_cast<int>(i);
  }
  // "LeftForeArm" finds "mixamorig:LeftForeArm".
  for (size_t i = 0; i < muscles.size(); ++i) {
    const std::string& n = muscles[i].name;
    // The character before the match has to be a separator, so "Arm" does not find
    // "mixamorig:LeftArm". The size test guarantees that this character exists; exact names have
    // already been tried above.
    if (n.size() > boneName.size() &&
        n.compare(n.size() - boneName.size(), boneName.size(), boneName) == 0 &&
        (n[n.size() - boneName.size() - 1] == ':' || n[n.size() - boneName.size() - 1] == '_'))
      return static_cast<int>(i);
  }
  return -1;
}

// Returns a pointer into the muscles vector, or null if nothing matches; rebuilding or resizing
// the list invalidates it.
Muscle* Puppet::muscle(const std::string& boneName) {
  const int i = muscleIndex(boneName);
  return i >= 0 ? &muscles[i] : nullptr;
}

void Puppet::setMode(PuppetMode mode) {
  mode_ = mode;
  applyMode();
}

void Puppet::setState(PuppetState state) {
  state_ = state;
  applyMode();
}

// Disabled puppets take their limbs out of the world; kinematic and frozen ones hold them
// kinematic; active ones simulate them.
void Puppet::applyMode() {
  if (SceneObject* root = sceneObject().findChild("Muscles")) {
    root->setActive(mode_ != PuppetMode::Disabled);
  }
  // Frozen overrides the active mode, so its limbs are held as well.
  const bool kinematic = mode_ == PuppetMode::Kinematic || state_ == PuppetState::Frozen;
  // True only on the change from held to simulated, so repeated calls while active do not wipe
  // velocities or shift the rest pose.
  const bool waking = !kinematic && wasKinematic_;
  wasKinematic_ = kinematic;
  if (poses_.size() != muscles.size()) poses_.resize(muscles.size());
  for (size_t i = 0; i < muscles.size(); ++i) {
    Muscle& m = muscles[i];
    RigidBody* rb = m.rigidBody.get();
    if (!rb) continue;
    rb->setKinematic(kinematic);
    if (!waking) continue;
    // Led by the target, the limbs may have left their joints' rest and limits far behind:
    // taking over from where they stand keeps the joints from snapping them back at once.
    rb->setVelocity(vec3(0.0f));
    rb->setAngularVelocity(vec3(0.0f));
    const int p = m.parent;
    if (RigidBody* prb =
            p >= 0 && p < static_cast<int>(muscles.size()) ? muscles[p].rigidBody.get() : nullptr) {
      // fixedStep() measures joint targets from this rotation, so it has to be taken again
      // whenever the limbs start simulating from a new pose.
      poses_[i].restRelative = glm::inverse(prb->rotation()) * rb->rotation();
    }
    if (ConfigurableJoint* j = m.joint.get()) j->markChanged();
  }
}

// Stores each bone twice: the local pose for restoreTargetPose() and the world pose for steering
// and blending. A muscle without a target is marked invalid and skipped later.
void Puppet::captureTargets() {
  if (poses_.size() != muscles.size()) poses_.resize(muscles.size());
  for (size_t i = 0; i < muscles.size(); ++i) {
    Transform* t = muscles[i].target.get();
    Pose& p = poses_[i];
    p.valid = t != nullptr;
    if (!t) continue;
    p.localPosition = t->localPosition();
    p.localRotation = t->localRotation();
    p.position = t->position();
    p.rotation = t->rotation();
  }
  targetsCaptured_ = true;
}

void Puppet::fixedStep(float step) {
  if (!targetsCaptured_ || mode_ == PuppetMode::Disabled || step <= 0.0f) return;
  if (state_ == PuppetState::Frozen) return;
  const bool kinematic = mode_ == PuppetMode::Kinematic;
  const bool dead = state_ == PuppetState::Dead;
  // Death drops the pins and the muscle strength to zero, whatever the weights say, so the limbs
  // hang limp on their joints.
  const float pin = dead ? 0.0f : std::clamp(pinWeight * behaviourPinScale, 0.0f, 1.0f);
  const float strength = dead ? 0.0f : std::max(muscleWeight * behaviourMuscleScale, 0.0f);
  for (size_t i = 0; i < muscles.size(); ++i) {
    Muscle& m = muscles[i];
    RigidBody* rb = m.rigidBody.get();
    const Pose& p = poses_[i];
    if (!rb || !p.valid) continue;
    // Held limbs are moved straight to the target pose, with no pins or drives involved.
    if (kinematic) {
      rb->movePosition(p.position);
      rb->moveRotation(p.rotation);
      continue;
    }
    // Pins: velocities that would close half the gap to the target in this step.
    const float w = std::clamp(pin * m.pinWeight, 0.0f, 1.0f);
    if (w > 0.0f) {
      const vec3 v = rb->velocity();
      // For a gap of 0.1 and a step of 0.02 this is 2.5 per second, which covers 0.05 in the step.
      // The weight then blends from the present velocity: 1 replaces it, 0.5 goes halfway.
      const vec3 want = (p.position - rb->position()) * (0.5f / step);
      rb->setVelocity(v + (want - v) * w);
      vec3 spin;
      // Target times inverse of current is the world-space rotation still missing; half of its
      // velocity is used below, as for the position.
      toAxisAngleVelocity(p.rotation * glm::inverse(rb->rotation()), step, spin);
      const vec3 av = rb->angularVelocity();
      rb->setAngularVelocity(av + (spin * 0.5f - av) * w);
    }
    // Muscles: the joint drives turn the limb toward its target rotation in its parent.
    if (ConfigurableJoint* j = m.joint.get(); j && m.parent >= 0) {
      const Pose& pp = poses_[m.parent];
      // Spring and damper scale together, so at zero strength the drives neither pull nor brake.
      const float s = strength * std::max(m.muscleWeight, 0.0f);
      JointDrive d;
      d.positionSpring = muscleSpring * s;
      d.positionDamper = muscleDamper * s;
      const quat targetRelative = glm::inverse(pp.rotation) * p.rotation;
      // Expresses the target relative to the rest rotation: when both agree the product is the
      // identity and the joint is asked for no turn.
      j->targetRotation = glm::inverse(targetRelative) * p.restRelative;
      j->setAngularDrives(d, d);
    }
  }
}

void Puppet::restoreTargetPose() {
  if (!targetsCaptured_ || mode_ == PuppetMode::Disabled) return;
  for (size_t i = 0; i < muscles.size(); ++i) {
    if (Transform* t = muscles[i].target.get(); t && poses_[i].valid) {
      // Local values do not depend on the parent, so the bones can be restored in whatever order
      // the muscles are listed.
      t->setLocalPositionAndRotation(poses_[i].localPosition, poses_[i].localRotation);
    }
  }
}

void Puppet::mapToSkeleton() {
  // Captured before any bone is written, or the stored pose would already contain the limbs'
  // influence. It also runs when disabled or at zero weight, so the targets stay current.
  captureTargets();
  if (mode_ == PuppetMode::Disabled) return;
  const float w = std::clamp(mappingWeight, 0.0f, 1.0f);
  if (w <= 0.0f) return;
  for (size_t i = 0; i < muscles.size(); ++i) {
    Transform* t = muscles[i].target.get();
    RigidBody* rb = muscles[i].rigidBody.get();
    // Bones whose body is not being simulated keep their animated pose.
    if (!t || !rb || !rb->isSimulated()) continue;
    const Pose& p = poses_[i];
    const quat q = glm::slerp(p.rotation, rb->rotation(), w);
    // Only a root muscle moves its bone; the others just turn, which preserves bone lengths.
    // Turning a bone carries its children along, so parents listed first let each child's world
    // rotation be set last.
    if (muscles[i].parent < 0) {
      t->setPositionAndRotation(glm::mix(p.position, rb->position(), w), q);
    } else {
      t->setRotation(q);
    }
  }
}

}  // namespace platform
