/*
 * Drives the buttons that lead into the store and the story, and the ones inside the store.
 * Notification marks live in the pack managers and RewardManager; StoreButton and StoryButton read
 * them once in start() to decide what to show. A press on the store button reads them again to
 * choose the tab to open, while a press on the story button clears the story's mark and loads its
 * latest level. UIStoreButton holds no progress of its own and just paints the state its panel
 * gives it, and ExpandableTabButton animates its width.
 */
#include "meta/StoreButtons.h"

#include "game/ChallengesLevelPackManager.h"
#include "game/CoupleDancingLevelPackManager.h"
#include "game/FeatureFlags.h"
#include "game/GameManager.h"
#include "game/LovePosesLevelPackManager.h"
#include "game/LoveStoryLevelPackManager.h"
#include "game/PoleDancingLevelPackManager.h"
#include "game/RewardManager.h"
#include "game/TransformUtils.h"
#include "meta/MetaPlacements.h"
#include "meta/UIStore.h"
#include "platform/tween/TweenManager.h"

MARIONETTE_REGISTER_COMPONENT(game::ExclamationMarkSprite)
MARIONETTE_REGISTER_COMPONENT(game::UIStoreButton)
MARIONETTE_REGISTER_COMPONENT(game::ExpandableTabButton)
MARIONETTE_REGISTER_COMPONENT(game::StoreButton)
MARIONETTE_REGISTER_COMPONENT(game::StoryButton)

namespace game {

namespace {
void setActive(platform::Component* c, bool active) {
  if (c) c->sceneObject().setActive(active);
}
// Also false when a parent is inactive, so an icon under a hidden button counts as not showing.
bool activeInHierarchy(const platform::Component* c) {
  return c && c->sceneObject().activeInHierarchy();
}
bool marked(const SpecialLevelPackManager* pack) { return pack && pack->exclamationMark; }
}  // namespace

// ---------------------------------------------------------------- notification dot

ExclamationMarkSprite* ExclamationMarkSprite::findUnder(platform::SceneObject& root, int depth) {
  return TransformUtils::find<ExclamationMarkSprite>(&root.transform(), depth, true);
}

// Does nothing when the search finds no mark, so callers need not know whether the object has one.
void ExclamationMarkSprite::show(platform::SceneObject& root, bool shown, int depth) {
  if (ExclamationMarkSprite* mark = findUnder(root, depth)) mark->sceneObject().setActive(shown);
}

// ---------------------------------------------------------------- pack level button

void UIStoreButton::setButtonState(StoreButtonState s) {
  // Every state image is switched off first and the switch turns on those the state needs, so
  // nothing is left over from the state before.
  state = s;
  setActive(availableImage.get(), false);
  setActive(unlockedAndUnclaimedImage.get(), false);
  setActive(lockedImage.get(), false);
  setActive(levelImage.get(), false);
  // Only AvailableAndUnselected keeps this value; the other three states turn the checkmark off
  // below. A caller that wants it on for them must call setShowCheckmarkIcon() afterwards.
  setActive(checkmarkImage.get(), !activeInHierarchy(lockImage.get()));
  const bool interactable = s != StoreButtonState::Unavailable;
  if (button) button->setInteractable(interactable);
  switch (s) {
    case StoreButtonState::AvailableAndSelected:
      setActive(availableImage.get(), true);
      setActive(levelImage.get(), true);
      setActive(checkmarkImage.get(), false);
      break;
    case StoreButtonState::AvailableAndUnselected:
      setActive(unlockedAndUnclaimedImage.get(), true);
      setActive(levelImage.get(), true);
      break;
    case StoreButtonState::AvailableAndGrayedOut:
      setActive(levelImage.get(), true);
      setActive(unlockedAndUnclaimedImage.get(), true);
      setActive(availableImage.get(), false);
      setActive(checkmarkImage.get(), false);
      break;
    case StoreButtonState::Unavailable:
      // A locked level never shows as done.
      setActive(lockedImage.get(), true);
      setActive(checkmarkImage.get(), false);
      break;
  }
}

// With a pack advert ready, the lock image simply follows shown. With none ready it can only be
// turned off: asking for the icon then leaves the lock image as it is. Asking for it hides the
// checkmark in both cases, so the two do not compete.
void UIStoreButton::setShowVideoAdIcon(bool shown) {
  if (placements::anyPackUnlockReady()) {
    setActive(lockImage.get(), shown);
    if (shown) setActive(checkmarkImage.get(), false);
  } else if (shown) {
    setActive(checkmarkImage.get(), false);
  } else {
    setActive(lockImage.get(), false);
  }
}

void UIStoreButton::setShowCheckmarkIcon(bool shown) { setActive(checkmarkImage.get(), shown); }

void UIStoreButton::setSprite(const std::shared_ptr<platform::Sprite>& sprite) {
  if (levelImage) levelImage->sprite = sprite;
}

void UIStoreButton::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("button", button);
  v("availableImage", availableImage);
  v("unlockedAndUnclaimedImage", unlockedAndUnclaimedImage);
  v("lockedImage", lockedImage);
  v("lockImage", lockImage);
  v("levelImage", levelImage);
  v("checkmarkImage", checkmarkImage);
}

