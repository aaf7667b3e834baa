/*
 * Ties a component to the object it is attached to: activity is worked out from that object, and
 * enabling and sequences are handed to the engine.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace platform {

std::string Component::displayName() const {
  return (object_ ? object_->name() : std::string("?")) + " (" + typeName() + ")";
}

Transform& Component::transform() const { return object_->transform(); }

Engine& Component::engine() const { return object_->engine(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Unattached components only store the flag; componentAttached() reads it later.
  if (object_ && !isDestroying()) engine().componentEnabledChanged(*this);
}

bool Component::isActive() const {
  return object_ && object_->activeInHierarchy() && (enabled_ || !isScriptComponent());
}

bool Component::isActiveAndEnabled() const {
  return object_ && object_->activeInHierarchy() && enabled_;
}

SequenceHandle Component::startSequence(Sequence sequence) {
  return engine().startSequence(*this, std::move(sequence));
}

void Component::stopAllSequences() {
  // Loops over a copy, so a change to sequences_ while stopping cannot break the loop.
  auto list = sequences_;
  for (auto& s : list) SequenceHandle(s).stop();
  sequences_.clear();
}

}  // namespace platform
