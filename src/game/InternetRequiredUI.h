#pragma once
// Shown while the game needs a connection: closes itself as soon as the device is reachable
// again, and may offer an offline challenge level meanwhile.

#include <functional>

#include "game/UIManager.h"
#include "platform/ui/Button.h"

namespace game {

class InternetRequiredUI : public UIManager {
  MARIONETTE_COMPONENT(InternetRequiredUI, UIManager)
 public:
  static constexpr float MONITOR_INTERVAL = 0.5f;

  platform::Ref<platform::Button> offlineChallengeButton;

  // The device's reachability (the platform's connectivity service); tests replace it.
  static std::function<bool()> isInternetReachable;

  void handleOfflineChallengeButtonClick();

  void visitFields(platform::FieldVisitor& v) override {
    UIManager::visitFields(v);
    v("offlineChallengeButton", offlineChallengeButton);
  }
  static void registerOperations(platform::OperationBuilder<InternetRequiredUI>& b) {
    b.add("handleOfflineChallengeButtonClick",
          &InternetRequiredUI::handleOfflineChallengeButtonClick);
  }

 protected:
  void start() override;

 private:
  platform::Sequence doMonitorConnection();
  platform::Sequence doShowOfflineButton();
};

}  // namespace game