// ---------------------------------------------------------------- tab button

void ExpandableTabButton::awake() {
  // A rect assigned in the scene wins; the button's own is only the fallback.
  if (!rectTransform) rectTransform = sceneObject().getComponent<platform::RectTransform>();
}

void ExpandableTabButton::setExpanded(bool value) {
  expanded = value;
  // Stops a running animation so that two do not pull the width in opposite directions. The new
  // one starts from the current width, so a tab closed halfway through opening shrinks from where
  // it stands.
  if (tween.valid() && tween.isActive()) tween.kill();
  platform::RectTransform* rect = rectTransform.get();
  if (!rect) return;
  const float width = value ? EXPANDED_WIDTH : COLLAPSED_WIDTH;
  auto* tw = engine().service<platform::TweenManager>();
  // Without a tween service the tab jumps straight to its final width.
  if (!tw) {
    rect->setSizeDelta({width, rect->sizeDelta().y});
    return;
  }
  tween = tw->to<float>([rect] { return rect->sizeDelta().x; },
                        [rect](const float& w) {
                          rect->setSizeDelta({w, rect->sizeDelta().y});
                        },
                        width, DURATION)
              .setEase(value ? openEase : closeEase)
              .setTarget(rect);
}

void ExpandableTabButton::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("button", button);
  v("rectTransform", rectTransform);
  v("expanded", expanded);
  v("closeEase", closeEase);
  v("openEase", openEase);
}

// ---------------------------------------------------------------- store button

bool StoreButton::anyMarkSet() {
  GameManager* gm = GameManager::Instance;
  const Level* level = gm ? gm->level.get() : nullptr;
  // Inside a love story level the store button stays unmarked, whatever is waiting in the packs.
  if (level && LoveStoryLevelPackManager::Instance &&
      LoveStoryLevelPackManager::Instance->ownsPackName(level->specialLevelPackName))
    return false;
  return (RewardManager::Instance && RewardManager::Instance->exclamationMarksAdded > 0) ||
         marked(LovePosesLevelPackManager::Instance) ||
         marked(PoleDancingLevelPackManager::Instance) ||
         marked(CoupleDancingLevelPackManager::Instance) ||
         (ChallengesLevelPackManager::Instance &&
          ChallengesLevelPackManager::Instance->exclamationMarksAdded > 0);
}

void StoreButton::start() {
  // A negative listener_ means not bound yet, so running start() again does not add a second
  // listener.
  if (button && listener_ < 0) {
    platform::Ref<StoreButton> self(this);
    listener_ = button->onClick.addListener([self] {
      if (self) self->handleStoreButtonClick();
    });
  }
  GameManager* gm = GameManager::Instance;
  // The threshold level itself shows the button: with a threshold of 5, level 4 hides it and level
  // 5 does not. Without a GameManager it stays visible.
  if (gm && gm->levelIndex < gm->indexToStartShowingStoreButton) {
    sceneObject().setActive(false);
    return;
  }
  if (exclamationMark) exclamationMark->setActive(anyMarkSet());
}

