#pragma once
// Imports one glTF document from memory and then uses everything it produced the way the game
// does: every mesh morphed with every shape at 100 and skinned by its joints' bind pose, every
// clip sampled across its length. Shared by the fuzz target and its regression test.

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/anim/AnimAssetError.h"
#include "platform/anim/GltfImporter.h"
#include "platform/anim/MorphSkin.h"

namespace fuzzing {

// Returns false when the importer refused the document (which is fine: it must only not crash).
inline bool importAndExercise(std::span<const uint8_t> bytes) {
  platform::ModelData model;
  try {
    model = platform::importGltfMemory(bytes, "fuzz.gltf");
  } catch (const platform::AnimAssetError&) {
    return false;
  }
  platform::SkinnedVertices out;
  for (const platform::MeshData& mesh : model.meshes) {
    const std::vector<float> weights(mesh.blendShapes.size(), 100.0f);
    std::vector<glm::mat4> joints;
    for (size_t j = 0; j < mesh.skin.jointNodes.size(); ++j) {
      joints.push_back(model.nodeWorldMatrix(mesh.skin.jointNodes[j]) *
                       mesh.skin.inverseBindMatrices[j]);
    }
    morphAndSkin(mesh, weights, joints, out);
  }
  for (const platform::AnimationClip& clip : model.clips) {
    std::vector<int> slots(clip.tracks.size());
    for (size_t i = 0; i < slots.size(); ++i) slots[i] = int(i);
    std::vector<platform::BoneTRS> pose(clip.tracks.size());
    std::vector<int> shapeSlots(clip.shapeTracks.size());
    for (size_t i = 0; i < shapeSlots.size(); ++i) shapeSlots[i] = int(i);
    std::vector<float> shapeWeights(clip.shapeTracks.size());
    for (float f : {-1.0f, 0.0f, 0.25f, 0.5f, 0.999f, 1.0f, 2.5f}) {
      const float t = clip.localTime(f * clip.length);
      clip.sample(t, slots, pose);
      clip.sampleShapes(t, shapeSlots, shapeWeights);
    }
  }
  return true;
}

}  // namespace fuzzing
