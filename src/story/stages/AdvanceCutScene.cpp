/*
 * Moves the referenced stage on from start(), directly when the delay is zero and through a timed
 * coroutine otherwise.
 */
#include "story/stages/AdvanceCutScene.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::AdvanceCutScene)

void AdvanceCutScene::start() {
  if (delay != 0.0f) {
    startSequence(doAdvanceLater());
  } else {
    advanceCutScene();
  }
}

platform::Sequence AdvanceCutScene::doAdvanceLater() {
  co_await platform::seconds(delay);
  advanceCutScene();
}

}  // namespace game
