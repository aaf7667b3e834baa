#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"

namespace platform {

class PuppetSystem;

enum class PuppetMode { Active, Kinematic, Disabled };
enum class PuppetState { Alive, Dead, Frozen };

// One physics limb of a puppet and the bone it follows.
struct Muscle {
  std::string name;              // the bone's name
  Ref<Transform> target;         // bone of the shown character
  Ref<RigidBody> rigidBody;      // the limb body
  Ref<ConfigurableJoint> joint;  // to the parent limb; none on the root
  int parent = -1;               // index of the parent muscle
  float pinWeight = 1.0f;        // multiplies the puppet's pin weight
  float muscleWeight = 1.0f;     // multiplies the puppet's muscle weight
  void visitFields(FieldVisitor& v) {
    v("name", name);
    v("target", target);
    v("rigidBody", rigidBody);
    v("joint", joint);
    v("parent", parent);
    v("pinWeight", pinWeight);
    v("muscleWeight", muscleWeight);
  }
};

// An active ragdoll: limb bodies on 6-DoF joints, driven toward the pose the animation and IK
// give the character (the target pose). Pin weight pulls each limb toward its target position,
// muscle weight and spring turn the joints toward the target rotations, and mapping weight blends
// the shown skeleton between the target pose (0) and the limbs (1). Kinematic mode moves the
// limbs onto the target exactly; disabled mode takes them out of the world.
class Puppet : public Component {
  MARIONETTE_COMPONENT(Puppet, Component)
 public:
  Puppet();
  ~Puppet() override;
  void visitFields(FieldVisitor& v) override;

  Ref<Transform> targetRoot;  // the character whose bones are followed
  std::vector<Muscle> muscles;
  // Limbs are made from the bone names at creation when the list is empty.
  bool buildMusclesWhenEmpty = true;
  float totalMass = 60.0f;  // spread over the limbs by segment

  PuppetMode mode() const { return mode_; }
  void setMode(PuppetMode mode);
  PuppetState state() const { return state_; }
  void setState(PuppetState state);
  float pinWeight = 1.0f;
  float mappingWeight = 1.0f;
  float muscleWeight = 1.0f;
  float muscleSpring = 300.0f;
  float muscleDamper = 10.0f;
  // Multipliers a behaviour applies on top (unpinned ragdolls, getting up).
  float behaviourPinScale = 1.0f;
  float behaviourMuscleScale = 1.0f;

  // Builds the limb bodies, colliders and joints from the target's bone names ("mixamorig:Hips",
  // ...), as children of a "Muscles" object under the puppet; replaces any built before.
  // Returns the number of limbs made.
  int buildMuscles();
  int muscleIndex(const RigidBody* body) const;
  int muscleIndex(const std::string& boneName) const;
  Muscle* muscle(const std::string& boneName);

  // Physics step: pins and drives (called by the puppet system).
  void fixedStep(float step);
  // Bones back to last frame's target pose, before animation and IK write this frame's.
  void restoreTargetPose();
  // After IK: remember the target pose and blend the shown bones toward the limbs.
  void mapToSkeleton();

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PuppetSystem;
  struct Pose {
    vec3 localPosition{0.0f};
    quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    vec3 position{0.0f};
    quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    quat restRelative{1.0f, 0.0f, 0.0f, 0.0f};  // limb in its parent limb's frame, at build
    bool valid = false;
  };
  void applyMode();
  void captureTargets();
  std::vector<Pose> poses_;
  PuppetMode mode_ = PuppetMode::Active;
  PuppetState state_ = PuppetState::Alive;
  bool targetsCaptured_ = false;
  bool wasKinematic_ = false;
  PuppetSystem* system_ = nullptr;
};

}  // namespace platform

MARIONETTE_ENUM(platform::PuppetMode, "Active", "Kinematic", "Disabled");
MARIONETTE_ENUM(platform::PuppetState, "Alive", "Dead", "Frozen");
