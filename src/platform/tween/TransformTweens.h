#pragma once
// Tweens of a transform's placement. Each targets the transform (kills by the transform or its
// scene object find them) and dies silently if the transform is destroyed. All take the usual
// options afterwards (ease, delay, loops, relative, from...).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/tween/Tween.h"

namespace platform {

class Transform;
class TweenManager;

enum class Axis { X, Y, Z };

// World and local position, whole or along one axis (the other coordinates are left alone).
Tween moveTo(TweenManager& tweens, Transform& t, glm::vec3 end, float duration);
Tween moveAxisTo(TweenManager& tweens, Transform& t, Axis axis, float end, float duration);
Tween moveLocalTo(TweenManager& tweens, Transform& t, glm::vec3 end, float duration);
Tween moveLocalAxisTo(TweenManager& tweens, Transform& t, Axis axis, float end, float duration);
// Adds its own offset to the world position each step, so that several of them (and other
// moves) add up instead of fighting.
Tween blendableMoveBy(TweenManager& tweens, Transform& t, glm::vec3 offset, float duration);

// To a rotation the short way, world or local; relative means "turned further by" it.
Tween rotateTo(TweenManager& tweens, Transform& t, glm::quat end, float duration);
Tween rotateLocalTo(TweenManager& tweens, Transform& t, glm::quat end, float duration);
// To Euler angles (degrees), the short way.
Tween rotateToEuler(TweenManager& tweens, Transform& t, glm::vec3 degrees, float duration);
Tween rotateLocalToEuler(TweenManager& tweens, Transform& t, glm::vec3 degrees, float duration);
// By Euler angles added to the ones found at the start: whole turns count, so 1000 degrees
// about z spins nearly three times.
Tween rotateBy(TweenManager& tweens, Transform& t, glm::vec3 degrees, float duration);
Tween rotateLocalBy(TweenManager& tweens, Transform& t, glm::vec3 degrees, float duration);
// Turns by the Euler angles about the transform's own axes, applying only its own change each
// step, so that it adds up with other rotation tweens on the same transform.
Tween blendableRotateBy(TweenManager& tweens, Transform& t, glm::vec3 degrees, float duration);

Tween scaleTo(TweenManager& tweens, Transform& t, glm::vec3 end, float duration);
Tween scaleTo(TweenManager& tweens, Transform& t, float uniform, float duration);

}  // namespace platform
