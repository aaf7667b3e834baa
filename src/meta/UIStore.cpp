/*
 * Runs the store screen. start() calls openStore(), which binds the buttons, marks the tabs that
 * have news, opens a first tab, hides the tabs that may not be shown and clears the marks a moment
 * later. Tab changes go through openTab(), which closes everything before it opens one panel;
 * panelFor() and tabButtonFor() turn a selection into its panel and button, either of which may be
 * null. The other methods serve the open panel with a title, a reward picture and scrolling, or
 * leave the store through the GameManager.
 */
#include "meta/UIStore.h"

#include "game/CoupleDancingLevelPackManager.h"
#include "game/FeatureFlags.h"
#include "game/GameManager.h"
#include "game/LovePosesLevelPackManager.h"
#include "game/PoleDancingLevelPackManager.h"
#include "game/RegionalBridge.h"
#include "game/TransformUtils.h"
#include "meta/StoreButtons.h"
#include "platform/tween/Timeline.h"
#include "platform/tween/TweenManager.h"

MARIONETTE_REGISTER_COMPONENT(game::UIStorePanel)
MARIONETTE_REGISTER_COMPONENT(game::UIStore)

namespace game {

namespace {
// One pulse grows the button to 115% in 0.6 seconds and shrinks it back in 0.85, so it repeats
// every 1.45 seconds.
constexpr float WIGGLE_SCALE = 1.15f;
constexpr float WIGGLE_UP = 0.6f;
constexpr float WIGGLE_DOWN = 0.85f;

// With no bridge in place, nothing is held back.
bool storyAndLoveAllowed() {
  return !RegionalBridge::instance || RegionalBridge::instance->IsShowStoryAndLoveModel();
}
void setShown(platform::Component* c, bool shown) {
  if (c) c->sceneObject().setActive(shown);
}
}  // namespace

// ---------------------------------------------------------------- panel base

void UIStorePanel::awake() {
  // A store that is already set is kept; the search through the parents only fills a gap.
  if (!uiStore) uiStore = TransformUtils::findParent<UIStore>(&transform(), true);
}

// The scale at the moment of the call is what each pulse returns to, so call this while the button
// is at rest: a second call in mid-pulse would take the enlarged size as its base.
void UIStorePanel::wiggleButton(platform::Button& button) {
  auto* tw = engine().service<platform::TweenManager>();
  if (!tw) return;
  platform::Transform* t = &button.transform();
  const glm::vec3 base = t->localScale();
  auto scaleTo = [tw, t](glm::vec3 to, float duration) {
    return tw->to<glm::vec3>([t] { return t->localScale(); },
                             [t](const glm::vec3& s) { t->setLocalScale(s); }, to, duration);
  };
  tw->sequence()
      .append(scaleTo(base * WIGGLE_SCALE, WIGGLE_UP))
      .append(scaleTo(base, WIGGLE_DOWN))
      .setEase(platform::Ease::InSine)
      .setLoops(-1)
      .setTarget(&button.sceneObject());
}

void UIStorePanel::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("uiStore", uiStore);
}

// ---------------------------------------------------------------- store

// The bridge's message advert stays out of the store's way once the bridge can hide it; the
// stand-in shows none.
void UIStore::onEnable() {}

void UIStore::start() { openStore(); }

void UIStore::bindTabButtons() {
  // openStore() is public and may run again; without this flag each button would gain a second
  // listener and act twice on one click.
  if (bound_) return;
  bound_ = true;
  platform::Ref<UIStore> self(this);
  for (LevelPackSelection s :
       {LevelPackSelection::VIP, LevelPackSelection::PoleDancing, LevelPackSelection::LovePoses,
        LevelPackSelection::Challenges, LevelPackSelection::CoupleDancing}) {
    ExpandableTabButton* tab = tabButtonFor(s);
    if (tab && tab->button) {
      tab->button->onClick.addListener([self, s] {
        if (self) self->openTab(s);
      });
    }
  }
  if (closeButton) {
    closeButton->onClick.addListener([self] {
      if (self) self->handleCloseClick();
    });
  }
}

