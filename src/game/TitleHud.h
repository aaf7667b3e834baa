#pragma once
// The level title line of the gameplay screen. Level components sit below the screens, so they
// reach the title through this; the gameplay HUD implements it and is found among the scene's
// components.

#include <string>

namespace game {

class TitleHud {
 public:
  virtual void setTitle(const std::string& title) = 0;

 protected:
  ~TitleHud() = default;
};

}  // namespace game
