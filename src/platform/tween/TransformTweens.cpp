/*
 * Turns transform properties into tweens by pairing a getter with a setter and passing both to the
 * manager through make. The absolute tweens take the transform's current value as their start.
 * eulerBy and the blendable pair instead run from zero to the requested amount and keep a vector
 * shared by both lambdas: reading the start sets it, and the setter uses it on each step.
 */
#include "platform/tween/TransformTweens.h"

#include <memory>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenManager.h"

namespace platform {
namespace {

// Axis must keep the order X, Y, Z from 0, because the number subscripts a glm vector: Y gives 1,
// the y component.
int index(Axis a) { return static_cast<int>(a); }

// Reads through the Ref so that a destroyed transform throws MissingReferenceError, which the
// tween takes as "target gone" and dies quietly.
template <class T, class Get, class Set>
Tween make(TweenManager& tweens, Transform& t, T end, float duration, Get get, Set set) {
  Ref<Transform> r(&t);
  Tween tw = tweens.to<T>([r, get] { return get(*r); }, [r, set](const T& v) { set(*r, v); }, end,
                          duration);
  // The Ref in the lambdas guards each access; the target is what kills by object search for, and
  // it lets the manager drop the tween before playing it.
  tw.setTarget(&t);
  return tw;
}

// Adding angles keeps whole turns that a quaternion end would lose: with a start of 30 about z and
// 720 asked for, the halfway value 360 writes 390.
Tween eulerBy(TweenManager& tweens, Transform& t, glm::vec3 degrees, float duration, bool local) {
  // The start is read when the tween begins; angles are added to it in Euler space.
  auto start = std::make_shared<glm::vec3>(0.0f);
  return make<glm::vec3>(
      tweens, t, degrees, duration,
      [start, local](Transform& x) {
        *start = quatToEuler(local ? x.localRotation() : x.rotation());
        return glm::vec3(0.0f);
      },
      [start, local](Transform& x, const glm::vec3& v) {
        // Each step rebuilds the rotation from the stored start, so rotations written by others
        // between steps are overwritten.
        const quat q = eulerToQuat(*start + v);
        local ? x.setLocalRotation(q) : x.setRotation(q);
      });
}

}  // namespace

Tween moveTo(TweenManager& tweens, Transform& t, glm::vec3 end, float duration) {
  return make<glm::vec3>(
      tweens, t, end, duration, [](Transform& x) { return x.position(); },
      [](Transform& x, const glm::vec3& v) { x.setPosition(v); });
}

Tween moveAxisTo(TweenManager& tweens, Transform& t, Axis axis, float end, float duration) {
  const int i = index(axis);
  return make<float>(
      tweens, t, end, duration, [i](Transform& x) { return x.position()[i]; },
      [i](Transform& x, const float& v) {
        // The whole position is read again each step, so the other two coordinates keep what other
        // code or another axis tween wrote.
        glm::vec3 p = x.position();
        p[i] = v;
        x.setPosition(p);
      });
}

Tween moveLocalTo(TweenManager& tweens, Transform& t, glm::vec3 end, float duration) {
  return make<glm::vec3>(
      tweens, t, end, duration, [](Transform& x) { return x.localPosition(); },
      [](Transform& x, const glm::vec3& v) { x.setLocalPosition(v); });
}

Tween moveLocalAxisTo(TweenManager& tweens, Transform& t, Axis axis, float end, float duration) {
  const int i = index(axis);
  return make<float>(
      tweens, t, end, duration, [i](Transform& x) { return x.localPosition()[i]; },
      [i](Transform& x, const float& v) {
        glm::vec3 p = x.localPosition();
        p[i] = v;
        x.setLocalPosition(p);
      });
}

Tween blendableMoveBy(TweenManager& tweens, Transform& t, glm::vec3 offset, float duration) {
  // Holds the part of the offset already added. The two lambdas are separate objects, so they
  // share it through the heap.
  auto applied = std::make_shared<glm::vec3>(0.0f);
  return make<glm::vec3>(
      tweens, t, offset, duration,
      [applied](Transform&) {
        *applied = glm::vec3(0.0f);
        return glm::vec3(0.0f);
      },
      [applied](Transform& x, const glm::vec3& v) {
        // Only the change since the last step is added: values of 3 and then 5 move the position
        // by 3 and then 2. A value of zero takes back all that was added.
        x.setPosition(x.position() + (v - *applied));
        *applied = v;
      });
}

Tween rotateTo(TweenManager& tweens, Transform& t, glm::quat end, float duration) {
  return make<glm::quat>(
      tweens, t, end, duration, [](Transform& x) { return x.rotation(); },
      [](Transform& x, const glm::quat& q) { x.setRotation(q); });
}

Tween rotateLocalTo(TweenManager& tweens, Transform& t, glm::quat end, float duration) {
  return make<glm::quat>(
      tweens, t, end, duration, [](Transform& x) { return x.localRotation(); },
      [](Transform& x, const glm::quat& q) { x.setLocalRotation(q); });
}

// The angles become one orientation before tweening, so 370 about an axis ends like 10; rotateBy
// keeps full turns.
Tween rotateToEuler(TweenManager& tweens, Transform& t, glm::vec3 degrees, float duration) {
  return rotateTo(tweens, t, eulerToQuat(degrees), duration);
}

Tween rotateLocalToEuler(TweenManager& tweens, Transform& t, glm::vec3 degrees, float duration) {
  return rotateLocalTo(tweens, t, eulerToQuat(degrees), duration);
}

Tween rotateBy(TweenManager& tweens, Transform& t, glm::vec3 degrees, float duration) {
  return eulerBy(tweens, t, degrees, duration, false);
}

Tween rotateLocalBy(TweenManager& tweens, Transform& t, glm::vec3 degrees, float duration) {
  return eulerBy(tweens, t, degrees, duration, true);
}

Tween blendableRotateBy(TweenManager& tweens, Transform& t, glm::vec3 degrees, float duration) {
  auto applied = std::make_shared<glm::vec3>(0.0f);
  return make<glm::vec3>(
      tweens, t, degrees, duration,
      [applied](Transform&) {
        *applied = glm::vec3(0.0f);
        return glm::vec3(0.0f);
      },
      [applied](Transform& x, const glm::vec3& v) {
        // Only this step's change is applied, about the transform's own axes.
        const quat step = glm::inverse(eulerToQuat(*applied)) * eulerToQuat(v);
        // Normalizing stops rounding errors from building up over many multiplications.
        x.setRotation(glm::normalize(x.rotation() * step));
        *applied = v;
      });
}

Tween scaleTo(TweenManager& tweens, Transform& t, glm::vec3 end, float duration) {
  return make<glm::vec3>(
      tweens, t, end, duration, [](Transform& x) { return x.localScale(); },
      [](Transform& x, const glm::vec3& v) { x.setLocalScale(v); });
}

Tween scaleTo(TweenManager& tweens, Transform& t, float uniform, float duration) {
  return scaleTo(tweens, t, glm::vec3(uniform), duration);
}

}  // namespace platform
