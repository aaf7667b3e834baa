#pragma once
// The in-screen settings: a gear that opens the sound, vibration, privacy and (where the
// publisher asks for it) tracking-consent buttons. Sound and vibration apply at once and are
// saved at once. Seventeen taps on the sound button open the developer console. The panel binds
// its buttons itself on its first frame, so templates leave them unwired.
//
// MainPanel is the panel over the gameplay screen before a level starts: the game waits behind
// it, paused once loading has finished.

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"

namespace game {

class UISettingsPanel : public platform::Component {
  MARIONETTE_COMPONENT(UISettingsPanel, platform::Component)
 public:
  static constexpr int DEVELOPER_TAPS = 17;

  platform::Ref<platform::Button> settingsButton;
  platform::Ref<platform::Button> privacyButton;
  platform::Ref<platform::Button> hapticsButton;
  platform::Ref<platform::Button> soundButton;
  platform::Ref<platform::Button> appleDataButton;
  int tapCount = 0;

  void handleSettingsButtonClick();
  void handlePrivacyButtonClick();
  void handleAppleDataButtonClick();
  // Switches the sound and counts the tap towards the developer switch.
  void handleSoundButtonClick();
  void hndleHapticsButtonClick();
  void refreshButtonState();
  static void updateButtonState(platform::Button* button, bool disabled);
  bool isAppleDataRequired() const;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<UISettingsPanel>& b);

 protected:
  void start() override;
  void onEnable() override;

 private:
  bool bound_ = false;
};

class MainPanel : public platform::Component {
  MARIONETTE_COMPONENT(MainPanel, platform::Component)
 public:
  static constexpr float PAUSE_DELAY_WITH_META = 0.4f;
  static constexpr float PAUSE_DELAY = 1.2f;
  // Whether the scene shows the meta-game canvas, which pauses sooner; the meta screens set it.
  static inline bool (*hasMetaCanvas)(platform::Engine&) = nullptr;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  platform::Sequence doPauseLater(float delay);
};

}  // namespace game
