/*
 * Connects the game to the regional library: adverts, server switches, analytics events, agreement
 * pages and the back key. Calls go down through library(), which is looked up each time and may be
 * null, so most methods do nothing without it. Answers come back later through lambdas that hold a
 * Ref to this object and test it before use. awake must run first, since it publishes the instance
 * and finds the panels by name. GetChannel() then steers much of the advert code: where it is
 * true, rewards are granted without an advert, and interstitials and banners are skipped.
 */
#include "services/TarnManager.h"

#include "game/BackKeyHandler.h"
#include "game/GameManager.h"
#include "game/TestAdvert.h"
#include "game/TransformUtils.h"
#include "input/InputManager.h"
#include "platform/input/InputSystem.h"
#include "platform/sdk/RegionalLibrary.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/BridgePanels.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::TarnManager)

TarnManager* TarnManager::instance = nullptr;

// These strings are compared with the library's channel name, so their spelling matters. The
// switch has no default, which lets a compiler warn when an enumerator is added without a name;
// none and out-of-range values reach the final return.
const char* chanelName(ChanelType type) {
  switch (type) {
    case ChanelType::sucai:
      return "sucai";
    case ChanelType::common:
      return "common";
    case ChanelType::vivo:
      return "vivo";
    case ChanelType::oppo:
      return "oppo";
    case ChanelType::xiaomi:
      return "xiaomi";
    case ChanelType::none:
      break;
  }
  return "none";
}

namespace {

// Returns null when no descendant has the name, when the search yields the root itself, or when
// the object lacks a T. Callers store the result and check it at each use.
template <class T>
T* componentOfChild(platform::SceneObject& root, const char* name) {
  platform::Transform* t = root.transform().findDescendant(name);
  return t && t != &root.transform() ? t->sceneObject().getComponent<T>() : nullptr;
}

int currentLevelIndex() { return GameManager::Instance ? GameManager::Instance->levelIndex : 0; }

// The screen is the gameplay screen when it is of the gameplay template's type.
bool isGameplayShown(const GameManager& gm) {
  const UIManager* ui = gm.ui.get();
  const UIManager* gameplay = gm.gameplayUiTemplate.get();
  // Wrapping one side in string_view compares the text of the type names, not their addresses. The
  // shown screen and its template are different objects, so comparing the pointers ui and gameplay
  // would not work.
  return ui && gameplay && gm.level && !ui->isHiding() &&
         std::string_view(ui->typeName()) == gameplay->typeName();
}

}  // namespace

// Publishes this object as both the concrete instance and the general bridge, then collects the
// panels by child name. A renamed or absent child only leaves its Ref empty, and the feature
// behind it goes quiet.
void TarnManager::awake() {
  instance = this;
  RegionalBridge::instance = this;
  platform::SceneObject& root = sceneObject();
  m_mainHT = componentOfChild<platform::RectTransform>(root, "mainHT");
  m_bottomHT = componentOfChild<platform::RectTransform>(root, "bottomHT");
  Tip = componentOfChild<platform::Text>(root, "Tip");
  if (platform::Transform* t = root.transform().findDescendant("ExitPanel"))
    exitPanel = &t->sceneObject();
  settingPanel = componentOfChild<SettingView>(root, "SettingPanel");
  adPanel = componentOfChild<AdPanel>(root, "AdPanel");
  gmPanel = componentOfChild<GmPanel>(root, "GmPanel");
  Gmbtn = componentOfChild<platform::Button>(root, "GmBtn");
  // The GM button is switched on only in the channels GetChannel() accepts. A scene without a
  // "GmBtn" child gets a second try by path.
  if (GetChannel()) {
    if (!Gmbtn) {
      if (platform::SceneObject* o = root.find("Canvas/View/Button"))
        Gmbtn = o->getComponent<platform::Button>();
    }
    if (platform::Button* b = Gmbtn.get()) {
      b->sceneObject().setActive(true);
      // The button's listener may outlive this component, so it keeps a Ref and does nothing once
      // the component is gone.
      platform::Ref<TarnManager> self(this);
      b->onClick.addListener([self] {
        if (self) self->ShowGmPanel();
      });
    }
  }
  installAdPresenter();
  OnTjCustom("app_loading_show");
}

