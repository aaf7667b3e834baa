/*
 * Runs the panels that sit over the game: start() wires buttons to handlers, and enabling or
 * disabling the object drives the side effects, so a close handler just switches its object off.
 * The pausing panels and the debug panel stop time and block game input while shown; the settings
 * panel blocks input alone. Calls to TarnManager follow a null check, so panels still open and
 * close without it. Changed preferences are flushed at once.
 */
#include "services/BridgePanels.h"

#include <charconv>

#include "audio/AudioManager.h"
#include "game/CurrencyManager.h"
#include "game/GameManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/haptics/Haptics.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "services/TarnManager.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::SettingView)
MARIONETTE_REGISTER_COMPONENT(game::PausingPanel)
MARIONETTE_REGISTER_COMPONENT(game::AdPanel)
MARIONETTE_REGISTER_COMPONENT(game::ExitView)
MARIONETTE_REGISTER_COMPONENT(game::GmPanel)
MARIONETTE_REGISTER_COMPONENT(game::ShowOrHideMsg)
MARIONETTE_REGISTER_COMPONENT(game::OppoShowAdPlaque)

namespace {

void setShown(const platform::Ref<platform::SceneObject>& o, bool shown) {
  if (o) o->setActive(shown);
}

// For a component reference the owning object is switched, not the component. A Ref to a
// SceneObject takes the non-template overload above, which overload resolution prefers.
template <class T>
void setShown(const platform::Ref<T>& c, bool shown) {
  if (c) c->sceneObject().setActive(shown);
}

// The listener holds a Ref instead of a bare pointer and checks it on each click, so it does
// nothing once the owner is gone. Each call adds another listener, so bind a button once, from
// start().
template <class Owner, class F>
void bind(const platform::Ref<platform::Button>& button, Owner* owner, F action) {
  if (!button) return;
  platform::Ref<Owner> self(owner);
  button->onClick.addListener([self, action] {
    if (Owner* o = self.get()) action(*o);
  });
}

template <class T>
platform::Ref<T> childComponent(platform::SceneObject& root, const char* name) {
  platform::Transform* t = root.transform().findDescendant(name);
  // A root that itself bears the name does not count as its own child; that case, like a missing
  // child, gives an empty Ref, which bind() then skips.
  return platform::Ref<T>(t && t != &root.transform() ? t->sceneObject().getComponent<T>()
                                                      : nullptr);
}

TarnManager* bridge() { return TarnManager::instance; }

}  // namespace

// out is written only after the whole text has parsed, so a failed call leaves the caller's value
// alone. from_chars accepts a minus sign but no plus: "-5" gives -5 and "+5" fails.
bool parseWholeNumber(const std::string& text, int& out) {
  if (text.empty()) return false;
  int value = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  // For "12a" parsing stops at the letter without an error, so the end pointer has to be compared
  // too; overflow shows up in ec.
  if (ec != std::errc() || p != end) return false;
  out = value;
  return true;
}

// ---- SettingView ----

bool SettingView::IsVibrations() const {
  auto* p = engine().service<platform::Preferences>();
  // Vibration counts as on when there is no preferences service or no stored value; a stored
  // number other than 1 reads as off.
  return !p || p->getInt(IS_VIBRATIONS_KEY, 1) == 1;
}

void SettingView::setIsVibrations(bool value) {
  if (auto* p = engine().service<platform::Preferences>()) {
    p->setInt(IS_VIBRATIONS_KEY, value ? 1 : 0);
    p->flush();
  }
}

void SettingView::start() {
  // With no bridge the channel-specific controls below are hidden. The button handlers look the
  // bridge up again at each tap instead of keeping this pointer.
  TarnManager* b = bridge();
  const bool oppo = b && b->GetOppoChannel();
  setShown(_moreGameButton, oppo);
  setShown(_oppoQQText, oppo);
  setShown(_userFeedbackButton, b && b->GetVivoChannel());
  bind(_closeButton, this, [](SettingView& s) { s.OnClose(); });
  bind(_privacyButton, this, [](SettingView&) {
    if (TarnManager* t = bridge()) t->OpenPrivacy();
  });
  bind(_userAgreementButton, this, [](SettingView&) {
    if (TarnManager* t = bridge()) t->OpenUser();
  });
  bind(_userFeedbackButton, this, [](SettingView& s) { setShown(s._userFeedbackPanel, true); });
  bind(_moreGameButton, this, [](SettingView&) {
    if (TarnManager* t = bridge()) t->OnMoreGame();
  });
  bind(_userFeedbackCloseButton, this,
       [](SettingView& s) { setShown(s._userFeedbackPanel, false); });
  bind(_soundButton, this, [](SettingView& s) { s.ShowOrHideSound(false); });
  bind(_vibrationsButton, this, [](SettingView& s) { s.ShowOrHideVibrations(false); });
  ShowOrHideVibrations(true);
  ShowOrHideSound(true);
}