void UIStore::openStore() {
  startScreen();
  bindTabButtons();
  auto markIf = [this](ExpandableTabButton* tab, bool marked) {
    if (tab) ExclamationMarkSprite::show(tab->sceneObject(), marked);
  };
  auto packMarked = [](const SpecialLevelPackManager* m) { return m && m->exclamationMark; };
  // Three tabs take their marks from their pack managers, while challenges asks its panel. This
  // has to happen before doClearMarksLater() wipes the same state.
  markIf(lovePosesStoreButton.get(), packMarked(LovePosesLevelPackManager::Instance));
  markIf(poleDancingStoreButton.get(), packMarked(PoleDancingLevelPackManager::Instance));
  markIf(challengesStoreButton.get(), challengesPanel && challengesPanel->hasNotification());
  markIf(coupleDancingStoreButton.get(), packMarked(CoupleDancingLevelPackManager::Instance));

  // The VIP tab is the default selection, so a store whose VIP panel is missing or empty opens on
  // challenges instead.
  if (levelPackSelection == LevelPackSelection::VIP &&
      (!vipStorePanel || !vipStorePanel->hasContent()))
    levelPackSelection = LevelPackSelection::Challenges;
  openTab(levelPackSelection);

  // A missing manager counts as not allowed. The steps below only hide tabs and don't show one
  // again.
  auto allowed = [](const SpecialLevelPackManager* m) { return m && m->allowShowingInStore; };
  if (!allowed(PoleDancingLevelPackManager::Instance))
    setShown(poleDancingStoreButton.get(), false);
  FeatureFlags* flags = FeatureFlags::Instance;
  // Pole dancing is held back until its pack is allowed, whatever the flags say. Love poses and
  // couple dancing are held back that way only when lessNoisyStore is on; otherwise they stay
  // visible unless the region check below hides them.
  if (flags && flags->lessNoisyStore) {
    if (!allowed(LovePosesLevelPackManager::Instance)) setShown(lovePosesStoreButton.get(), false);
    if (!allowed(CoupleDancingLevelPackManager::Instance))
      setShown(coupleDancingStoreButton.get(), false);
  }
  if (!storyAndLoveAllowed()) {
    setShown(lovePosesStoreButton.get(), false);
    setShown(coupleDancingStoreButton.get(), false);
  }
  startSequence(doClearMarksLater());
}

platform::Sequence UIStore::doClearMarksLater() {
  co_await platform::seconds(CLEAR_MARKS_DELAY);
  doClearExclamationMarks();
}

// Clears the news itself, at the panels and pack managers where openStore() looks for it, so the
// next opening of the store starts without marks.
void UIStore::doClearExclamationMarks() {
  if (vipStorePanel) vipStorePanel->clearNotification();
  if (challengesPanel) challengesPanel->clearNotification();
  for (SpecialLevelPackManager* m :
       {static_cast<SpecialLevelPackManager*>(LovePosesLevelPackManager::Instance),
        static_cast<SpecialLevelPackManager*>(PoleDancingLevelPackManager::Instance),
        static_cast<SpecialLevelPackManager*>(CoupleDancingLevelPackManager::Instance)}) {
    if (m) m->clearExclamationMark();
  }
}

// Returns null for a reference that isn't set as well as for a value outside the enum, so callers
// must check the result.
UIStorePanel* UIStore::panelFor(LevelPackSelection selection) const {
  switch (selection) {
    case LevelPackSelection::VIP:
      return vipStorePanel.get();
    case LevelPackSelection::PoleDancing:
      return poleDancingStorePanel.get();
    case LevelPackSelection::LovePoses:
      return lovePosesStorePanel.get();
    case LevelPackSelection::Challenges:
      return challengesPanel.get();
    case LevelPackSelection::CoupleDancing:
      return coupleDancingStorePanel.get();
  }
  return nullptr;
}

ExpandableTabButton* UIStore::tabButtonFor(LevelPackSelection selection) const {
  switch (selection) {
    case LevelPackSelection::VIP:
      return vipStoreButton.get();
    case LevelPackSelection::PoleDancing:
      return poleDancingStoreButton.get();
    case LevelPackSelection::LovePoses:
      return lovePosesStoreButton.get();
    case LevelPackSelection::Challenges:
      return challengesStoreButton.get();
    case LevelPackSelection::CoupleDancing:
      return coupleDancingStoreButton.get();
  }
  return nullptr;
}

