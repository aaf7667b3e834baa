/*
 * Gives screens their shared life cycle and button handling. startScreen() stamps the opening
 * time, finds the background and starts the fades; hideAndDestroy() fades everything out and
 * removes the root object once that time has passed. The start, advance and restart handlers
 * consult inputEnabled and close it after acting, while hiding_ and modalDismissed keep a closing
 * screen from being closed again. Handlers that wait on an ad hand over a callback, which must
 * allow for the screen having gone by then.
 */
#include "game/UIManager.h"

#include "game/FeatureFlags.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/RegionalAds.h"
#include "game/TransformUtils.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphic.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::UIManager)

namespace {

// The background is searched this deep below the screen's root.
constexpr int BACKGROUND_SEARCH_DEPTH = 5;

// Pre-order search: an object named Background without an Image does not end it, and its children
// are still tried. The root counts as depth 0, so with a limit of 5 an object five levels down is
// found and one six levels down is not.
platform::Image* findBackground(platform::SceneObject& o, int depth) {
  if (o.name() == "Background") {
    if (auto* image = o.getComponent<platform::Image>()) return image;
  }
  if (depth <= 0) return nullptr;
  for (size_t i = 0; i < o.childCount(); ++i) {
    if (auto* image = findBackground(*o.child(i), depth - 1)) return image;
  }
  return nullptr;
}

}  // namespace

platform::TweenManager* UIManager::tweens() const {
  return const_cast<UIManager*>(this)->engine().service<platform::TweenManager>();
}

void UIManager::start() { startScreen(); }

void UIManager::startScreen() {
  enabledTimestamp = engine().time().time;
  bg = findBackground(sceneObject(), BACKGROUND_SEARCH_DEPTH);
  if (platform::Image* image = bg.get()) {
    platform::Material* m = image->ownMaterial();
    const platform::Color transparent{backgroundColor.x, backgroundColor.y, backgroundColor.z,
                                      0.0f};
    if (m) {
      m->setColor("_Color", transparent);
      m->setColor("_Color2", transparent);
    }
    // The fade-in ends fully opaque, whatever alpha the field was given; fadeOutAllImages later
    // reuses the same colour with alpha 0.
    backgroundColor.w = 1.0f;
    if (m) {
      if (platform::TweenManager* tw = tweens()) {
        tw->to<glm::vec4>([m] { return m->getColor("_Color"); },
                          [m](const glm::vec4& c) { m->setColor("_Color", c); }, backgroundColor,
                          FADE_IN_DURATION)
            .setTarget(image);
      } else {
        m->setColor("_Color", backgroundColor);
      }
    }
  }
  fadeAllImages(transform(), -1.0f, FADE_IN_DURATION);
}

void UIManager::fadeAllImages(platform::Transform& t, float targetAlpha, float duration) {
  platform::SceneObject& o = t.sceneObject();
  platform::Graphic* g = o.getComponent<platform::Graphic>();
  if (g && o.activeInHierarchy()) {
    platform::TweenManager* tw = tweens();
    auto get = [g] { return g->alpha(); };
    auto set = [g](const float& a) { g->setAlpha(a); };
    if (targetAlpha < 0.0f) {
      // Without a tween manager a fade-in does nothing, so the graphics simply stay at their
      // authored alpha.
      if (tw) tw->to<float>(get, set, 0.0f, duration).from().setTarget(g);
    } else if (duration > 0.0f && tw) {
      tw->to<float>(get, set, targetAlpha, duration).setTarget(g);
    } else {
      g->setAlpha(targetAlpha);
    }
  }
  for (size_t i = 0; i < o.childCount(); ++i)
    fadeAllImages(o.child(i)->transform(), targetAlpha, duration);
}

// `delay` is the length of the fade, not a wait before it.
void UIManager::fadeInAllImages(float delay) { fadeAllImages(transform(), -1.0f, delay); }

void UIManager::fadeOutAllImages(float delay) {
  if (platform::Image* image = bg.get()) {
    if (platform::Material* m = image->ownMaterial()) {
      const glm::vec4 end{backgroundColor.x, backgroundColor.y, backgroundColor.z, 0.0f};
      if (platform::TweenManager* tw = tweens()) {
        tw->to<glm::vec4>([m] { return m->getColor("_Color"); },
                          [m](const glm::vec4& c) { m->setColor("_Color", c); }, end, delay)
            .setTarget(image);
      } else {
        m->setColor("_Color", end);
      }
    }
  }
  fadeAllImages(transform(), 0.0f, delay);
}

void UIManager::hideAndDestroy() {
  // The game manager may hide a screen that is already on its way out; one fade is enough.
  if (hiding_) return;
  // Set before the fade, so a second call during the 0.4 s wait returns above and cannot start a
  // second destruction.
  hiding_ = true;
  fadeOutAllImages(HIDE_DURATION);
  if (sceneObject().activeInHierarchy()) {
    startSequence(DestroyWithDelay(HIDE_DURATION));
  } else {
    engine().destroy(&sceneObject());
  }
}

platform::Sequence UIManager::DestroyWithDelay(float delay) {
  co_await platform::seconds(delay);
  engine().destroy(&sceneObject());
}

void UIManager::dismissModal() {
  if (modalDismissed) return;
  // For a dialog opened at 10.0 s, a press at 10.5 is ignored and one at 10.8 closes it;
  // modalDismissed stays false after the ignored press, so a later one still works.
  if (engine().time().time - enabledTimestamp > MODAL_GRACE) {
    modalDismissed = true;
    hideAndDestroy();
  }
}

