// Buying the love story's items: nothing changes unless the item is paid for (or its advert
// watched to the end) and stored, and a purchase survives a kill right after it.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "MetaFixture.h"
#include "meta/ItemUI.h"
#include "meta/MetaCanvas.h"
#include "meta/StoryScreens.h"

namespace {

class Items : public metatest::MetaFixture {
 protected:
  std::shared_ptr<game::AllItemsController> controller =
      std::make_shared<game::AllItemsController>();
  std::shared_ptr<game::ItemModel> add(const std::string& id, int price, bool advert = false,
                                       int level = 0) {
    auto item = std::make_shared<game::ItemModel>();
    item->itemId = id;
    item->itemPrice = price;
    item->isRv = advert;
    item->levelIndex = level;
    controller->allItems.push_back(item);
    return item;
  }
};

TEST_F(Items, APurchaseThatCannotBePaidChangesNothing) {
  add("Ring", 300);
  add("Cake", -50);  // a damaged price never pays the player
  controller->InitializeModel();
  setBalance(299);
  EXPECT_FALSE(controller->TryPurchaseItem("Ring"));
  EXPECT_FALSE(controller->TryPurchaseItem("Cake"));
  EXPECT_FALSE(controller->TryPurchaseItem("Nothing"));
  EXPECT_EQ(balance(), 299);
  EXPECT_FALSE(prefs.hasKey("Item_Ring"));
  EXPECT_FALSE(prefs.hasKey("Item_Cake"));

  setBalance(300);
  EXPECT_TRUE(controller->TryPurchaseItem("Ring"));
  EXPECT_EQ(balance(), 0);
  EXPECT_EQ(prefs.getString("Item_Ring"), "Purchased");
  EXPECT_FALSE(prefs.hasUnflushedChanges());
  EXPECT_TRUE(controller->GetItemById("Ring")->DidPurchaseItem);
  EXPECT_FALSE(controller->GetItemById("Ring")->DidDisplayItem);
  setBalance(1000);
  EXPECT_FALSE(controller->TryPurchaseItem("Ring")) << "owned already";
  EXPECT_EQ(balance(), 1000);
}

TEST_F(Items, AdvertItemIsStoredBeforeItsCardShowsItOwnedAndOnlyAfterTheWholeAdvert) {
  auto item = add("Scarf", 250, true);
  controller->InitializeModel();
  // Coins never buy an advert item, and a coin purchase of it reports nothing.
  setBalance(1000);
  EXPECT_FALSE(controller->TryPurchaseItem("Scarf"));
  EXPECT_EQ(balance(), 1000);

  auto* canvasObject = engine.createObject("Canvas");
  auto* card = engine.createObject("Card", canvasObject)->addComponent<game::ItemUI>();
  card->allItemsController = controller;
  card->itemModel = item;
  card->itemOwned = engine.createObject("Owned", &card->sceneObject());
  card->itemAvailableWithRV = engine.createObject("Advert", &card->sceneObject());
  frames(2);
  EXPECT_TRUE(card->itemAvailableWithRV->activeSelf());
  EXPECT_FALSE(card->itemOwned->activeSelf());

  card->Button_PurchaseItem();
  frames(2);
  ASSERT_NE(game::TestAdvert::current(engine), nullptr);
  game::TestAdvert::current(engine)->close();
  frames(30);
  EXPECT_FALSE(prefs.hasKey("Item_Scarf")) << "closed early: nothing granted";
  EXPECT_FALSE(item->DidPurchaseItem);

  card->Button_PurchaseItem();
  frames(30);
  EXPECT_EQ(prefs.getString("Item_Scarf"), "Purchased");
  EXPECT_FALSE(prefs.hasUnflushedChanges());
  EXPECT_TRUE(card->itemOwned->activeSelf());
  EXPECT_FALSE(card->itemAvailableWithRV->activeSelf());
  EXPECT_EQ(balance(), 1000);
}

TEST_F(Items, StoryStartsOnlyWhenEveryCardIsOwnedOrSkipped) {
  auto owned = add("A", 10);
  auto open = add("B", 10);
  controller->InitializeModel();
  owned->DidPurchaseItem = true;
  auto* canvasObject = engine.createObject("Canvas");
  auto* canvas = canvasObject->addComponent<game::MetaCanvas>();
  auto* message = engine.createObject("NoUnlock", canvasObject)->addComponent<platform::Text>();
  message->setAlpha(0.0f);
  canvas->noUnlockText = message;
  std::vector<game::ItemUI*> cards;
  for (const auto& item : {owned, open}) {
    auto* c = engine.createObject(item->itemId, canvasObject)->addComponent<game::ItemUI>();
    c->itemModel = item;
    cards.push_back(c);
  }
  frames(2);
  EXPECT_FALSE(canvas->CheckUnlockItem());
  frames(60);
  EXPECT_GT(message->alpha(), 0.3f) << "the message fades in";
  cards[1]->isSkip = true;
  EXPECT_TRUE(canvas->CheckUnlockItem());
  canvas->itemuis.clear();
  EXPECT_FALSE(canvas->CheckUnlockItem()) << "no cards, no story";
}

// Forked children buy an item and are killed right after: whatever reached the disk holds
// the item whenever the coins are gone.
TEST(ItemPurchase, KillRightAfterAPurchaseNeverLeavesCoinsSpentWithoutTheItem) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser build has no second process to kill";
#endif
  const std::filesystem::path dir =
      std::filesystem::path(MARIONETTE_TEST_OUTPUT_DIR) / "purchase_kill";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "prefs.db").string();
  {
    platform::Preferences p = platform::Preferences::openFile(path);
    p.setInt(game::CurrencyManager::CURRENCY_COUNT_KEY, 10000);
    ASSERT_TRUE(p.flush());
  }
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::Engine engine{platform::EngineConfig{.consoleLog = false}};
      platform::Preferences p = platform::Preferences::openFile(path);
      engine.setService<platform::Preferences>(&p);
      game::CurrencyManager::Instance = nullptr;
      game::LoveStoryLevelPackManager::Instance = nullptr;
      engine.createObject("Currency")->addComponent<game::CurrencyManager>();
      auto controller = std::make_shared<game::AllItemsController>();
      auto item = std::make_shared<game::ItemModel>();
      item->itemId = "Item" + std::to_string(round);
      item->itemPrice = 700;
      controller->allItems.push_back(item);
      controller->InitializeModel();
      controller->TryPurchaseItem(item->itemId);
      raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    platform::Preferences p = platform::Preferences::openFile(path);
    int owned = 0;
    for (int k = 0; k <= round; ++k) owned += p.hasKey("Item_Item" + std::to_string(k)) ? 1 : 0;
    EXPECT_EQ(p.getInt(game::CurrencyManager::CURRENCY_COUNT_KEY), 10000 - 700 * owned);
    EXPECT_EQ(owned, round + 1);
  }
}

}  // namespace

