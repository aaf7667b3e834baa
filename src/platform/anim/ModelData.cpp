/*
 * Finds nodes and clips by exact name, first match winning, and builds node matrices from local
 * transforms.
 */
#include "platform/anim/ModelData.h"

namespace platform {

int ModelData::findNode(const std::string& name) const {
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].name == name) return int(i);
  }
  return -1;
}

const AnimationClip* ModelData::findClip(const std::string& name) const {
  for (const AnimationClip& c : clips) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

glm::mat4 boneTRSMatrix(const BoneTRS& trs) {
  glm::mat4 m = glm::mat4_cast(trs.rotation);
  // Scaling the rotation's columns applies scale first, then rotation, then the translation set
  // below.
  m[0] *= trs.scale.x;
  m[1] *= trs.scale.y;
  m[2] *= trs.scale.z;
  m[3] = glm::vec4(trs.translation, 1.0f);
  return m;
}

glm::mat4 ModelData::nodeWorldMatrix(int node) const {
  glm::mat4 m(1.0f);
  // Bounded walk: a broken parent chain must not loop forever.
  for (size_t guard = 0; node >= 0 && size_t(node) < nodes.size() && guard <= nodes.size();
       ++guard) {
    // Each parent multiplies on the left, so a child's transform applies first. An invalid index
    // gives identity.
    m = boneTRSMatrix(nodes[size_t(node)].local) * m;
    node = nodes[size_t(node)].parent;
  }
  return m;
}

}  // namespace platform
