#include "game/UITransition.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::UITransition)

void UITransition::transition(const std::function<platform::Sequence()>& action) {
  startSequence(doFadeAndDestroy());
  if (action) startSequence(action());
}

platform::Sequence UITransition::doFadeAndDestroy() {
  co_await platform::seconds(transitionInDuration + transitionOutDuration);
  engine().destroy(&sceneObject());
}

}  // namespace game
