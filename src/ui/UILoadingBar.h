#pragma once
// The loading bar of the start-up: fills with time (or with the progress it is fed), then hides
// itself and tells the game manager that loading has finished.

#include <functional>

#include "game/UIManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace game {

class UILoadingBar : public UIManager {
  MARIONETTE_COMPONENT(UILoadingBar, UIManager)
 public:
  static constexpr const char* progressImageName = "LevelProgressBar";

  platform::Ref<platform::RectTransform> progressBar;
  float progressBarWidth = 0.0f;
  bool finished = false;
  float minProgress = 0.0f;
  float maxProgress = 1.0f;
  float progress = 0.1f;
  bool updateProgressBasedOnElapsedTime = true;
  float loadingDuration = 2.0f;
  bool finishWhenProgressReachedOne = true;
  platform::Ref<platform::Image> logo;
  bool animateLogo = false;

  void setProgress(float p);
  void zoominAndCallback(std::function<void()> callback);
  void ShowFen();

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
  void update() override;

 private:
  platform::Sequence doShowFenLater();
};

}  // namespace game
