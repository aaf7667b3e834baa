/*
 * Drives an item card from its ItemModel and adds small helpers for toasts, one-time displays,
 * character reactions and the collection scene. A card fills its pictures and texts once, then
 * UpdateUI picks the state to show from the model. A press goes to AllItemsController, directly
 * for a coin item or after an advert, and success leads to celebratePurchase, which redraws the
 * card and lets the surrounding MetaCanvas refresh the rest. The model is shared state, so
 * UpdateUI has to run again after it changes.
 */
#include "meta/ItemUI.h"

#include "game/CurrencyManager.h"
#include "game/GameSounds.h"
#include "game/PersistenceUtils.h"
#include "game/TransformUtils.h"
#include "meta/MetaCanvas.h"
#include "meta/MetaPlacements.h"
#include "platform/prefs/Preferences.h"

MARIONETTE_REGISTER_COMPONENT(game::ItemUI)
MARIONETTE_REGISTER_COMPONENT(game::PlayIfNotDisplayed)
MARIONETTE_REGISTER_COMPONENT(game::PlayCharacterAnimation)
MARIONETTE_REGISTER_COMPONENT(game::EnableForDuration)
MARIONETTE_REGISTER_COMPONENT(game::CollectionSceneController)

namespace game {

namespace {
void setShown(platform::SceneObject* o, bool shown) {
  if (o) o->setActive(shown);
}
}  // namespace

// ---------------------------------------------------------------- item card

void ItemUI::start() {
  // bound_ keeps a repeated start from adding the listener again, which would run the purchase
  // handler twice for one press.
  if (purchaseButton && !bound_) {
    bound_ = true;
    platform::Ref<ItemUI> self(this);
    purchaseButton->onClick.addListener([self] {
      if (self) self->Button_PurchaseItem();
    });
  }
  InitializeItemUI();
}

// didInstantiateItemTemplate speaks for the model being shown, so it is cleared before UpdateUI
// decides whether to bring in the item's scene object. Without a model the card keeps its present
// look.
void ItemUI::InitializeItemUI() {
  didInstantiateItemTemplate = false;
  ItemModel* item = itemModel.get();
  if (!item) return;
  for (const auto& image : itemImages) {
    if (image) image->sprite = item->itemUIImage;
  }
  for (const auto& label : itemNameTexts) {
    if (label) label->setText(item->itemDisplayName);
  }
  for (const auto& label : itemPriceTexts) {
    if (label) label->setText(std::to_string(item->price()));
  }
  UpdateUI();
}

void ItemUI::UpdateUI() {
  ItemModel* item = itemModel.get();
  if (!item) return;
  const bool owned = item->DidPurchaseItem;
  // The four conditions exclude one another: ownership wins, then isRv, and CanPurchase decides
  // between the last two. An unowned advert item therefore shows itemAvailableWithRV whatever the
  // balance.
  setShown(itemOwned.get(), owned);
  setShown(itemAvailableWithRV.get(), !owned && item->isRv);
  setShown(itemAvailableWithCoin.get(),
           !owned && !item->isRv && AllItemsController::CanPurchase(*item));
  setShown(itemUnavailable.get(), !owned && !item->isRv && !AllItemsController::CanPurchase(*item));
  // The item's scene object is brought in once. Without this flag, each refresh of an owned card
  // would add another copy of the template. An assigned replacement object takes precedence over
  // the template.
  if (!owned || didInstantiateItemTemplate) return;
  if (optionalSceneObjectToEnableInsteadOfTemplate) {
    optionalSceneObjectToEnableInsteadOfTemplate->setActive(true);
  } else if (item->itemTemplate && itemTemplateContainer) {
    engine().instantiate(*item->itemTemplate.get(), itemTemplateContainer.get());
  }
  didInstantiateItemTemplate = true;
}

void ItemUI::Button_PurchaseItem() {
  ItemModel* item = itemModel.get();
  // An owned item stops here, so it cannot be paid for again.
  if (!item || !allItemsController || item->DidPurchaseItem) return;
  if (item->isRv) {
    // The item is stored when the advert has played to its end, and only then celebrated.
    platform::Ref<ItemUI> self(this);
    // The id is copied so that the callback does not need the model pointer, and the card is held
    // by a Ref because it may be gone when the advert ends.
    const std::string id = item->itemId;
    RegionalAds::OnShowAd(*this, placements::STORY_ITEM, [self, id] {
      if (!self || !self->allItemsController) return;
      // A refused grant ends quietly: no sound, no coins, no change to the card.
      if (!self->allItemsController->GrantItemByAdvert(id)) return;
      self->celebratePurchase();
    });
    return;
  }
  // On false the toast appears and the card stays as it was.
  if (!allItemsController->TryPurchaseItem(item->itemId)) {
    setShown(notEnoughCoinsToastMessage.get(), true);
    return;
  }
  celebratePurchase();
}

// Expects the purchase to be recorded already, since UpdateUI reads DidPurchaseItem. The card is
// updated first so that it changes even without a MetaCanvas above it. With one, animateCurrency
// updates its listed cards again, and didInstantiateItemTemplate keeps that from creating a second
// copy.
void ItemUI::celebratePurchase() {
  UpdateUI();
  GameSounds::play(engine(), "SuddenReward");
  if (auto* canvas = TransformUtils::findParent<MetaCanvas>(&transform(), true)) {
    canvas->animateCurrency(transform());
  }
}

// bound_ and didInstantiateItemTemplate are not visited; they describe the running card, not its
// setup.
void ItemUI::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("allItemsController", allItemsController);
  v("itemModel", itemModel);
  v("itemImages", itemImages);
  v("itemNameTexts", itemNameTexts);
  v("itemPriceTexts", itemPriceTexts);
  v("itemTemplateContainer", itemTemplateContainer);
  v("itemOwned", itemOwned);
  v("itemAvailableWithCoin", itemAvailableWithCoin);
  v("itemAvailableWithRV", itemAvailableWithRV);
  v("itemUnavailable", itemUnavailable);
  v("notEnoughCoinsToastMessage", notEnoughCoinsToastMessage);
  v("isSkip", isSkip);
  v("optionalSceneObjectToEnableInsteadOfTemplate", optionalSceneObjectToEnableInsteadOfTemplate);
  v("purchaseButton", purchaseButton);
}

