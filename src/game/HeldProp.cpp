/*
 * Derives a prop's position and rotation from two hand transforms, keeping the last pose while
 * either is unset.
 */
#include "game/HeldProp.h"

#include <glm/gtx/quaternion.hpp>

#include "platform/core/Transform.h"

MARIONETTE_REGISTER_COMPONENT(game::HeldProp)

namespace game {

using platform::vec3;

void HeldProp::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("firstHand", firstHand);
  v("secondHand", secondHand);
  v("offset", offset);
}

void HeldProp::follow() {
  const platform::Transform* a = firstHand.get();
  const platform::Transform* b = secondHand.get();
  if (!a || !b) return;
  const vec3 span = b->position() - a->position();
  transform().setPosition((a->position() + b->position()) * 0.5f + offset);
  // Coinciding hands give no direction to normalize, so the old rotation stays. Hands at (0,1,0)
  // and (2,1,0) turn the y axis to +x.
  if (glm::length(span) > 1e-5f) {
    transform().setRotation(glm::rotation(vec3(0, 1, 0), glm::normalize(span)));
  }
}

}  // namespace game
