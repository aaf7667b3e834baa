#include "game/UIManager.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::UIManager)

void UIManager::hideAndDestroy() {
  if (hiding_) return;
  hiding_ = true;
  if (sceneObject().activeInHierarchy()) {
    startSequence(DestroyWithDelay(HIDE_DURATION));
  } else {
    engine().destroy(&sceneObject());
  }
}

platform::Sequence UIManager::DestroyWithDelay(float delay) {
  co_await platform::seconds(delay);
  engine().destroy(&sceneObject());
}

}  // namespace game