void ItemUI::registerOperations(platform::OperationBuilder<ItemUI>& b) {
  b.add("Button_PurchaseItem", &ItemUI::Button_PurchaseItem);
  b.add("UpdateUI", &ItemUI::UpdateUI);
}

// ---------------------------------------------------------------- small pieces

void PlayIfNotDisplayed::start() {
  if (!itemModel) return;
  // The flag sits on the model, so the first component to start sets it and stays visible, and
  // later ones sharing that model hide themselves.
  if (itemModel->DidDisplayItem) {
    sceneObject().setActive(false);
  } else {
    itemModel->DidDisplayItem = true;
  }
}

void PlayIfNotDisplayed::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("itemModel", itemModel);
}

void PlayCharacterAnimation::Button_PlayOnPurchasedAnimation() {
  // An empty list must leave here, because n - 1 would be -1 and turn into a huge index.
  if (characterAnimators.empty()) return;
  const int n = static_cast<int>(characterAnimators.size());
  // The cast drops the fraction and min catches the upper bound: with 3 animators, 2.7 gives 2,
  // and 3.0 would give 3 but is held to 2.
  const int pick = std::min(n - 1, static_cast<int>(engine().random().range(0.0f, float(n))));
  if (platform::Animator* a = characterAnimators[size_t(pick)].get())
    a->setTrigger(onPurchasedTrigger);
}

void PlayCharacterAnimation::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("characterAnimators", characterAnimators);
  v("onPurchasedTrigger", onPurchasedTrigger);
}

void PlayCharacterAnimation::registerOperations(
    platform::OperationBuilder<PlayCharacterAnimation>& b) {
  b.add("Button_PlayOnPurchasedAnimation",
        &PlayCharacterAnimation::Button_PlayOnPurchasedAnimation);
}

void EnableForDuration::onEnable() {
  // Each enabling restarts the clock, so a toast shown again gets its full time.
  enableStartTime = engine().time().time;
  isEnabled = true;
}

void EnableForDuration::update() {
  // With a duration of 2, a toast enabled at 10 s hides in the first update at or after 12 s.
  if (!isEnabled || engine().time().time - enableStartTime < duration) return;
  isEnabled = false;
  sceneObject().setActive(false);
}

void EnableForDuration::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("duration", duration);
}

void CollectionSceneController::awake() {
  // The shared model is initialised in awake, while the cards read their items in start.
  if (allItemsController) allItemsController->InitializeModel();
}

// Clears the whole store, not just the purchases.
void CollectionSceneController::DeleteAllPreferences() {
  if (platform::Preferences* p = PersistenceUtils::store()) {
    p->deleteAll();
    p->flush();
  }
}

// Deletes just the keys of the listed items, so other stored values stay. Null entries are
// skipped, and one flush covers all the deletions.
void CollectionSceneController::ResetPurchasedItems() {
  platform::Preferences* p = PersistenceUtils::store();
  if (!p || !allItemsController) return;
  for (const auto& item : allItemsController->allItems) {
    if (item) p->deleteKey(AllItemsController::keyOf(*item));
  }
  p->flush();
}

void CollectionSceneController::AddCurrency() {
  if (CurrencyManager::Instance) CurrencyManager::Instance->addCurrency(DEBUG_COINS);
}

void CollectionSceneController::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("allItemsController", allItemsController);
}

void CollectionSceneController::registerOperations(
    platform::OperationBuilder<CollectionSceneController>& b) {
  b.add("DeleteAllPreferences", &CollectionSceneController::DeleteAllPreferences);
  b.add("ResetPurchasedItems", &CollectionSceneController::ResetPurchasedItems);
  b.add("AddCurrency", &CollectionSceneController::AddCurrency);
}

}  // namespace game
