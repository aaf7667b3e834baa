#pragma once
// One item's card on the story shop, and the small pieces around the collection.

#include <memory>
#include <string>
#include <vector>

#include "game/ItemModel.h"
#include "game/UIManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace game {

class ItemUI : public platform::Component {
  MARIONETTE_COMPONENT(ItemUI, platform::Component)
 public:
  std::shared_ptr<AllItemsController> allItemsController;
  std::shared_ptr<ItemModel> itemModel;
  std::vector<platform::Ref<platform::Image>> itemImages;
  std::vector<platform::Ref<platform::Text>> itemNameTexts;
  std::vector<platform::Ref<platform::Text>> itemPriceTexts;
  platform::Ref<platform::SceneObject> itemTemplateContainer;
  platform::Ref<platform::SceneObject> itemOwned;
  platform::Ref<platform::SceneObject> itemAvailableWithCoin;
  platform::Ref<platform::SceneObject> itemAvailableWithRV;
  platform::Ref<platform::SceneObject> itemUnavailable;
  platform::Ref<platform::SceneObject> notEnoughCoinsToastMessage;
  bool isSkip = false;
  platform::Ref<platform::SceneObject> optionalSceneObjectToEnableInsteadOfTemplate;
  platform::Ref<platform::Button> purchaseButton;
  bool didInstantiateItemTemplate = false;

  void InitializeItemUI();
  ItemModel* getItemModel() const { return itemModel.get(); }
  void UpdateUI();
  // Buys a coin item, or plays the advert of an advert item; either way nothing changes unless
  // the item is paid for (or the advert played to its end) and stored.
  void Button_PurchaseItem();

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<ItemUI>& b);

 protected:
  void start() override;

 private:
  void celebratePurchase();
  bool bound_ = false;
};

// Shown only the first time its item is seen after being bought.
class PlayIfNotDisplayed : public platform::Component {
  MARIONETTE_COMPONENT(PlayIfNotDisplayed, platform::Component)
 public:
  std::shared_ptr<ItemModel> itemModel;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
};

class PlayCharacterAnimation : public platform::Component {
  MARIONETTE_COMPONENT(PlayCharacterAnimation, platform::Component)
 public:
  std::vector<platform::Ref<platform::Animator>> characterAnimators;
  std::string onPurchasedTrigger;
  void Button_PlayOnPurchasedAnimation();
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<PlayCharacterAnimation>& b);
};

// A toast: hides itself `duration` seconds (game time) after each time it is shown.
class EnableForDuration : public platform::Component {
  MARIONETTE_COMPONENT(EnableForDuration, platform::Component)
 public:
  float duration = 2.0f;
  float enableStartTime = 0.0f;
  bool isEnabled = false;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void awake() override { isEnabled = false; }
  void onEnable() override;
  void update() override;
};

class CollectionSceneController : public platform::Component {
  MARIONETTE_COMPONENT(CollectionSceneController, platform::Component)
 public:
  static constexpr int DEBUG_COINS = 200;
  std::shared_ptr<AllItemsController> allItemsController;
  void DeleteAllPreferences();
  void ResetPurchasedItems();
  void AddCurrency();
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<CollectionSceneController>& b);

 protected:
  void awake() override;
};

}  // namespace game