// The presenter is removed so the library stops calling into this object. The static pointers are
// cleared only if they still point here: when a new scene's manager has already run awake, its
// registration must survive the old one's destruction.
void TarnManager::onDestroy() {
  if (platform::RegionalLibrary* lib = library()) lib->setAdPresenter(nullptr);
  if (instance == this) instance = nullptr;
  if (RegionalBridge::instance == this) RegionalBridge::instance = nullptr;
}

platform::RegionalLibrary* TarnManager::library() const {
  return engine().service<platform::RegionalLibrary>();
}

void TarnManager::installAdPresenter() {
  platform::RegionalLibrary* lib = library();
  if (!lib) return;
  // The stand-in library has no screen: its rewarded videos play as the game's test advert.
  platform::Ref<TarnManager> self(this);
  // The presenter must report one of three results: 0 and 1 come from the two callbacks of the
  // test advert, 2 means it could not be shown. OnShowAd pays its reward only for 0.
  lib->setAdPresenter(
      [self](const std::string& placement, platform::RegionalLibrary::AdResult done) {
        TarnManager* t = self.get();
        if (!t || !TestAdvert::show(
                      *t, placement, [done] { done(0); }, [done] { done(1); })) {
          done(2);  // another advert is playing
        }
      });
}

// ---- channels ----

bool TarnManager::GetChannel() {
  platform::RegionalLibrary* lib = library();
  if (!lib) return false;
  const std::string& name = lib->channelName();
  return name == chanelName(ChanelType::sucai) || name == chanelName(ChanelType::common) ||
         GetTestChannel();
}

// Matches part of the name, unlike the exact comparisons in the methods below: "vivo" is also
// found in a longer name that contains it.
bool TarnManager::GetChannel(const std::string& channel) {
  platform::RegionalLibrary* lib = library();
  return lib && lib->channelName().find(channel) != std::string::npos;
}

bool TarnManager::GetOppoChannel() {
  platform::RegionalLibrary* lib = library();
  return lib && lib->channelName() == chanelName(ChanelType::oppo);
}

bool TarnManager::GetVivoChannel() {
  platform::RegionalLibrary* lib = library();
  return lib && lib->channelName() == chanelName(ChanelType::vivo);
}

bool TarnManager::GetXiaomiChannel() {
  platform::RegionalLibrary* lib = library();
  return lib && lib->channelName() == chanelName(ChanelType::xiaomi);
}

bool TarnManager::GetTestChannel() {
  platform::RegionalLibrary* lib = library();
  return lib && lib->projectId() == TEST_PROJECT_ID;
}

// ---- server switches ----

bool TarnManager::IsShowLevel() {
  platform::Ref<TarnManager> self(this);
  GetServerConfig("mggq", [self](const std::string& value) {
    if (self) self.get()->isShowLevel = value == "1";
  });
  return isShowLevel;
}

bool TarnManager::IsShowStoryAndLoveModel() {
  platform::Ref<TarnManager> self(this);
  GetServerConfig("lawd", [self](const std::string& value) {
    if (self) self.get()->isShowStoryAndLoveModel = value == "1";
  });
  return isShowStoryAndLoveModel;
}

// Queues the handler, then asks for a load. One successful load answers the whole queue: with
// "mggq" and "lawd" both waiting, the first success serves both, and a second answer finds nothing
// left to do.
void TarnManager::GetServerConfig(const std::string& key,
                                  std::function<void(const std::string&)> callBack) {
  platform::RegionalLibrary* lib = library();
  if (!lib) return;  // no library: the switches keep their values
  // A read on every level load must not pile up while the server is silent: one waiting request
  // per key is enough, the latest handler wins.
  bool replaced = false;
  for (ConfigRequest& r : pendingConfig_) {
    if (r.key == key) {
      r.callBack = callBack;
      replaced = true;
    }
  }
  if (!replaced) pendingConfig_.push_back({key, std::move(callBack)});
  platform::Ref<TarnManager> self(this);
  // The callback is installed before loadConfig, so an answer given during that call still finds
  // its handler.
  lib->setConfigCallback([self](bool success) {
    if (TarnManager* t = self.get()) t->answerServerRequests(success);
  });
  lib->loadConfig();
}

