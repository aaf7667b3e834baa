/*
 * Connects a name-driven clip player to the bones under this component's object. Binding is lazy:
 * playing, setting a speed and updating first make sure the player holds the current clip list,
 * and an update then advances time, evaluates into the shared pose and applies it to the bones.
 */
#include "platform/anim/LegacyAnimation.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(LegacyAnimation)

void LegacyAnimation::ensureBound() {
  // Only a change in the number of clips triggers a rebind. The initial SIZE_MAX makes the first
  // call bind even an empty list, and null entries count here although they are filtered out
  // below.
  if (boundClipCount_ == clips.size()) return;
  boundClipCount_ = clips.size();
  std::vector<std::shared_ptr<const AnimationClip>> list;
  for (const auto& c : clips) {
    if (c && c->clip) list.push_back(c->clip);
  }
  // This resets the current clip, the time and all speeds, and it must come before boneNames() is
  // read for binding.
  player_.setClips(std::move(list));
  const auto& names = player_.boneNames();
  const std::vector<BoneTRS> rest = bones_.bind(transform(), names);
  player_.setRestPose(rest);
}

bool LegacyAnimation::play(std::string_view name) {
  // Must run before the player starts, since a later rebind would drop the clip just chosen.
  ensureBound();
  const float keep = player_.getSpeed(name);
  if (!player_.play(name)) {
    engine().logger().warning("LegacyAnimation: no clip \"" + std::string(name) + "\" on \"" +
                              sceneObject().name() + "\"");
    return false;
  }
  player_.setSpeed(name, keep);
  return true;
}

void LegacyAnimation::stop() { player_.stop(); }

void LegacyAnimation::setSpeed(std::string_view name, float speed) {
  ensureBound();
  if (!player_.setSpeed(name, speed)) {
    engine().logger().warning("LegacyAnimation: no clip \"" + std::string(name) + "\"");
  }
}

float LegacyAnimation::getSpeed(std::string_view name) const { return player_.getSpeed(name); }

bool LegacyAnimation::isPlaying() const { return player_.isPlaying(); }

void LegacyAnimation::update(float dt) {
  ensureBound();
  // With no current clip the bones are not written, so they stay where they were after stop().
  if (!player_.currentClip()) return;
  player_.advance(dt);
  player_.evaluate(bones_.pose);
  bones_.apply();
}

void LegacyAnimation::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("clips", clips);
  v("defaultClip", defaultClip);
  v("playAutomatically", playAutomatically);
}

void LegacyAnimation::awake() {
  ensureBound();
  if (playAutomatically && !defaultClip.empty()) play(defaultClip);
  // The system is optional; without it, update(dt) has to be called by hand.
  if (auto* system = engine().service<AnimationSystem>()) system->add(*this);
}

void LegacyAnimation::onDestroy() {
  if (auto* system = engine().service<AnimationSystem>()) system->remove(*this);
}

}  // namespace platform
