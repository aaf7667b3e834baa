#pragma once
// The regional bridge's own panels on its canvas: settings (sound, vibration, the publisher's
// pages), the advert confirmation before a restart, the exit panel and the publisher's debug
// panel; and two small components that screens carry.

#include <functional>
#include <string>

#include "audio/VibrationManager.h"
#include "game/BackKeyHandler.h"
#include "platform/core/Engine.h"

namespace platform {
class Button;
class InputField;
class Text;
}  // namespace platform

namespace game {

class SettingView : public platform::Component, public BackKeyHandler {
  MARIONETTE_COMPONENT(SettingView, platform::Component)
 public:
  static constexpr const char* IS_VIBRATIONS_KEY = VibrationManager::IS_VIBRATIONS_KEY;

  platform::Ref<platform::Button> _closeButton;
  platform::Ref<platform::Button> _privacyButton;
  platform::Ref<platform::Button> _userAgreementButton;
  platform::Ref<platform::Button> _userFeedbackButton;
  platform::Ref<platform::Button> _moreGameButton;
  platform::Ref<platform::Text> _oppoQQText;
  platform::Ref<platform::SceneObject> _userFeedbackPanel;
  platform::Ref<platform::Button> _userFeedbackCloseButton;
  platform::Ref<platform::Button> _soundButton;
  platform::Ref<platform::SceneObject> _soundOnIcon;
  platform::Ref<platform::SceneObject> _soundOffIcon;
  platform::Ref<platform::Button> _vibrationsButton;
  platform::Ref<platform::SceneObject> _vibrationsOnIcon;
  platform::Ref<platform::SceneObject> _vibrationsOffIcon;

  bool IsVibrations() const;
  void setIsVibrations(bool value);
  void ShowOrHideVibrations(bool isCheck);
  void ShowOrHideSound(bool isCheck);
  void OnOpen();
  void OnClose();
  bool handleBackKey() override;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
  void onEnable() override;
  void onDisable() override;
};

// Enabling pauses the game and blocks its input; disabling restores both (and the mini-video
// panel under the main panel), unless the settings panel is still open.
class PausingPanel : public platform::Component, public BackKeyHandler {
  MARIONETTE_COMPONENT(PausingPanel, platform::Component)
 public:
  platform::Ref<platform::Button> closeBtn;
  platform::Ref<platform::Button> exitBtn;
  platform::Ref<platform::Button> againBtn;

  virtual void OnClose() { close(); }
  virtual void OnExit() { close(); }
  virtual void OnAgain() { close(); }
  bool handleBackKey() override;

 protected:
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void close();
};

class AdPanel : public PausingPanel {
  MARIONETTE_COMPONENT(AdPanel, PausingPanel)
 public:
  void OnOpen(std::function<void()> callBack);
  // Only the again button runs the remembered action.
  void OnAgain() override;
  bool hasCallBack() const { return bool(callBack_); }

 private:
  std::function<void()> callBack_;
};

class ExitView : public PausingPanel {
  MARIONETTE_COMPONENT(ExitView, PausingPanel)
 public:
  void OnExit() override;
  // Back while the exit panel is open changes nothing.
  bool handleBackKey() override { return true; }
};

class GmPanel : public platform::Component, public BackKeyHandler {
  MARIONETTE_COMPONENT(GmPanel, platform::Component)
 public:
  platform::Ref<platform::Button> closeBtn;
  platform::Ref<platform::Button> levelBtn;
  platform::Ref<platform::Button> gemBtn;
  platform::Ref<platform::Button> storyLevelBtn;
  platform::Ref<platform::Button> clearDataBtn;
  platform::Ref<platform::InputField> levelInputField;
  platform::Ref<platform::InputField> gemInputField;
  platform::Ref<platform::InputField> storyLevelInputField;

  void OnLevel();
  void OnGem();
  void OnStoryLevel();
  void OnClearData();
  void OnClose();
  bool handleBackKey() override;

 protected:
  void start() override;
  void onEnable() override;
  void onDisable() override;
};

class ShowOrHideMsg : public platform::Component {
  MARIONETTE_COMPONENT(ShowOrHideMsg, platform::Component)
 protected:
  void onEnable() override;
  void onDisable() override;
};

class OppoShowAdPlaque : public platform::Component {
  MARIONETTE_COMPONENT(OppoShowAdPlaque, platform::Component)
 public:
  std::string msg;
  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("msg", msg);
  }

 protected:
  void onEnable() override;
};

// A whole number, or nothing: "12" yes; "", "12a", " 1" and out-of-range texts no.
bool parseWholeNumber(const std::string& text, int& out);

}  // namespace game
