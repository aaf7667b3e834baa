#pragma once
// Decides what a press on the HUD's continue or skip button does for the stage that asked for
// it. Every press counts as a skipped level for analytics and removes the pressed button.

#include "platform/ui/Button.h"
#include "story/stages/ContinueButtonType.h"

namespace game {

class ContinueButtonBehavior : public platform::Component {
  MARIONETTE_COMPONENT(ContinueButtonBehavior, platform::Component)
 public:
  virtual void handleButtonShown(platform::Button* button);
  virtual void handleButtonClicked(platform::Button* button, ContinueButtonType type);
  virtual void handleButtonClicked(platform::Button* button);
  void handleRewardSkipLevel(platform::Button* button) { handleButtonClicked(button); }
  void hideAllGuidePointSprites();
};

}  // namespace game
