#pragma once
#include "platform/core/Reflect.h"

namespace game {

// The rewarded Continue button or the free Skip button of the gameplay HUD.
enum class ContinueButtonType { Continue = 0, Skip = 1 };

}  // namespace game

MARIONETTE_ENUM(game::ContinueButtonType, "Continue", "Skip");
