#include "game/InternetRequiredUI.h"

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
    if (FeatureFlags::Instance && FeatureFlags::Instance->offlineChallenge) {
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
  hideAndDestroy();
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  // The challenges pack does not carry its crate level yet; without it the transition plays the
  // player's next regular level.
  gm->transitionToNextLevel(true, true, nullptr);
}

}  // namespace game
