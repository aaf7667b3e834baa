/*
 * Holds two components: one lets the player change settings, the other holds the game back while
 * its panel is up. Settings clicks are bound once in start; the sound and haptics handlers change
 * state kept outside the panel, flush the preferences and then call refreshButtonState. That
 * method reads the state afresh instead of remembering it, so the buttons are also right when the
 * panel is enabled again. MainPanel works as a pair: onDisable gives back the input and time scale
 * that onEnable and its delayed pause took away.
 */
#include "ui/SettingsPanels.h"

#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "game/Constants.h"
#include "game/FeatureFlags.h"
#include "game/GameManager.h"
#include "game/PersistenceUtils.h"
#include "game/RegionalAds.h"
#include "game/RegionalBridge.h"
#include "game/TransformUtils.h"
#include "platform/audio/AudioSystem.h"
#include "platform/prefs/Preferences.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/ui/Image.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::UISettingsPanel)
MARIONETTE_REGISTER_COMPONENT(game::MainPanel)

namespace {

void setShown(platform::Button* b, bool shown) {
  if (b) b->sceneObject().setActive(shown);
}

bool isShown(const platform::Button* b) { return b && b->sceneObject().activeSelf(); }

}  // namespace

void UISettingsPanel::start() {
  // A second run would add every listener again, and one click would then toggle a setting twice,
  // leaving it as it was.
  if (bound_) return;
  bound_ = true;
  platform::Ref<UISettingsPanel> self(this);
  auto bind = [&self](platform::Button* b, void (UISettingsPanel::*op)()) {
    if (b)
      b->onClick.addListener([self, op] {
        // The listener holds its own copy of self and tests it, since a click could come after the
        // panel is gone.
        if (self) (self.get()->*op)();
      });
  };
  bind(settingsButton.get(), &UISettingsPanel::handleSettingsButtonClick);
  bind(privacyButton.get(), &UISettingsPanel::handlePrivacyButtonClick);
  bind(hapticsButton.get(), &UISettingsPanel::hndleHapticsButtonClick);
  bind(soundButton.get(), &UISettingsPanel::handleSoundButtonClick);
  bind(appleDataButton.get(), &UISettingsPanel::handleAppleDataButtonClick);
}

void UISettingsPanel::onEnable() {
  // Only hides the consent button; showing it is left to the settings button's handler.
  if (!isAppleDataRequired()) setShown(appleDataButton.get(), false);
  refreshButtonState();
}

bool UISettingsPanel::isAppleDataRequired() const {
  auto* sdk = engine().service<platform::PublisherSdk>();
  // Without a publisher SDK no consent is required, so the button stays hidden.
  return sdk && sdk->isTrackingConsentRequired();
}

void UISettingsPanel::refreshButtonState() {
  auto* audio = platform::AudioSystem::of(engine());
  // Sound counts as off only at a listener volume of exactly 0. With no audio system the button is
  // drawn as on.
  updateButtonState(soundButton.get(), audio && audio->listenerVolume() == 0.0f);
  updateButtonState(hapticsButton.get(), !Constants::hapticsEnabled);
}

void UISettingsPanel::updateButtonState(platform::Button* button, bool disabled) {
  if (!button) return;
  // Half alpha marks a setting that is off; the button itself is not disabled, so it can be tapped
  // to switch back on.
  if (auto* image = button->sceneObject().getComponent<platform::Image>())
    image->setAlpha(disabled ? 0.5f : 1.0f);
}

void UISettingsPanel::handleSettingsButtonClick() {
  // The sound button's own active state records whether the group is open, and the other two
  // follow it. A missing sound button counts as hidden, so the group would then only open.
  const bool show = !isShown(soundButton.get());
  setShown(privacyButton.get(), show);
  setShown(hapticsButton.get(), show);
  setShown(soundButton.get(), show);
  // The consent button toggles on its own state, and appears only where consent is required.
  const bool consentHidden = !isShown(appleDataButton.get());
  setShown(appleDataButton.get(), consentHidden && isAppleDataRequired());
  refreshButtonState();
}

void UISettingsPanel::handlePrivacyButtonClick() {
  if (auto* sdk = engine().service<platform::PublisherSdk>()) sdk->showPrivacyPage();
}

void UISettingsPanel::handleAppleDataButtonClick() {
  if (auto* sdk = engine().service<platform::PublisherSdk>()) sdk->requestTrackingConsent();
}