namespace {

class Collection : public metatest::MetaFixture {};

TEST_F(Collection, ToastHidesTwoSecondsAfterItIsShownAgain) {
  auto* toast = engine.createObject("Toast");
  toast->setActive(false);
  auto* timer = toast->addComponent<game::EnableForDuration>();
  timer->duration = 2.0f;
  const float dt = 1.0f / 60.0f;
  auto secondsOf = [&](float s) { frames(static_cast<int>(std::lround(s / dt))); };
  toast->setActive(true);
  secondsOf(1.0f);
  toast->setActive(false);
  toast->setActive(true);
  secondsOf(1.5f);
  EXPECT_TRUE(toast->activeSelf()) << "2 s count from the second showing";
  secondsOf(0.6f);
  EXPECT_FALSE(toast->activeSelf());
}

TEST_F(Collection, BookPageShowsItsShadowOnlyBehindAVisibleBackground) {
  auto* pageObject = engine.createObject("Page");
  auto* page = pageObject->addComponent<game::BookPage>();
  page->image = engine.createObject("Image", pageObject)->addComponent<platform::Image>();
  page->backgroundImage = engine.createObject("Back", pageObject)->addComponent<platform::Image>();
  page->shadow = engine.createObject("Shadow", pageObject)->addComponent<platform::Image>();
  page->setSprite(nullptr, {1, 1, 1, 0});
  EXPECT_FALSE(page->shadow->sceneObject().activeSelf());
  page->setSprite(nullptr, {0.2f, 0.3f, 0.4f, 1});
  EXPECT_TRUE(page->shadow->sceneObject().activeSelf());
  EXPECT_FLOAT_EQ(page->backgroundImage->color.z, 0.4f);
  auto* holder = engine.createObject("Holder");
  holder->addComponent<platform::RectTransform>();
  engine.instantiate(*pageObject, holder);
  auto* h = holder->addComponent<game::BookPageHolder>();
  EXPECT_NE(h->bookPage.get(), nullptr);
  EXPECT_NE(h->rectTransform.get(), nullptr);
}

}  // namespace
