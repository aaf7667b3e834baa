// Buying the love story's items: nothing changes unless the item is paid for (or its advert
// watched to the end) and stored, and a purchase survives a kill right after it.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "MetaFixture.h"
#include "meta/ItemUI.h"
#include "meta/MetaCanvas.h"
#include "meta/StoryScreens.h"

namespace {

// Purchase tests share one controller: a test fills it through add, calls InitializeModel, then
// buys by id or through a card and checks the balance and the stored preferences.
class Items : public metatest::MetaFixture {
 protected:
  std::shared_ptr<game::AllItemsController> controller =
      std::make_shared<game::AllItemsController>();
  // Returns the same shared item that the controller's list holds, so a test can read its
  // ownership flags after a purchase or hand it to a card. Items are added before InitializeModel.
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
  // One coin short of the ring's 300.
  setBalance(299);
  EXPECT_FALSE(controller->TryPurchaseItem("Ring"));
  EXPECT_FALSE(controller->TryPurchaseItem("Cake"));
  EXPECT_FALSE(controller->TryPurchaseItem("Nothing"));
  EXPECT_EQ(balance(), 299);
  EXPECT_FALSE(prefs.hasKey("Item_Ring"));
  EXPECT_FALSE(prefs.hasKey("Item_Cake"));

  // A balance equal to the price is enough: 300 - 300 leaves 0.
  setBalance(300);
  EXPECT_TRUE(controller->TryPurchaseItem("Ring"));
  EXPECT_EQ(balance(), 0);
  EXPECT_EQ(prefs.getString("Item_Ring"), "Purchased");
  // The purchase has flushed its own changes by the time it returns; nothing here calls flush.
  EXPECT_FALSE(prefs.hasUnflushedChanges());
  EXPECT_TRUE(controller->GetItemById("Ring")->DidPurchaseItem);
  // Buying and displaying are separate flags, and a purchase sets just the first.
  EXPECT_FALSE(controller->GetItemById("Ring")->DidDisplayItem);
  // More than three times the price, so the refusal below cannot come from a lack of coins.
  setBalance(1000);
  EXPECT_FALSE(controller->TryPurchaseItem("Ring")) << "owned already";
  EXPECT_EQ(balance(), 1000);
}

TEST_F(Items, AdvertItemIsStoredBeforeItsCardShowsItOwnedAndOnlyAfterTheWholeAdvert) {
  auto item = add("Scarf", 250, true);
  controller->InitializeModel();
  // Coins never buy an advert item, and a coin purchase of it reports nothing.
  setBalance(1000);
  // 1000 coins would cover the price of 250, so it is the advert flag that makes this fail.
  EXPECT_FALSE(controller->TryPurchaseItem("Scarf"));
  EXPECT_EQ(balance(), 1000);

  auto* canvasObject = engine.createObject("Canvas");
  auto* card = engine.createObject("Card", canvasObject)->addComponent<game::ItemUI>();
  card->allItemsController = controller;
  card->itemModel = item;
  card->itemOwned = engine.createObject("Owned", &card->sceneObject());
  card->itemAvailableWithRV = engine.createObject("Advert", &card->sceneObject());
  // The card's fields are all set before its first frame, which then picks the object to show from
  // the item's state.
  frames(2);
  EXPECT_TRUE(card->itemAvailableWithRV->activeSelf());
  EXPECT_FALSE(card->itemOwned->activeSelf());

  card->Button_PurchaseItem();
  frames(2);
  // An assert, as the next line dereferences the advert.
  ASSERT_NE(game::TestAdvert::current(engine), nullptr);
  game::TestAdvert::current(engine)->close();
  // Half a second at 60 frames a second, so that a grant arriving late would be seen too.
  frames(30);
  EXPECT_FALSE(prefs.hasKey("Item_Scarf")) << "closed early: nothing granted";
  EXPECT_FALSE(item->DidPurchaseItem);

  // The second advert is left alone and ends by itself within the 30 frames, which grants the
  // item.
  card->Button_PurchaseItem();
  frames(30);
  EXPECT_EQ(prefs.getString("Item_Scarf"), "Purchased");
  EXPECT_FALSE(prefs.hasUnflushedChanges());
  EXPECT_TRUE(card->itemOwned->activeSelf());
  EXPECT_FALSE(card->itemAvailableWithRV->activeSelf());
  EXPECT_EQ(balance(), 1000);
}

TEST_F(Items, ACardShowsItsItemsPictureInEveryImageAndItsNameAndPrice) {
  auto item = add("Hat", 150);
  item->itemDisplayName = "A summer hat";
  item->itemUIImage = std::make_shared<platform::Sprite>();
  controller->InitializeModel();
  auto* card = engine.createObject("Card")->addComponent<game::ItemUI>();
  card->allItemsController = controller;
  card->itemModel = item;
  for (const char* name : {"Picture", "Thumbnail"}) {
    card->itemImages.emplace_back(
        engine.createObject(name, &card->sceneObject())->addComponent<platform::Image>());
  }
  card->itemNameTexts.emplace_back(
      engine.createObject("Name", &card->sceneObject())->addComponent<platform::Text>());
  card->itemPriceTexts.emplace_back(
      engine.createObject("Price", &card->sceneObject())->addComponent<platform::Text>());
  // Added after the two real images, so indexes 0 and 1 below still mean Picture and Thumbnail.
  card->itemImages.emplace_back();  // a missing image is passed over
  frames(2);
  EXPECT_EQ(card->itemImages[0]->sprite, item->itemUIImage);
  EXPECT_EQ(card->itemImages[1]->sprite, item->itemUIImage);
  EXPECT_EQ(card->itemNameTexts[0]->text, "A summer hat");
  EXPECT_EQ(card->itemPriceTexts[0]->text, "150");
}

TEST_F(Items, StoryStartsOnlyWhenEveryCardIsOwnedOrSkipped) {
  auto owned = add("A", 10);
  auto open = add("B", 10);
  controller->InitializeModel();
  // Marks the first item owned directly, without coins or a stored purchase; the second stays
  // open.
  owned->DidPurchaseItem = true;
  auto* canvasObject = engine.createObject("Canvas");
  auto* canvas = canvasObject->addComponent<game::MetaCanvas>();
  auto* message = engine.createObject("NoUnlock", canvasObject)->addComponent<platform::Text>();
  // Starts invisible, so the alpha measured later can come from nothing but the fade.
  message->setAlpha(0.0f);
  canvas->noUnlockText = message;
  std::vector<game::ItemUI*> cards;
  for (const auto& item : {owned, open}) {
    // The cards are made as children of the canvas object and never handed to the canvas, which
    // gathers them into itemuis by itself.
    auto* c = engine.createObject(item->itemId, canvasObject)->addComponent<game::ItemUI>();
    c->itemModel = item;
    cards.push_back(c);
  }
  frames(2);
  // The card for B is neither owned nor skipped, so the check fails and also starts the message's
  // fade.
  EXPECT_FALSE(canvas->CheckUnlockItem());
  frames(60);
  EXPECT_GT(message->alpha(), 0.3f) << "the message fades in";
  // Skipping is enough for B, which is still not owned.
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
  // Item keys left by an earlier run would be counted as owned and upset the sums below.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "prefs.db").string();
  {
    // The inner scope closes the parent's store before the first fork, so a child opens the file
    // afresh instead of inheriting an open one. The store opened at the end of each round goes the
    // same way.
    platform::Preferences p = platform::Preferences::openFile(path);
    p.setInt(game::CurrencyManager::CURRENCY_COUNT_KEY, 10000);
    ASSERT_TRUE(p.flush());
  }
  // Six purchases at 700 take 4200 of the 10000 coins, so no round fails for lack of money.
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::Engine engine{platform::EngineConfig{.consoleLog = false}};
      platform::Preferences p = platform::Preferences::openFile(path);
      engine.setService<platform::Preferences>(&p);
      // The fork copies the parent's static pointers, which may still name managers from earlier
      // tests; they are cleared before the child creates its own manager.
      game::CurrencyManager::Instance = nullptr;
      game::LoveStoryLevelPackManager::Instance = nullptr;
      engine.createObject("Currency")->addComponent<game::CurrencyManager>();
      auto controller = std::make_shared<game::AllItemsController>();
      auto item = std::make_shared<game::ItemModel>();
      item->itemId = "Item" + std::to_string(round);
      item->itemPrice = 700;
      controller->allItems.push_back(item);
      controller->InitializeModel();
      // The result is not checked here: the parent judges the purchase by what it finds on disk.
      controller->TryPurchaseItem(item->itemId);
      // SIGKILL cannot be caught and runs no destructors or exit handlers, so nothing is flushed
      // after the purchase itself. It also keeps the child from running on into the parent's
      // checks.
      raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Confirms that the child died from a signal and did not leave by a normal exit.
    ASSERT_TRUE(WIFSIGNALED(status));
    platform::Preferences p = platform::Preferences::openFile(path);
    int owned = 0;
    for (int k = 0; k <= round; ++k) owned += p.hasKey("Item_Item" + std::to_string(k)) ? 1 : 0;
    // Coins and items must agree: after round 2 with three items owned, 10000 - 2100 leaves 7900.
    EXPECT_EQ(p.getInt(game::CurrencyManager::CURRENCY_COUNT_KEY), 10000 - 700 * owned);
    // The sum above would also hold if a purchase were lost whole, with coins and item both
    // unchanged; this requires each one so far to have been kept.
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
  // Turns seconds into frames, 1.5 s into 90. Rounding matters because the float division can land
  // just under a whole number, and a plain cast would then drop a frame.
  auto secondsOf = [&](float s) { frames(static_cast<int>(std::lround(s / dt))); };
  toast->setActive(true);
  secondsOf(1.0f);
  // Hidden and shown again with no frame between, so the timer has to restart on activation and
  // cannot rely on seeing the toast inactive during a frame.
  toast->setActive(false);
  toast->setActive(true);
  // Now 2.5 s after the first showing but 1.5 s after the second; a timer that had not restarted
  // would have hidden the toast.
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
  // Alpha 0 makes the background invisible, and the shadow goes with it.
  page->setSprite(nullptr, {1, 1, 1, 0});
  EXPECT_FALSE(page->shadow->sceneObject().activeSelf());
  page->setSprite(nullptr, {0.2f, 0.3f, 0.4f, 1});
  EXPECT_TRUE(page->shadow->sceneObject().activeSelf());
  EXPECT_FLOAT_EQ(page->backgroundImage->color.z, 0.4f);
  auto* holder = engine.createObject("Holder");
  holder->addComponent<platform::RectTransform>();
  // The page copy and the RectTransform are in place before the holder component is added. No
  // frame runs before the checks, so the holder must find both as it is added.
  engine.instantiate(*pageObject, holder);
  auto* h = holder->addComponent<game::BookPageHolder>();
  EXPECT_NE(h->bookPage.get(), nullptr);
  EXPECT_NE(h->rectTransform.get(), nullptr);
}

}  // namespace