void UISettingsPanel::handleSoundButtonClick() {
  // The switch applies at once and is on disk before the next frame.
  if (AudioManager* am = AudioManager::Instance) {
    // Music and mute are set from the same value, so they cannot end up disagreeing after a tap.
    const bool nowActive = !am->isMusicActive();
    am->setMusicActive(nowActive);
    am->setMuted(!nowActive);
    if (auto* p = engine().service<platform::Preferences>()) p->flush();
  }
  refreshButtonState();
  // Compared before the increment: counting from 0, the 17th tap finds tapCount at 16 and opens
  // the console. Later taps find 17 or more and only switch the sound.
  const bool opensConsole = tapCount == DEVELOPER_TAPS - 1;
  ++tapCount;
  if (!opensConsole) return;
  if (FeatureFlags* flags = FeatureFlags::Instance) {
    flags->showDebugLevelNavigationButtons = true;
    flags->debugLoggingEnabled = true;
  }
  auto& log = engine().logger();
  log.setEnabled(true);
  log.setStackTraceEnabled(platform::LogType::Log, true);
  log.log("Developer switch: debug console opened");
  if (GameManager::Instance) GameManager::Instance->showProductionDebugConsole();
}

void UISettingsPanel::hndleHapticsButtonClick() {
  if (auto* analytics = engine().service<platform::AnalyticsSdk>())
    analytics->addErrorEvent(platform::ErrorSeverity::Warning, "Haptic toggled");
  Constants::hapticsEnabled = !Constants::hapticsEnabled;
  // The new value must be stored before the flush below, or the flush would write the old one.
  PersistenceUtils::setBool(VibrationManager::IS_VIBRATIONS_KEY, Constants::hapticsEnabled);
  if (auto* p = engine().service<platform::Preferences>()) p->flush();
  refreshButtonState();
}

void UISettingsPanel::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("settingsButton", settingsButton);
  v("privacyButton", privacyButton);
  v("hapticsButton", hapticsButton);
  v("soundButton", soundButton);
  v("appleDataButton", appleDataButton);
  v("tapCount", tapCount);
}

void UISettingsPanel::registerOperations(platform::OperationBuilder<UISettingsPanel>& b) {
  // The operation names are separate strings, so renaming a method does not rename its operation.
  b.add("handleSettingsButtonClick", &UISettingsPanel::handleSettingsButtonClick);
  b.add("handleSoundButtonClick", &UISettingsPanel::handleSoundButtonClick);
  b.add("hndleHapticsButtonClick", &UISettingsPanel::hndleHapticsButtonClick);
  b.add("handlePrivacyButtonClick", &UISettingsPanel::handlePrivacyButtonClick);
  b.add("handleAppleDataButtonClick", &UISettingsPanel::handleAppleDataButtonClick);
}

// ---------------------------------------------------------------- main panel

void MainPanel::onEnable() {
  GameManager* gm = GameManager::Instance;
  if (gm && gm->isLoadingFished) RegionalAds::OnShowFen(engine());
  // Touches behind the panel must not pose anything while the game waits for the start.
  if (RegionalBridge* bridge = RegionalBridge::instance) {
    bridge->ShowOrHideInputManager(false);
    bridge->isMainPanel = true;
  }
  RegionalAds::OnHideMSG();
  // hasMetaCanvas is null until another screen sets it; the longer delay of 1.2 s then applies.
  const bool meta = hasMetaCanvas && hasMetaCanvas(engine());
  startSequence(doPauseLater(meta ? PAUSE_DELAY_WITH_META : PAUSE_DELAY));
}

platform::Sequence MainPanel::doPauseLater(float delay) {
  co_await platform::seconds(delay);
  // Loading is checked after the wait, not before. If it has not finished by then, this run leaves
  // the game unpaused and does not try again.
  if (GameManager::Instance && GameManager::Instance->isLoadingFished)
    engine().time().timeScale = 0.0f;
}

void MainPanel::onDisable() {
  // Sets the scale to 1 instead of restoring an earlier value, so any other scale in force is lost
  // when the panel closes.
  engine().time().timeScale = 1.0f;
  if (RegionalBridge* bridge = RegionalBridge::instance) {
    bridge->OnHideFen();
    bridge->ShowOrHideInputManager(true);
    bridge->isMainPanel = false;
  }
}

}  // namespace game
