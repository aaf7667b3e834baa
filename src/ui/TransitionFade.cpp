/*
 * Instantiates the game's transition template on enable, passes it this component's settings and
 * hands it the action to run.
 */
#include "ui/TransitionFade.h"

#include "game/GameManager.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::TransitionFade)

namespace {

// The list is a by-value parameter, so the coroutine still owns it after the frame's wait.
platform::Sequence doActionNextFrame(platform::EventList<> action) {
  co_await platform::nextFrame();
  action.invoke();
}

}  // namespace

void TransitionFade::onEnable() {
  GameManager* gm = GameManager::Instance;
  UITransition* tmpl = gm ? gm->gameTransition.get() : nullptr;
  if (!tmpl) {
    engine().logger().error(sceneObject().name() + ": TransitionFade found no transition template");
    return;
  }
  UITransition* t = engine().instantiate(*tmpl);
  if (!t) return;
  t->color = color;
  t->transitionInDuration = transitionInDuration;
  t->transitionOutDuration = transitionOutDuration;
  // The callback captures a copy, not this component, which may be gone when it runs.
  platform::EventList<> copy = action;
  t->transition([copy] { return doActionNextFrame(copy); });
}

}  // namespace game
