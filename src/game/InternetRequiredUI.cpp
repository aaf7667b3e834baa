#include "game/InternetRequiredUI.h"

#include "game/ChallengeAccess.h"
#include "game/FeatureFlags.h"
#include "game/GameManager.h"
#include "platform/sdk/Connectivity.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::InternetRequiredUI)

// The device's own state through the platform; without that service the game counts as online.
std::function<bool()> InternetRequiredUI::isInternetReachable = [] {
  platform::Engine* engine = platform::Engine::current();
  auto* connectivity = engine ? engine->service<platform::Connectivity>() : nullptr;
  return !connectivity || connectivity->isInternetReachable();
};

void InternetRequiredUI::start() {
  startSequence(doMonitorConnection());
  if (platform::Button* button = offlineChallengeButton.get()) {
    // Offered only when there is a challenge to go to.
    if (FeatureFlags::Instance && FeatureFlags::Instance->offlineChallenge &&
        ChallengeAccess::instance) {
      button->transform().setLocalScale(glm::vec3(0.0f));
      startSequence(doShowOfflineButton());
    } else {
      button->sceneObject().setActive(false);
    }
  }
  startScreen();
}

platform::Sequence InternetRequiredUI::doMonitorConnection() {
  for (;;) {
    co_await platform::seconds(MONITOR_INTERVAL);
    if (isInternetReachable && isInternetReachable()) {
      hideAndDestroy();
      co_return;
    }
  }
}

platform::Sequence InternetRequiredUI::doShowOfflineButton() {
  co_await platform::seconds(2.0f);
  platform::Button* button = offlineChallengeButton.get();
  if (!button) co_return;
  if (platform::TweenManager* tw = tweens()) {
    platform::scaleTo(*tw, button->transform(), 1.0f, 1.0f).setEase(platform::Ease::OutBack);
  } else {
    button->transform().setLocalScale(glm::vec3(1.0f));
  }
}

void InternetRequiredUI::handleOfflineChallengeButtonClick() {
  // The button leads to the challenge, never to the next regular level (which needs the
  // connection this screen is waiting for): without a challenge to play the screen stays.
  ChallengeAccess* challenges = ChallengeAccess::instance;
  if (!challenges) return;
  if (!challenges->playOfflineChallenge()) return;
  hideAndDestroy();
}

}  // namespace game
