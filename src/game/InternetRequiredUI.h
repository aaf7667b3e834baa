#pragma once
// The internet-required screen, as a type only: the game manager looks for an existing one in
// the scene before creating another. The screens issue gives it its behaviour.

#include "game/UIManager.h"

namespace game {

class InternetRequiredUI : public UIManager {
  MARIONETTE_COMPONENT(InternetRequiredUI, UIManager)
};

}  // namespace game
