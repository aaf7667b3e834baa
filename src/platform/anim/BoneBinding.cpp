/*
 * Searches for each named bone once at bind time and keeps the results by slot, so that writing a
 * pose later needs no lookup.
 */
#include "platform/anim/BoneBinding.h"

namespace platform {

std::vector<BoneTRS> BoneBinding::bind(Transform& root, const std::vector<std::string>& names) {
  transforms.assign(names.size(), Ref<Transform>());
  pose.assign(names.size(), BoneTRS{});
  std::vector<BoneTRS> rest(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    if (Transform* t = root.findTrackTarget(names[i])) {
      transforms[i] = Ref<Transform>(t);
      rest[i] = BoneTRS{t->localPosition(), t->localRotation(), t->localScale()};
    }
  }
  return rest;
}

void BoneBinding::apply() const {
  for (size_t i = 0; i < pose.size(); ++i) {
    Transform* t = transforms[i].get();
    if (!t) continue;
    t->setLocalPositionAndRotation(pose[i].translation, pose[i].rotation);
    // Scale is compared first, so a bone whose scale is unchanged gets no second write.
    if (t->localScale() != pose[i].scale) t->setLocalScale(pose[i].scale);
  }
}

}  // namespace platform
