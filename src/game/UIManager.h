#pragma once
// Base of every screen: a canvas template whose root carries one UIManager. It fades itself in
// on its first frame, fades out and destroys itself when hidden, and routes the player's button
// presses to the game manager. Each guarded handler acts at most once per screen, so a second
// tap during a fade-out (the screen still takes taps for those 0.4 s) does nothing.

#include "platform/core/Engine.h"
#include "platform/core/Sequence.h"
#include "platform/ui/Image.h"

namespace platform {
class TweenManager;
}

namespace game {

class GameManager;

class UIManager : public platform::Component {
  MARIONETTE_COMPONENT(UIManager, platform::Component)
 public:
  static constexpr float FADE_IN_DURATION = 0.5f;
  static constexpr float HIDE_DURATION = 0.4f;
  static constexpr float MODAL_GRACE = 0.75f;

  bool inputEnabled = true;
  platform::Color backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
  platform::Ref<platform::Image> bg;
  float enabledTimestamp = 0.0f;
  bool modalDismissed = false;

  // The start-up steps every screen shares; a screen's own start-up calls it where it needs it.
  void startScreen();

  // Handlers bound to buttons in the screen templates.
  virtual void handleAdvanceLevelClick();
  virtual void handleRestartGameAfterFailureClick();
  virtual void handleRestartGameAfterSuccessClick();
  virtual void handleRestartGameDuringGameplayClick();
  virtual void hideAndDestroy();
  void handleSkipClick();
  void handleResetGameClick();
  void dismissModal();
  // The back key on a modal dialog: dismisses it (not in its first moments, as a tap would not);
  // false when there is no open dialog to take the key.
  bool dismissModalOnBack();
  void handleStartLevel();
  // Opens the settings dialog over this screen.
  void handleSettingsClick();

  void fadeOutAllImages(float delay);
  void fadeInAllImages(float delay);
  // Depth-first over `t` and its descendants: targetAlpha below 0 fades each active graphic in
  // from 0 to its authored alpha; otherwise to targetAlpha over `duration` (at once for 0).
  void fadeAllImages(platform::Transform& t, float targetAlpha, float duration);

  bool isHiding() const { return hiding_; }

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<UIManager>& b);

 protected:
  // The first-frame step: screens override it with their own start-up; the base runs the
  // shared one.
  void start() override;
  platform::Sequence DestroyWithDelay(float delay);
  platform::TweenManager* tweens() const;
  // Runs `step` once if input is still enabled, then closes the gate. False when it was closed.
  template <class F>
  bool guardedAction(F&& step) {
    if (!inputEnabled) return false;
    step();
    inputEnabled = false;
    return true;
  }

 private:
  void restartBehindAdPanel(void (*actionAfterPanel)(GameManager&));
  bool hiding_ = false;
};

}  // namespace game