// Works in two passes: all panel objects are switched off and all buttons collapsed before any
// panel is told that it is inactive. A panel's own handler therefore doesn't run while another tab
// is still showing.
void UIStore::hideAndDeactivateAllPanelsAndButtons() {
  for (LevelPackSelection s :
       {LevelPackSelection::VIP, LevelPackSelection::PoleDancing, LevelPackSelection::LovePoses,
        LevelPackSelection::Challenges, LevelPackSelection::CoupleDancing}) {
    if (UIStorePanel* p = panelFor(s)) p->sceneObject().setActive(false);
    setButtonActive(tabButtonFor(s), false);
  }
  for (LevelPackSelection s :
       {LevelPackSelection::VIP, LevelPackSelection::PoleDancing, LevelPackSelection::LovePoses,
        LevelPackSelection::Challenges, LevelPackSelection::CoupleDancing}) {
    if (UIStorePanel* p = panelFor(s)) p->setStorePanelActive(false);
  }
}

void UIStore::setButtonActive(ExpandableTabButton* button, bool active) {
  if (button) button->setExpanded(active);
}

// The tab that is already open is closed and opened again like any other, so its panel gets
// setStorePanelActive(false) and then true. The object is activated before that last call, so the
// panel's handler works on a live object. Both opened_ and levelPackSelection end up at the new
// tab.
void UIStore::openTab(LevelPackSelection selection) {
  hideAndDeactivateAllPanelsAndButtons();
  opened_ = selection;
  levelPackSelection = selection;
  UIStorePanel* panel = panelFor(selection);
  if (panel) panel->sceneObject().setActive(true);
  setButtonActive(tabButtonFor(selection), true);
  if (panel) panel->setStorePanelActive(true);
}

void UIStore::setTitle(const std::string& text) {
  if (title) title->setText(text);
}

// At most one reward scene exists at a time: the old one is destroyed first, whatever comes next.
// A null template just clears the picture and returns null, leaving the silhouettes as they are; a
// real one hides them, since both stand for the same reward. The store keeps the reference to the
// copy it returns and destroys it on the next call.
platform::SceneObject* UIStore::setRewardSceneTemplate(const platform::SceneObject* tmpl) {
  if (currentRewardScene) engine().destroy(currentRewardScene.get());
  currentRewardScene = nullptr;
  setShown(rewardSceneImage.get(), false);
  if (!tmpl) return nullptr;
  setShown(rewardSilhouetteImage.get(), false);
  setShown(rewardSilhouetteOutlineImage.get(), false);
  // The picture sits in the frame the store keeps for it.
  platform::SceneObject* frame =
      rewardSceneImage ? rewardSceneImage->sceneObject().parent() : &sceneObject();
  // Without a picture frame to sit in, the copy goes directly under the store.
  currentRewardScene = engine().instantiate(*tmpl, frame ? frame : &sceneObject());
  // Templates kept inside the store wait there inactive.
  if (currentRewardScene) currentRewardScene->setActive(true);
  setShown(rewardSceneImage.get(), true);
  return currentRewardScene.get();
}

void UIStore::showExclamationMark(platform::SceneObject& button) {
  ExclamationMarkSprite::show(button, true, 3);
}

// Both images get the same sprite, but only the inner one is filled by the ratio: at 0.4 its fill
// amount is 0.4 while the outline stays whole and shows what is left to earn.
void UIStore::showRewardSilhouette(const std::shared_ptr<platform::Sprite>& sprite,
                                   float ratioCompleted) {
  for (platform::Image* image : {rewardSilhouetteImage.get(), rewardSilhouetteOutlineImage.get()}) {
    if (!image) continue;
    image->sceneObject().setActive(true);
    image->sprite = sprite;
  }
  if (rewardSilhouetteImage) rewardSilhouetteImage->setFillAmount(ratioCompleted);
}

