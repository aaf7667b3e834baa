/*
 * Supplies empty defaults for the HUD requests, so a call has no effect unless a subclass
 * overrides it.
 */
#include "story/stages/ContinueButtonHost.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::ContinueButtonHost)

void ContinueButtonHost::showContinueButton(ContinueButtonBehavior*, ContinueButtonType) {}
void ContinueButtonHost::hideContinueButton() {}
void ContinueButtonHost::hideAllGuidePointSprites() {}

}  // namespace game
