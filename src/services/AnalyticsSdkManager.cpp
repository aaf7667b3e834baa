#include "services/AnalyticsSdkManager.h"

#include "platform/sdk/AnalyticsSdk.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::AnalyticsSdkManager)

void AnalyticsSdkManager::awake() {
  // Only a root object can be kept across scene loads; elsewhere it lives with its scene.
  if (!sceneObject().parent()) engine().dontDestroyOnLoad(&sceneObject());
}

void AnalyticsSdkManager::start() {
  auto* sdk = engine().service<platform::AnalyticsSdk>();
  if (!sdk) return;
  sdk->initialize();
  subscription_ = engine().logger().subscribe(
      [e = &engine()](const std::string&, const std::string&, platform::LogType type) {
        if (type != platform::LogType::Error && type != platform::LogType::Exception) return;
        // Looked up on every message: the SDK may be gone before this component is.
        if (auto* s = e->service<platform::AnalyticsSdk>()) s->addDesignEvent("Exception");
      });
}

void AnalyticsSdkManager::onDestroy() {
  if (subscription_) engine().logger().unsubscribe(subscription_);
  subscription_ = 0;
}

}  // namespace game