void SettingView::onEnable() {
  if (TarnManager* b = bridge()) {
    b->OnShowMSG("load_msg");
    b->ShowOrHideInputManager(false);
  }
}

void SettingView::onDisable() {
  if (TarnManager* b = bridge()) {
    b->OnHideMSG("load_msg");
    b->ShowOrHideInputManager(true);
  }
}

// With isCheck the icons are just redrawn; without it the stored setting is flipped. Stored 1 and
// a tap give on = false: the off icon shows, haptics are disabled and 0 is stored.
void SettingView::ShowOrHideVibrations(bool isCheck) {
  const bool on = isCheck ? IsVibrations() : !IsVibrations();
  setShown(_vibrationsOnIcon, on);
  setShown(_vibrationsOffIcon, !on);
  if (isCheck) return;
  if (platform::Haptics* h = platform::Haptics::of(engine())) h->setEnabled(on);
  setIsVibrations(on);
}

void SettingView::ShowOrHideSound(bool isCheck) {
  platform::AudioSystem* audio = platform::AudioSystem::of(engine());
  // The state comes from the listener volume and must be read before toggleMuted() below. At
  // volume 0 a tap finds muted true, so on becomes true; with no audio system the sound counts as
  // unmuted.
  const bool muted = audio && audio->listenerVolume() <= 0.0f;
  const bool on = isCheck ? !muted : muted;
  setShown(_soundOnIcon, on);
  setShown(_soundOffIcon, !on);
  if (isCheck) return;
  if (AudioManager* a = AudioManager::Instance) {
    a->toggleMuted();
    a->setMusicActive(on);
  } else if (audio) {
    audio->setListenerVolume(on ? 1.0f : 0.0f);
  }
}

void SettingView::OnOpen() {
  if (!sceneObject().activeSelf()) sceneObject().setActive(true);
}

void SettingView::OnClose() {
  if (sceneObject().activeSelf()) sceneObject().setActive(false);
}

bool SettingView::handleBackKey() {
  // activeInHierarchy, not activeSelf: a panel hidden by an inactive parent does not consume the
  // back key.
  if (!sceneObject().activeInHierarchy()) return false;
  OnClose();
  return true;
}

void SettingView::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("_closeButton", _closeButton);
  v("_privacyButton", _privacyButton);
  v("_userAgreementButton", _userAgreementButton);
  v("_userFeedbackButton", _userFeedbackButton);
  v("_moreGameButton", _moreGameButton);
  v("_oppoQQText", _oppoQQText);
  v("_userFeedbackPanel", _userFeedbackPanel);
  v("_userFeedbackCloseButton", _userFeedbackCloseButton);
  v("_soundButton", _soundButton);
  v("_soundOnIcon", _soundOnIcon);
  v("_soundOffIcon", _soundOffIcon);
  v("_vibrationsButton", _vibrationsButton);
  v("_vibrationsOnIcon", _vibrationsOnIcon);
  v("_vibrationsOffIcon", _vibrationsOffIcon);
}

// ---- PausingPanel, AdPanel, ExitView ----

void PausingPanel::start() {
  closeBtn = childComponent<platform::Button>(sceneObject(), "CloseButton");
  exitBtn = childComponent<platform::Button>(sceneObject(), "ExitButton");
  againBtn = childComponent<platform::Button>(sceneObject(), "AgainButton");
  // The lambdas call virtual methods, so these same bindings reach AdPanel::OnAgain and
  // ExitView::OnExit.
  bind(closeBtn, this, [](PausingPanel& p) { p.OnClose(); });
  bind(exitBtn, this, [](PausingPanel& p) { p.OnExit(); });
  bind(againBtn, this, [](PausingPanel& p) { p.OnAgain(); });
}

void PausingPanel::onEnable() {
  engine().time().timeScale = 0.0f;
  if (TarnManager* b = bridge()) {
    b->OnHideFen();
    b->ShowOrHideInputManager(false);
  }
}

void PausingPanel::onDisable() {
  engine().time().timeScale = 1.0f;
  TarnManager* b = bridge();
  if (!b) return;
  // Time has already resumed at this point, even with the settings panel open. Input waits for
  // that panel, whose own onDisable() turns it back on.
  const bool settingsOpen = b->IsSettingPanelShow();
  if (!settingsOpen && b->isMainPanel) b->OnShowFen();
  if (!settingsOpen) b->ShowOrHideInputManager(true);
}

void PausingPanel::close() {
  if (sceneObject().activeSelf()) sceneObject().setActive(false);
}

