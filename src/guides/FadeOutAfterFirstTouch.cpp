/*
 * Polls the input until the first touch or mouse press, then runs one sequence that waits, fades
 * the graphics and deactivates the object. The fadingOut flag is set before the sequence starts
 * and is not cleared here, so later touches cannot start a second one.
 */
#include "guides/FadeOutAfterFirstTouch.h"

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphic.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(FadeOutAfterFirstTouch)

void FadeOutAfterFirstTouch::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("delay", delay);
  v("fadingOut", fadingOut);
}

void FadeOutAfterFirstTouch::update() {
  if (fadingOut) return;
  const InputSystem* input = engine().service<InputSystem>();
  if (!input) return;
  // Any touch in any phase counts; without touches a mouse press of this frame does.
  const bool touched = input->touchCount() > 0 || input->getMouseButtonDown(0);
  if (!touched) return;
  fadingOut = true;
  startSequence(doFadeOut());
}

Sequence FadeOutAfterFirstTouch::doFadeOut() {
  const double began = engine().time().time;
  co_await seconds(delay);
  fadeGraphics(sceneObject());
  // Measured from the touch, so the wait for the delay does not stretch the fade.
  const double remaining = began + delay + FADE_DURATION - engine().time().time;
  // With a touch at 10 s, a delay of 1 s and a wake-up at 11.02 s, 0.23 s of the 0.25 s fade
  // remain.
  co_await seconds(static_cast<float>(remaining));
  sceneObject().setActive(false);
}

// Recurses through all children. Without a tween service the graphics turn transparent at once.
void FadeOutAfterFirstTouch::fadeGraphics(SceneObject& o) {
  TweenManager* tweens = engine().service<TweenManager>();
  for (Graphic* g : o.getComponents<Graphic>()) {
    if (!tweens) {
      g->setAlpha(0.0f);
      continue;
    }
    // The tween runs on after this call, so its callbacks hold a Ref and test it on each use.
    Ref<Graphic> target(g);
    tweens
        ->to<float>([target] { return target ? target->alpha() : 0.0f; },
                    [target](const float& a) {
                      if (target) target->setAlpha(a);
                    },
                    0.0f, FADE_DURATION)
        .setTarget(g);
  }
  for (size_t i = 0; i < o.childCount(); ++i) fadeGraphics(*o.child(i));
}

}  // namespace game