bool UIManager::dismissModalOnBack() {
  if (!sceneObject().activeInHierarchy() || modalDismissed || hiding_) return false;
  // True is returned even when the grace period makes dismissModal do nothing, so the caller still
  // sees the key as taken.
  dismissModal();
  return true;
}

void UIManager::handleSettingsClick() {
  if (GameManager::Instance) GameManager::Instance->showSettingsDialog();
}

void UIManager::handleStartLevel() {
  // The gate closes even when there is no game manager, because guardedAction does not look at
  // what the step did.
  guardedAction([] {
    if (GameManager::Instance) GameManager::Instance->handleLevelStarted();
  });
}

void UIManager::handleAdvanceLevelClick() {
  guardedAction([] {
    if (GameManager::Instance) GameManager::Instance->handleAdvanceLevel(true, true, true, true);
  });
}

void UIManager::handleRestartGameAfterSuccessClick() {
  guardedAction([] {
    if (GameManager::Instance) GameManager::Instance->handleRestartGame(true, true);
  });
}

void UIManager::handleRestartGameAfterFailureClick() {
  if (!inputEnabled) return;
  GameManager* gm = GameManager::Instance;
  const int level = gm ? gm->levelIndex : 0;
  auto restart = [] {
    GameManager* g = GameManager::Instance;
    if (!g) return;
    // With the flag off, a single failure restarts without allowing an ad, and two or more in a
    // row allow it.
    const bool allowAd = (FeatureFlags::Instance && FeatureFlags::Instance->adAfterFail) ||
                         g->numberOfLevelFailsInARow > 1;
    g->handleRestartGame(false, allowAd);
  };
  if (RegionalAds::GetOppoChannel()) {
    platform::Ref<UIManager> self(this);
    RegionalAds::ShowAdPanel(*this, [self, restart] {
      restart();
      // The panel's callback may come after this screen is destroyed; the restart still runs, and
      // only the flag is skipped.
      if (self) self->inputEnabled = false;
    });
    RegionalAds::OnShowAdPlaque(engine(), "restart_game", level, true);
  } else {
    RegionalAds::OnShowAdPlaque(engine(), "level_fail", level, false);
    restart();
  }
  inputEnabled = false;
}

void UIManager::handleRestartGameDuringGameplayClick() {
  // The step is passed as a plain function pointer, so this lambda cannot capture anything.
  restartBehindAdPanel([](GameManager& gm) { gm.handleRestartGame(true, false); });
}

void UIManager::handleResetGameClick() {
  restartBehindAdPanel([](GameManager& gm) { gm.handleResetGame(); });
}

// On the OPPO channel the action waits behind the channel's ad panel; elsewhere both buttons
// restart the current level at once.
void UIManager::restartBehindAdPanel(void (*actionAfterPanel)(GameManager&)) {
  if (!inputEnabled) return;
  GameManager* gm = GameManager::Instance;
  const int level = gm ? gm->levelIndex : 0;
  if (RegionalAds::GetOppoChannel()) {
    platform::Ref<UIManager> self(this);
    // On this path input stays enabled until the callback runs; the manager is looked up again
    // then rather than kept from the click.
    RegionalAds::ShowAdPanel(*this, [self, actionAfterPanel] {
      if (GameManager::Instance) actionAfterPanel(*GameManager::Instance);
      if (self) self->inputEnabled = false;
    });
    RegionalAds::OnShowAdPlaque(engine(), "restart_game", level, true);
  } else {
    if (gm) gm->handleRestartGame(true, false);
    inputEnabled = false;
    RegionalAds::OnShowAdPlaque(engine(), "restart_game", level, false);
  }
}

void UIManager::handleSkipClick() {
  // The callback keeps the engine, not `this`, so it does not need the screen to be alive; the
  // level is likewise looked up only when the callback runs.
  platform::Engine* e = &engine();
  RegionalAds::OnShowAd(*this, RegionalAds::SKIP_PLACEMENT, [e] {
    RegionalAds::OnTjCustom(*e, "ad_video_ready", "ad_pos", RegionalAds::SKIP_PLACEMENT);
    if (Level* level = TransformUtils::findInScene<Level>(*e, 2, false)) {
      level->handleSkip();
      if (GameManager::Instance) GameManager::Instance->showGameplayUi();
    }
  });
}

void UIManager::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("inputEnabled", inputEnabled);
  v("backgroundColor", backgroundColor);
  v("bg", bg);
  v("enabledTimestamp", enabledTimestamp);
  v("modalDismissed", modalDismissed);
}

void UIManager::registerOperations(platform::OperationBuilder<UIManager>& b) {
  // Screen templates bind their buttons to these operations, so a renamed string no longer matches
  // its binding. Pointers to the virtual handlers still reach a subclass's override.
  b.add("handleStartLevel", &UIManager::handleStartLevel);
  b.add("handleAdvanceLevelClick", &UIManager::handleAdvanceLevelClick);
  b.add("handleRestartGameAfterSuccessClick", &UIManager::handleRestartGameAfterSuccessClick);
  b.add("handleRestartGameAfterFailureClick", &UIManager::handleRestartGameAfterFailureClick);
  b.add("handleRestartGameDuringGameplayClick", &UIManager::handleRestartGameDuringGameplayClick);
  b.add("handleResetGameClick", &UIManager::handleResetGameClick);
  b.add("handleSkipClick", &UIManager::handleSkipClick);
  b.add("dismissModal", &UIManager::dismissModal);
  b.add("handleSettingsClick", &UIManager::handleSettingsClick);
  b.add("hideAndDestroy", &UIManager::hideAndDestroy);
}

}  // namespace game
