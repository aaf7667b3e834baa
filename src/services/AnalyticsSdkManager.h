#pragma once
// Starts the analytics SDK and reports every logged error or exception to it.

#include "platform/core/Engine.h"

namespace game {

class AnalyticsSdkManager : public platform::Component {
  MARIONETTE_COMPONENT(AnalyticsSdkManager, platform::Component)

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  int subscription_ = 0;
};

}  // namespace game