// Expects the button directly inside a row, and the row directly inside the visible area; if
// either lacks a RectTransform nothing moves. The row is what slides, so the button's edges are
// first worked out in the view by adding the row's offset.
void UIStore::ensureButtonInView(platform::RectTransform& button) {
  platform::SceneObject* rowObject = button.sceneObject().parent();
  platform::SceneObject* viewObject = rowObject ? rowObject->parent() : nullptr;
  auto* row = rowObject ? rowObject->getComponent<platform::RectTransform>() : nullptr;
  auto* view = viewObject ? viewObject->getComponent<platform::RectTransform>() : nullptr;
  if (!row || !view) return;
  const float offset = row->anchoredPosition().x;
  const platform::UiRect r = button.rect();
  const float left = button.anchoredPosition().x + r.x + offset;
  const float right = left + r.width;
  float scroll = 0.0f;
  // In a view 600 wide with the row at 0, a button from 500 to 700 gives 700 + 50 - 600 = 150, so
  // the row moves to -150 and the button ends at 550, 50 short of the edge. On the other side, a
  // left edge at 20 moves the row by 30. The right edge is tested first and wins when both are too
  // close.
  if (right + SCROLL_MARGIN > view->width()) {
    scroll = -(right + SCROLL_MARGIN - view->width());
  } else if (left - SCROLL_MARGIN < 0.0f) {
    scroll = -(left - SCROLL_MARGIN);
  }
  if (scroll == 0.0f) return;
  const float target = offset + scroll;
  if (auto* tw = tweens()) {
    tw->to<float>([row] { return row->anchoredPosition().x; },
                  [row](const float& x) {
                    // Only x is animated; y is read afresh at each step so that a vertical move
                    // made meanwhile is kept.
                    row->setAnchoredPosition({x, row->anchoredPosition().y});
                  },
                  target, SCROLL_DURATION)
        .setEase(platform::Ease::OutSine)
        .setTarget(row);
  } else {
    row->setAnchoredPosition({target, row->anchoredPosition().y});
  }
}

// An inactive store returns false to show that it did nothing with the key.
bool UIStore::handleBackKey() {
  if (!sceneObject().activeInHierarchy()) return false;
  handleCloseClick();
  return true;
}

// Whether an ad is required comes from the GameManager's flag, read when the action runs. The null
// level asks for no particular one, unlike loadSpecialLevel().
void UIStore::handleCloseClick() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  guardedAction(
      [gm] { gm->transitionToNextLevel(true, gm->requireAdWhenNavigatingToNextLevel, nullptr); });
}

void UIStore::loadSpecialLevel(Level* levelTemplate) {
  GameManager* gm = GameManager::Instance;
  if (!gm || !levelTemplate) return;
  // Set on the template before the transition gets it. BookAutoFlip picks its page by chapter only
  // for a loaded level with this flag.
  levelTemplate->isSpecialLevel = true;
  guardedAction([gm, levelTemplate] { gm->transitionToNextLevel(true, true, levelTemplate); });
}

// currentRewardScene, opened_ and bound_ are left out because they are set while the store runs.
void UIStore::visitFields(platform::FieldVisitor& v) {
  UIManager::visitFields(v);
  v("vipStorePanel", vipStorePanel);
  v("poleDancingStorePanel", poleDancingStorePanel);
  v("lovePosesStorePanel", lovePosesStorePanel);
  v("challengesPanel", challengesPanel);
  v("coupleDancingStorePanel", coupleDancingStorePanel);
  v("vipStoreButton", vipStoreButton);
  v("poleDancingStoreButton", poleDancingStoreButton);
  v("lovePosesStoreButton", lovePosesStoreButton);
  v("challengesStoreButton", challengesStoreButton);
  v("coupleDancingStoreButton", coupleDancingStoreButton);
  v("title", title);
  v("levelPackSelection", levelPackSelection);
  v("autoClickClaimButtonOnStart", autoClickClaimButtonOnStart);
  v("rewardSilhouetteImage", rewardSilhouetteImage);
  v("rewardSilhouetteOutlineImage", rewardSilhouetteOutlineImage);
  v("rewardSceneImage", rewardSceneImage);
  v("closeButton", closeButton);
}

// The tab operations end in openTab(), just like the listeners from bindTabButtons(), so a tab
// opens the same way by either path.
void UIStore::registerOperations(platform::OperationBuilder<UIStore>& b) {
  b.add("handleVIPStoreButtonClick", &UIStore::handleVIPStoreButtonClick);
  b.add("handlePoleDancingStoreButtonClick", &UIStore::handlePoleDancingStoreButtonClick);
  b.add("handleLovePosesStoreButtonClick", &UIStore::handleLovePosesStoreButtonClick);
  b.add("handleChallengesStoreButtonClick", &UIStore::handleChallengesStoreButtonClick);
  b.add("handleCoupleDancingStoreButtonClick", &UIStore::handleCoupleDancingStoreButtonClick);
  b.add("handleCloseClick", &UIStore::handleCloseClick);
  b.add("doClearExclamationMarks", &UIStore::doClearExclamationMarks);
}

}  // namespace game