namespace {

// A story book built in code: an open page and a turning page, each holding a page view.
class StoryBook : public metatest::MetaFixture {
 protected:
  game::BookDefinition* book = nullptr;
  game::BookAutoFlip* flip = nullptr;
  platform::SceneObject* root = nullptr;
  // Counts onAutoFlipEnded calls, so a test can tell a flip that ended once from one that ended
  // twice or never.
  int ended = 0;

  // The BookPageHolder goes on last, as it looks up the page and the RectTransform itself.
  game::BookPageHolder* holder(const char* name) {
    auto* o = engine.createObject(name, root);
    o->addComponent<platform::RectTransform>();
    auto* pageObject = engine.createObject("Page", o);
    pageObject->addComponent<platform::RectTransform>();
    auto* page = pageObject->addComponent<game::BookPage>();
    page->backgroundImage = pageObject->addComponent<platform::Image>();
    page->image = engine.createObject("Picture", pageObject)->addComponent<platform::Image>();
    page->title = engine.createObject("Title", pageObject)->addComponent<platform::Text>();
    return o->addComponent<game::BookPageHolder>();
  }
  // The book with `pages` pictures (a null one where `missing` says) and `titles` titles.
  void build(int pages, int titles, int missing = -1, bool views = true) {
    root = engine.createObject("Book");
    // Kept inactive while it is put together, so the flip does not start with its book, views or
    // listener still unset.
    root->setActive(false);
    book = root->addComponent<game::BookDefinition>();
    for (int k = 0; k < pages; ++k) {
      book->bookPages.push_back(k == missing ? nullptr : std::make_shared<platform::Sprite>());
      // Titles stop at the page count; asking for fewer titles than pages gives a book whose lists
      // differ in length.
      if (k < titles) book->bookPageTitles.push_back("Chapter " + std::to_string(k + 1));
    }
    flip = root->addComponent<game::BookAutoFlip>();
    flip->book = book;
    if (views) {
      flip->openPage = holder("Open");
      flip->turningPage = holder("Turning");
    }
    flip->onAutoFlipEnded.addListener([this] { ++ended; });
    root->setActive(true);
  }
  // The turning page's horizontal scale, which shrinks as the leaf folds. It needs a book built
  // with views, as turningPage is dereferenced.
  float leafWidth() const { return flip->turningPage->rectTransform->transform().localScale().x; }
  int errors() {
    int n = 0;
    for (const auto& e : engine.logger().history())
      if (e.type == platform::LogType::Error) ++n;
    return n;
  }
};

TEST_F(StoryBook, TurnsFromTheCoverToTheChapterPageThenEnds) {
  build(3, 3);
  // Pages count from 0, so this is the third page, titled Chapter 3.
  flip->targetPage = 2;
  float narrowest = 1.0f;
  // Gives the flip up to 240 frames, four seconds, and stops as soon as it has ended.
  for (int i = 0; i < 60 * 4 && !ended; ++i) {
    frames(1);
    // Sampled just while the leaf is showing, so a scale left on the hidden page does not count.
    if (flip->turningPage->sceneObject().activeSelf()) narrowest = std::min(narrowest, leafWidth());
  }
  ASSERT_EQ(ended, 1);
  // The cover and the two pages before the chapter's own were turned, each folding onto the spine.
  EXPECT_EQ(flip->pagesTurned(), 3);
  EXPECT_LT(narrowest, 0.2f);
  EXPECT_FALSE(flip->turningPage->sceneObject().activeSelf());
  EXPECT_EQ(flip->openPage->bookPage->title->text, "Chapter 3");
  EXPECT_EQ(flip->openPage->bookPage->image->sprite, book->bookPages[2]);
  frames(120);
  EXPECT_EQ(ended, 1) << "the level is started once";
  EXPECT_EQ(errors(), 0);
}

TEST_F(StoryBook, TheLoadedStoryChapterChoosesThePage) {
  build(3, 3);
  // Switched off so the flip does not run during the 90 frames the chapter needs to load.
  root->setActive(false);
  auto* story = pack<game::LoveStoryLevelPackManager>("Story", 3);
  gm->levelIndex = 4;
  story->levelAt(1)->willInterceptCompletion();  // chapter 2 done: chapter 3 loads
  frames(90);
  ASSERT_NE(gm->level.get(), nullptr);
  ASSERT_EQ(gm->level->levelIndex, 3);
  // Chapters count from 1 and pages from 0, so level 3 gives page 2.
  EXPECT_EQ(flip->resolveTargetPage(), 2);
  flip->targetPage = 7;
  EXPECT_EQ(flip->resolveTargetPage(), 2) << "kept inside the book";
}

// Whatever is wrong with the book, it says so and the level starts all the same.
TEST_F(StoryBook, BadPageDataIsReportedAndTheFlipStillEnds) {
  struct Case {
    const char* what;
    // A missing of -1 leaves no picture out. Missing and target count from 0 while the logged
    // messages count from 1: target 5 is reported as page 6.
    int pages, titles, missing, target;
    bool views;
    const char* message;
  };
  const Case cases[] = {
      {"no pages", 0, 0, -1, 0, true, "has no pages"},
      {"fewer titles", 3, 1, -1, 2, true, "3 pages but 1 titles"},
      {"page without picture", 3, 3, 1, 2, true, "page 2 of the story book has no picture"},
      {"page past the end", 2, 2, -1, 5, true, "no page 6 (2 pages)"},
      {"no page views", 3, 3, -1, 1, false, "no page views"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one engine and one counter, so both are reset, or an earlier case's message
    // could satisfy this one.
    engine.logger().clearHistory();
    ended = 0;
    build(c.pages, c.titles, c.missing, c.views);
    flip->targetPage = c.target;
    frames(60 * 5);
    EXPECT_EQ(ended, 1);
    bool said = false;
    for (const auto& e : engine.logger().history())
      said = said || e.message.find(c.message) != std::string::npos;
    EXPECT_TRUE(said) << c.message;
    // Gone at once, before the next build overwrites root, so two books never run side by side.
    engine.destroyImmediately(root);
  }
  // Without a book at all.
  engine.logger().clearHistory();
  ended = 0;
  build(1, 1);
  // The build has already activated the book, so it is switched off around the change and the flip
  // meets the missing book on its next activation, before any frame has run.
  root->setActive(false);
  flip->book = nullptr;
  root->setActive(true);
  frames(5);
  EXPECT_EQ(ended, 1);
  // The missing book is reported once, not on each of the five frames.
  EXPECT_EQ(errors(), 1);
}

TEST_F(StoryBook, ABookScreenThatCannotTurnStartsTheLevelItself) {
  auto* screenObject = engine.createObject("Book screen");
  auto* screen = screenObject->addComponent<game::StoryBookUI>();
  frames(3);
  EXPECT_TRUE(
      engine.logger().contains("StoryBookUI: the story book has no page flip; starting the level"));
  // The test never touches inputEnabled, so its being off shows that the screen went on to start
  // the level.
  EXPECT_FALSE(screen->inputEnabled) << "the start handler ran";
}

}  // namespace