void StoreButton::handleStoreButtonClick() {
  // Disabled at once so a double press cannot open the store twice.
  if (button) button->setInteractable(false);
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  const Level* level = gm->level.get();
  const std::string pack = level ? level->specialLevelPackName : std::string();
  auto owns = [&pack](const SpecialLevelPackManager* m) { return m && m->ownsPackName(pack); };
  // First guess: the tab of the pack the current level belongs to, or VIP for a level that matches
  // none of these packs.
  LevelPackSelection derived = LevelPackSelection::VIP;
  if (owns(LovePosesLevelPackManager::Instance)) {
    derived = LevelPackSelection::LovePoses;
  } else if (owns(PoleDancingLevelPackManager::Instance)) {
    derived = LevelPackSelection::PoleDancing;
  } else if (pack == "Crate") {
    derived = LevelPackSelection::Challenges;
  } else if (owns(CoupleDancingLevelPackManager::Instance)) {
    derived = LevelPackSelection::CoupleDancing;
  }
  LevelPackSelection selection = derived;
  // A waiting mark overrides the guess, and the first match in this order wins. In a love-pose
  // level with marks on both pole dancing and couple dancing, the guess is LovePoses but the store
  // opens on PoleDancing. With no marks, the guess stands.
  if (RewardManager::Instance && RewardManager::Instance->exclamationMarksAdded > 0) {
    selection = LevelPackSelection::VIP;
  } else if (marked(LovePosesLevelPackManager::Instance)) {
    selection = LevelPackSelection::LovePoses;
  } else if (marked(PoleDancingLevelPackManager::Instance)) {
    selection = LevelPackSelection::PoleDancing;
  } else if (ChallengesLevelPackManager::Instance &&
             ChallengesLevelPackManager::Instance->exclamationMarksAdded > 0) {
    selection = LevelPackSelection::Challenges;
  } else if (marked(CoupleDancingLevelPackManager::Instance)) {
    selection = LevelPackSelection::CoupleDancing;
  }
  // If the opened screen is not a StoreScreen, the cast gives null and no tab is chosen.
  if (auto* store = dynamic_cast<StoreScreen*>(gm->showStoreUi()))
    store->setLevelPackSelection(selection);
}

void StoreButton::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("button", button);
  v("exclamationMark", exclamationMark);
}

// ---------------------------------------------------------------- story button

bool StoryButton::canShowStory() const {
  FeatureFlags* flags = FeatureFlags::Instance;
  LoveStoryLevelPackManager* story = LoveStoryLevelPackManager::Instance;
  // These first two tests can only refuse. After them, one sign of progress is enough: a main
  // level above the limit, an accessible story level, or a single purchased item.
  if (!flags || !flags->abMetaAndCurrency || !story) return false;
  if (showOnlyIfExclamationMarkActive && !story->exclamationMark) return false;
  GameManager* gm = GameManager::Instance;
  if (gm && gm->levelIndex > ALWAYS_SHOWN_AFTER_LEVEL) return true;
  if (story->highestAccessibleLevelIndex >= 0) return true;
  for (const auto& item : story->items) {
    if (item && item->DidPurchaseItem) return true;
  }
  return false;
}

void StoryButton::start() {
  if (button && listener_ < 0) {
    platform::Ref<StoryButton> self(this);
    listener_ = button->onClick.addListener([self] {
      if (self) self->handleStoryButtonClick();
    });
  }
  // The story's advert must be ready as well, otherwise the whole button disappears and not just
  // its mark.
  if (!canShowStory() || !RegionalAds::CheckAdReady(RegionalAds::STORY_PLACEMENT)) {
    sceneObject().setActive(false);
    return;
  }
  // The manager needs no null test here, because canShowStory() returns false without one.
  if (exclamationMark)
    exclamationMark->setActive(LoveStoryLevelPackManager::Instance->exclamationMark);
}

void StoryButton::handleStoryButtonClick() {
  LoveStoryLevelPackManager* story = LoveStoryLevelPackManager::Instance;
  if (!story) return;
  // Cleared before the level loads, so the mark is already gone when a story button next starts.
  story->clearExclamationMark();
  if (button) button->setInteractable(false);
  story->loadLatestLevel();
}

void StoryButton::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("button", button);
  v("exclamationMark", exclamationMark);
  v("showOnlyIfExclamationMarkActive", showOnlyIfExclamationMarkActive);
}

}  // namespace game
