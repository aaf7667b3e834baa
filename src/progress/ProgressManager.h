#pragma once
// The level progress bar: shows the current stage's provider as a fill that grows from the left
// as the goal comes nearer, with the level numbers beside it.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class RectTransform;
}

namespace game {

class ProgressProvider;

class ProgressManager : public platform::Component {
  MARIONETTE_COMPONENT(ProgressManager, platform::Component)
 public:
  static constexpr const char* progressBarContainerName = "ProgressBarContainer";
  static constexpr const char* progressImageName = "LevelProgressBar";
  static constexpr const char* fromLevelTextName = "FromLevel";
  static constexpr const char* toLevelTextName = "ToLevel";

  platform::Ref<platform::RectTransform> progressBarContainer;
  platform::Ref<platform::RectTransform> progressBarFill;
  float progressBarWidth = 0.0f;
  platform::Ref<ProgressProvider> progressProvider;

  void visitFields(platform::FieldVisitor& v) override;

  // Null hides the bar.
  void setProgressProvider(ProgressProvider* p);
  void handleLevelStarted();

 protected:
  void awake() override;
  void update() override;
};

}  // namespace game