bool PausingPanel::handleBackKey() {
  if (!sceneObject().activeInHierarchy()) return false;
  OnClose();
  return true;
}

// The action stays stored when the panel is closed by another button, until the next OnOpen
// replaces it. Opening an already active panel just swaps the action.
void AdPanel::OnOpen(std::function<void()> callBack) {
  if (!sceneObject().activeSelf()) sceneObject().setActive(true);
  callBack_ = std::move(callBack);
}

void AdPanel::OnAgain() {
  close();
  // Taken, so a second tap cannot restart twice.
  std::function<void()> cb = std::move(callBack_);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly. Doing so
  // before the call lets an action that reopens the panel keep its new callback.
  callBack_ = nullptr;
  if (cb) cb();
}

void ExitView::OnExit() {
  close();
  engine().requestQuit();
}

// ---- GmPanel ----

void GmPanel::start() {
  platform::SceneObject& o = sceneObject();
  closeBtn = childComponent<platform::Button>(o, "CloseButton");
  levelBtn = childComponent<platform::Button>(o, "LevelButton");
  gemBtn = childComponent<platform::Button>(o, "GemButton");
  storyLevelBtn = childComponent<platform::Button>(o, "StoryLevelButton");
  clearDataBtn = childComponent<platform::Button>(o, "ClearDataButton");
  levelInputField = childComponent<platform::InputField>(o, "LevelInputField");
  gemInputField = childComponent<platform::InputField>(o, "GemInputField");
  storyLevelInputField = childComponent<platform::InputField>(o, "StoryLevelInputField");
  bind(closeBtn, this, [](GmPanel& p) { p.OnClose(); });
  bind(levelBtn, this, [](GmPanel& p) { p.OnLevel(); });
  bind(gemBtn, this, [](GmPanel& p) { p.OnGem(); });
  bind(storyLevelBtn, this, [](GmPanel& p) { p.OnStoryLevel(); });
  bind(clearDataBtn, this, [](GmPanel& p) { p.OnClearData(); });
}

void GmPanel::onEnable() {
  engine().time().timeScale = 0.0f;
  if (TarnManager* b = bridge()) b->ShowOrHideInputManager(false);
}

void GmPanel::onDisable() {
  engine().time().timeScale = 1.0f;
  if (TarnManager* b = bridge()) b->ShowOrHideInputManager(true);
}

namespace {
// Returns true only when the number was handed to the preferences; an absent field, unparsable
// text or missing service leaves them untouched. With "12" in levelInputField, OnLevel stores 12
// under LEVEL_INDEX_KEY.
bool storeField(platform::Engine& engine, const platform::Ref<platform::InputField>& field,
                const char* key) {
  int value = 0;
  if (!field || !parseWholeNumber(field->text(), value)) return false;
  auto* p = engine.service<platform::Preferences>();
  if (!p) return false;
  p->setInt(key, value);
  p->flush();
  return true;
}
}  // namespace

void GmPanel::OnLevel() { storeField(engine(), levelInputField, GameManager::LEVEL_INDEX_KEY); }

void GmPanel::OnGem() { storeField(engine(), gemInputField, CurrencyManager::CURRENCY_COUNT_KEY); }

void GmPanel::OnStoryLevel() {
  // The reset depends on a successful store, so mistyped text does not trigger it.
  if (!storeField(engine(), storyLevelInputField, "LoveStoryLastLevelIndex")) return;
  if (GameManager* gm = GameManager::Instance) gm->handleResetGame();
}

void GmPanel::OnClearData() {
  if (auto* p = engine().service<platform::Preferences>()) {
    p->deleteAll();
    p->flush();
  }
}

void GmPanel::OnClose() {
  if (sceneObject().activeSelf()) sceneObject().setActive(false);
}

bool GmPanel::handleBackKey() {
  if (!sceneObject().activeInHierarchy()) return false;
  OnClose();
  return true;
}

// ---- small components ----

void ShowOrHideMsg::onEnable() {
  if (TarnManager* b = bridge()) b->OnShowMSG("load_msg");
}

void ShowOrHideMsg::onDisable() {
  if (TarnManager* b = bridge()) b->OnHideMSG("load_msg");
}

void OppoShowAdPlaque::onEnable() {
  TarnManager* b = bridge();
  if (!b || !b->GetOppoChannel()) return;
  // An object named ClaimButton reports level 0, as does a missing GameManager, so renaming the
  // object changes the level that is sent.
  const int level = sceneObject().name() == "ClaimButton"
                        ? 0
                        : (GameManager::Instance ? GameManager::Instance->levelIndex : 0);
  b->OnShowAdPlaque(msg, level, true, nullptr);
}

}  // namespace game
