/*
 * Runs the shared screen start-up first, then puts the game's name in the title if a manager
 * exists.
 */
#include "ui/UIStart.h"

#include "game/GameManager.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::UIStart)

void UIStart::start() { startSequence(doStart()); }

platform::Sequence UIStart::doStart() {
  startScreen();
  if (titleText && GameManager::Instance) titleText->setText(GameManager::Instance->gameName);
  co_await platform::nextFrame();
}

}  // namespace game