void TarnManager::answerServerRequests(bool success) {
  auto& log = engine().logger();
  if (!success) {
    // The requests stay queued: the next load answers them.
    log.trace(std::string("服务器配置失败") + platform::boolText(false));
    return;
  }
  platform::RegionalLibrary* lib = library();
  // The queue is moved out before any handler runs. A handler may call GetServerConfig again, and
  // adding to the vector being looped over would invalidate the loop.
  std::vector<ConfigRequest> answered = std::move(pendingConfig_);
  pendingConfig_.clear();
  for (const ConfigRequest& r : answered) {
    const std::string value = lib ? lib->getConfigValue(r.key) : "";
    if (r.callBack) {
      r.callBack(value);
      log.trace("回调成功，key:" + r.key + "对应值为:" + value);
    }
    log.trace("服务器配置Key:" + r.key + "对应值为:" + value);
  }
}

// ---- adverts ----

bool TarnManager::CheckAdReady(const std::string& title) {
  if (GetChannel()) return true;
  platform::RegionalLibrary* lib = library();
  return lib && lib->isAdReady(title);
}

void TarnManager::CheckAdReady(const std::string& title, platform::SceneObject* btn) {
  if (btn) btn->setActive(CheckAdReady(title));
}

// The callback is the reward and is not certain to run: it is skipped when there is no library,
// when the advert is not ready, or when the result is not 0. Callers must not wait for it to
// continue the game.
void TarnManager::OnShowAd(const std::string& title, std::function<void()> callback) {
  if (GetChannel()) {
    if (callback) callback();
    return;
  }
  platform::RegionalLibrary* lib = library();
  if (!lib || !lib->isAdReady(title)) return;
  lib->showAd(title, [callback](int result) {
    if (result == 0 && callback) callback();
  });
}

// On oppo a call without isOppoAdPlaque shows nothing and runs the callback at once. Other calls
// show an interstitial if it is due for this title and level, and then the callback runs whatever
// the result. When GetChannel() is true or the advert is not due, the callback does not run at
// all.
void TarnManager::OnShowAdPlaque(const std::string& title, int level, bool isOppoAdPlaque,
                                 std::function<void()> callback) {
  if (GetChannel()) return;
  platform::RegionalLibrary* lib = library();
  auto& log = engine().logger();
  if (isOppoAdPlaque || !GetOppoChannel()) {
    if (!lib || !lib->isInterstitialDue(title, level)) return;
    // The lambda captures the engine, not this, because it needs only the logger and the manager
    // may be destroyed while the interstitial is open.
    platform::Engine* e = &engine();
    lib->showInterstitial(title, [e, title, callback](int result) {
      if (callback) {
        callback();
      } else if (result != 0) {
        e->logger().trace("插屏回调失败:" + title);
      } else {
        e->logger().trace("空回调:" + title);
      }
    });
    log.trace("OnShowAdPlaque:" + title);
    return;
  }
  if (callback) callback();
  log.trace("Oppo需要自动插屏，广告埋点为:" + title);
}

void TarnManager::ShowAdBanner() {
  if (GetChannel()) return;
  if (platform::RegionalLibrary* lib = library()) lib->showNativeAd("banner", {}, false);
  engine().logger().trace("open banner:");
}

// Unlike opening, closing does not look at the channel, so it can be called without knowing
// whether a banner was opened.
void TarnManager::HideAdBanner() {
  if (platform::RegionalLibrary* lib = library()) lib->closeAd("banner");
  engine().logger().trace("close banner:");
}

// Waits in unscaled time, so the action still runs while the game's time scale is 0. The action is
// called without a check and must not be empty.
platform::Sequence TarnManager::doLater(float seconds, std::function<void()> action) {
  co_await platform::unscaledSeconds(seconds);
  action();
}

namespace {
platform::RegionalLibrary::Rect rectOf(platform::RectTransform* r) {
  if (!r) return {};
  const platform::UiRect w = r->rect();
  return {w.x, w.y, w.width, w.height};
}
}  // namespace

// Swaps the banner for the message advert, which is placed over the bottomHT rectangle. The banner
// closes 0.1 seconds after the request.
void TarnManager::OnShowMSG(const std::string&) {
  platform::Ref<TarnManager> self(this);
  startSequence(doLater(0.1f, [self] {
    if (self) self->HideAdBanner();
  }));
  if (platform::RectTransform* r = m_bottomHT.get()) r->sceneObject().setActive(true);
  if (platform::RegionalLibrary* lib = library())
    lib->showNativeAd("load_msg", rectOf(m_bottomHT.get()), false);
  engine().logger().trace("OnShowMSG:load_msg");
}

