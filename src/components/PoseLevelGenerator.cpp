/*
 * Freezes an animator at a chosen point of a named pose by playing it, stepping it forward and
 * setting its speed to zero, while generate() only checks for an active object and waits a frame.
 */
#include "components/PoseLevelGenerator.h"

#include "platform/anim/Animator.h"

MARIONETTE_REGISTER_COMPONENT(game::PoseLevelGenerator)

namespace game {

void PoseLevelGenerator::generate() {
  // A template prototype is never active: only a live scene counts as play.
  if (!sceneObject().activeInHierarchy()) {
    engine().logger().error("You can only generate pose level while in Play mode.");
    return;
  }
  startSequence([]() -> platform::Sequence { co_await platform::nextFrame(); }());
}

void PoseLevelGenerator::setAnimatorPose(platform::Animator& animator, const std::string& poseName,
                                         float normalizedTime) {
  if (normalizedTime > 0.0f) {
    // An earlier call leaves the speed at zero, so it is restored before stepping. A time of 0.25
    // in a two second state advances it by 0.5 seconds.
    animator.setSpeed(1.0f);
    animator.play(poseName, 0, 0.0f);
    animator.update(0.0f);
    const platform::AnimatorStateInfo info = animator.getCurrentAnimatorStateInfo(0);
    animator.update(normalizedTime * info.length);
    const platform::AnimatorStateInfo after = animator.getCurrentAnimatorStateInfo(0);
    engine().logger().log("Time: " + platform::floatText(after.normalizedTime * after.length));
  } else {
    animator.play(poseName, 0, normalizedTime);
  }
  animator.setSpeed(0.0f);
}

}  // namespace game
