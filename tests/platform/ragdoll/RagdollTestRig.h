/*
 * Builds a character object with a tree of plain bone objects under it. Bones are created parent
 * first, because each one looks up its parent by name among those already made.
 */
#pragma once
// A bare humanoid skeleton with the standard rig names, 1.7 units tall, facing +z, for puppet
// tests and measurements.

#include <map>
#include <string>

#include "platform/core/Engine.h"

namespace ragdolltest {

// Returns the character object, which is the parent of the hips. When out is given, its old
// content is replaced by the full map of bones by name.
inline platform::SceneObject* makeSkeleton(
    platform::Engine& engine, const std::string& name, platform::vec3 at,
    std::map<std::string, platform::SceneObject*>* out = nullptr) {
  using platform::vec3;
  platform::SceneObject* character = engine.createObject(name);
  character->transform().setPosition(at);
  std::map<std::string, platform::SceneObject*> bones;
  auto bone = [&](const std::string& n, const std::string& parent, vec3 position) {
    platform::SceneObject* o =
        engine.createObject(n, parent.empty() ? character : bones.at(parent));
    // Offsets are measured from the character's origin, not from the parent bone: a hand at 1.44
    // is 1.44 above the feet.
    o->transform().setPosition(at + position);
    bones[n] = o;
  };
  bone("mixamorig:Hips", "", {0, 1.0f, 0});
  bone("mixamorig:Spine", "mixamorig:Hips", {0, 1.08f, 0});
  bone("mixamorig:Spine1", "mixamorig:Spine", {0, 1.2f, 0});
  bone("mixamorig:Spine2", "mixamorig:Spine1", {0, 1.32f, 0});
  bone("mixamorig:Neck", "mixamorig:Spine2", {0, 1.48f, 0});
  bone("mixamorig:Head", "mixamorig:Neck", {0, 1.58f, 0});
  for (const std::string side : {"Left", "Right"}) {
    // Left is the negative x side.
    const float s = side == "Left" ? -1.0f : 1.0f;
    const std::string p = "mixamorig:" + side;
    bone(p + "Shoulder", "mixamorig:Spine2", {s * 0.04f, 1.44f, 0});
    bone(p + "Arm", p + "Shoulder", {s * 0.17f, 1.44f, 0});
    // The elbow sits 0.03 behind the arm's line and the knee 0.03 in front of the leg's, so
    // neither limb is perfectly straight.
    bone(p + "ForeArm", p + "Arm", {s * 0.44f, 1.44f, -0.03f});
    bone(p + "Hand", p + "ForeArm", {s * 0.70f, 1.44f, 0});
    bone(p + "UpLeg", "mixamorig:Hips", {s * 0.1f, 0.95f, 0});
    bone(p + "Leg", p + "UpLeg", {s * 0.1f, 0.52f, 0.03f});
    bone(p + "Foot", p + "Leg", {s * 0.1f, 0.1f, 0});
    bone(p + "ToeBase", p + "Foot", {s * 0.1f, 0.02f, 0.12f});
  }
  if (out) *out = bones;
  return character;
}

}  // namespace ragdolltest