// Mirrors OnShowMSG and reopens the banner after the same 0.1 seconds. The equal delays keep the
// order: shown at 0 and hidden at 0.05, the banner closes at about 0.10 and reopens at about 0.15.
void TarnManager::OnHideMSG(const std::string&) {
  if (platform::RectTransform* r = m_bottomHT.get()) r->sceneObject().setActive(false);
  if (platform::RegionalLibrary* lib = library()) lib->closeAd("load_msg");
  platform::Ref<TarnManager> self(this);
  startSequence(doLater(0.1f, [self] {
    if (self) self->ShowAdBanner();
  }));
  engine().logger().trace("OnHideMSG:load_msg");
}

void TarnManager::OnShowFen() {
  if (GetChannel()) return;
  if (platform::RectTransform* r = m_mainHT.get()) r->sceneObject().setActive(true);
  if (platform::RegionalLibrary* lib = library())
    lib->showNativeAd("mini_video", rectOf(m_mainHT.get()), true);
  engine().logger().trace("OnShowFen");
}

// Hides the holder and closes the advert in every channel, although OnShowFen opens it only where
// GetChannel() is false.
void TarnManager::OnHideFen() {
  if (platform::RectTransform* r = m_mainHT.get()) r->sceneObject().setActive(false);
  if (platform::RegionalLibrary* lib = library()) lib->closeAd("mini_video");
  engine().logger().trace("OnHideFen");
}

// ---- analytics ----

void TarnManager::OnTjCustom(const std::string& eventId) {
  if (auto* lib = library()) lib->customEvent(eventId);
}

void TarnManager::OnTjCustom(const std::string& eventId, const std::string& key,
                             const std::string& value) {
  if (auto* lib = library()) lib->customEvent(eventId, {{key, value}});
}

// The level id is "L_" plus the current index, so index 12 gives "L_12"; without a game manager it
// is "L_0". The fail and win reports build the same id, which ties them to this start as long as
// the index has not moved on.
void TarnManager::OnTjStartLevel() {
  if (auto* lib = library()) lib->levelStarted("L_" + std::to_string(currentLevelIndex()));
}

void TarnManager::OnTjLevelFail() {
  if (auto* lib = library()) lib->levelFailed("L_" + std::to_string(currentLevelIndex()), "");
}

void TarnManager::OnTjStartWin() {
  if (auto* lib = library()) lib->levelFinished("L_" + std::to_string(currentLevelIndex()), "");
}

// ---- panels, input, pages ----

void TarnManager::ShowSettingPanel() {
  if (SettingView* s = settingPanel.get()) {
    if (!s->sceneObject().activeSelf()) s->sceneObject().setActive(true);
  }
}

void TarnManager::HideSettingPanel() {
  if (SettingView* s = settingPanel.get()) {
    if (s->sceneObject().activeSelf()) s->sceneObject().setActive(false);
  }
}

bool TarnManager::IsSettingPanelShow() const {
  const SettingView* s = settingPanel.get();
  return s && s->sceneObject().activeSelf();
}

// The callback goes to the panel, which from then on decides when it runs. The banner is hidden on
// both paths.
void TarnManager::ShowAdPanel(std::function<void()> callBack) {
  if (AdPanel* p = adPanel.get()) {
    p->OnOpen(std::move(callBack));
  } else if (callBack) {
    // A scene without the panel must still let the restart through.
    startSequence(doLater(0.0f, std::move(callBack)));
  }
  HideAdBanner();
}

void TarnManager::ShowGmPanel() {
  if (GmPanel* p = gmPanel.get()) {
    if (!p->sceneObject().activeSelf()) p->sceneObject().setActive(true);
  }
}

void TarnManager::ShowOrHideInputManager(bool isShow) {
  // The scene is searched only while the Ref is empty, so a destroyed input manager is looked up
  // again on the next call.
  if (!im) im = TransformUtils::findInScene<InputManager>(engine(), 10, true);
  if (InputManager* m = im.get()) m->setEnabled(isShow);
}

