/*
 * Runs start-up as a chain in which each step triggers the next: bar zoom, SDK initialisation,
 * short wait, scene load. A missing bar or SDK skips only its own step, so the scene load is still
 * requested.
 */
#include "ui/CorvaneLoader.h"

#include "platform/sdk/PublisherSdk.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::CorvaneLoader)

void CorvaneLoader::awake() {
  // The game does not wait for either notification; it only listens.
  if (auto* sdk = engine().service<platform::PublisherSdk>()) {
    sdk->subscribeLoaded([] {});
    sdk->subscribeReady([] {});
  }
}

void CorvaneLoader::start() {
  // Only an object without a parent is kept across the scene change.
  if (!sceneObject().parent()) engine().dontDestroyOnLoad(&sceneObject());
  platform::Ref<CorvaneLoader> self(this);
  // The callback may run after the zoom, so it checks that the loader still exists.
  auto next = [self] {
    if (self) self->InitializeCorvane();
  };
  if (UILoadingBar* bar = loadingBar.get()) {
    bar->zoominAndCallback(next);
  } else {
    next();
  }
}

void CorvaneLoader::InitializeCorvane() {
  if (auto* sdk = engine().service<platform::PublisherSdk>()) sdk->initialize();
  startSequence(doStartGameLater());
}

platform::Sequence CorvaneLoader::doStartGameLater() {
  co_await platform::seconds(0.1f);
  StartGame();
}

void CorvaneLoader::StartGame() {
  engine().logger().log("Loading scene " + std::string(GAME_SCENE));
  engine().loadScene(GAME_SCENE);
}

}  // namespace game
