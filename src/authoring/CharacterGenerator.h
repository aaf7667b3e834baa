#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/anim/ModelData.h"

namespace platform {

// How a generated mannequin looks: overall height, girth, and colours.
struct MannequinStyle {
  std::string name = "Mannequin";
  float height = 1.7f;  // head top above the origin
  float girth = 1.0f;   // multiplies limb and torso radii
  float shoulderWidth = 1.0f;
  glm::vec4 bodyColor{0.85f, 0.55f, 0.3f, 1.0f};
  glm::vec4 featureColor{0.08f, 0.06f, 0.06f, 1.0f};
};

// The standard humanoid rig, in parent-before-child order.
const std::vector<std::string>& humanoidBoneNames();

// Builds a skinned humanoid in code: standing at the origin facing +z in a T-pose, with face
// blend shapes "smile", "mouthOpen", "blink", "browUp", "browDown", the body shape "belly",
// and the clips "idle", "wave" and "dance".
ModelData makeMannequin(const MannequinStyle& style);

// The controller that drives the bundled mannequins, as JSON text; `clipSource` is written
// into it as the model that supplies the clips.
std::string mannequinControllerJson(const std::string& clipSource);

// Writes <outputDir>/characters/mannequin_a.glb and mannequin_b.glb and
// <outputDir>/animators/mannequin.json (outputDir is the assets folder), creating the folders.
// Returns the written paths. Throws AnimAssetError when a file cannot be written.
std::vector<std::string> writeBundledCharacters(const std::string& outputDir);

}  // namespace platform