void TarnManager::ShowTip(const std::string& tip) {
  platform::Text* label = Tip.get();
  if (!label) return;
  platform::Transform& t = label->transform();
  label->sceneObject().setActive(true);
  // Each tip starts again at height 300, since the previous one ended at 600. The rise takes one
  // second of unscaled time, so it also plays while the game is paused.
  t.setLocalPosition({0.0f, 300.0f, 0.0f});
  label->text = tip;
  auto* tweens = engine().service<platform::TweenManager>();
  // Without a tween service nothing would ever hide the label, so it is switched off at once.
  if (!tweens) {
    label->sceneObject().setActive(false);
    return;
  }
  platform::Ref<platform::Text> keep(label);
  platform::moveLocalAxisTo(*tweens, t, platform::Axis::Y, 600.0f, 1.0f)
      .setUnscaled()
      .onComplete([keep] {
        if (keep) keep->sceneObject().setActive(false);
      });
}

void TarnManager::OpenUser() {
  if (auto* lib = library()) lib->openUserAgreement();
}

void TarnManager::OpenPrivacy() {
  if (auto* lib = library()) lib->openPrivacyPolicy();
}

void TarnManager::OnMoreGame() {
  if (auto* lib = library()) lib->openMoreGames();
}

void TarnManager::update() {
  auto* input = engine().service<platform::InputSystem>();
  if (input && input->getKeyDown(platform::BACK_KEY)) handleBackKey();
}

// Works down a fixed order and stops at the first taker: a test advert, an open exit panel, the
// handlers found in the scene, the gameplay screen, and last the offer to quit. Changing the order
// changes what one key press closes.
void TarnManager::handleBackKey() {
  // An advert on screen is closed first, as a phone's back key does.
  if (TestAdvert* ad = TestAdvert::current(engine())) {
    ad->close();
    return;
  }
  // Then the newest open dialog or screen that goes back, the bridge's panels included.
  std::vector<BackKeyHandler*> handlers;
  TransformUtils::findAllInScene<BackKeyHandler>(engine(), handlers, 10);
  for (SettingView* s : {settingPanel.get()}) {
    // The settings view is appended last, and the loop below runs from the back, so it is asked
    // before the handlers found in the scene.
    if (s && s->sceneObject().activeInHierarchy()) handlers.push_back(s);
  }
  if (exitPanel && exitPanel->activeInHierarchy()) return;  // open: the key changes nothing
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
    // A handler that returns false has not used the key, and the next one is asked.
    if ((*it)->handleBackKey()) return;
  }
  // During play, back leads to the level's start screen; from there it offers to quit.
  if (GameManager* gm = GameManager::Instance; gm && isGameplayShown(*gm)) {
    engine().logger().trace("Back: to the start screen");
    gm->handleRestartGame(true, false);
    return;
  }
  platform::RegionalLibrary* lib = library();
  if (lib && lib->hasExitDialog()) lib->openExitDialog();
  // On these three channels the game's own exit panel stays closed, whether or not the library had
  // a dialog to open.
  if (GetOppoChannel() || GetVivoChannel() || GetXiaomiChannel()) return;
  if (platform::SceneObject* panel = exitPanel.get()) panel->setActive(true);
}

// Only plain flags are visited; the panel references are found again by name in awake.
void TarnManager::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("isMainPanel", isMainPanel);
  v("isShowStoryAndLoveModel", isShowStoryAndLoveModel);
  v("isShowLevel", isShowLevel);
}

void TarnManager::registerOperations(platform::OperationBuilder<TarnManager>& b) {
  // OnTjCustom is overloaded, so the lambda selects the version with one argument. std::get throws
  // if the argument holds another type, which is why the kind is declared as String.
  b.addRaw("OnTjCustom", platform::ArgKind::String, [](TarnManager& t, const platform::OpArg& a) {
    t.OnTjCustom(std::get<std::string>(a));
  });
  b.addRaw("ShowTip", platform::ArgKind::String,
           [](TarnManager& t, const platform::OpArg& a) { t.ShowTip(std::get<std::string>(a)); });
  b.add("ShowSettingPanel", &TarnManager::ShowSettingPanel);
  b.add("HideSettingPanel", &TarnManager::HideSettingPanel);
  b.add("ShowGmPanel", &TarnManager::ShowGmPanel);
  b.add("OpenUser", &TarnManager::OpenUser);
  b.add("OpenPrivacy", &TarnManager::OpenPrivacy);
  b.add("OnMoreGame", &TarnManager::OnMoreGame);
}

}  // namespace game
