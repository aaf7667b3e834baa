// The production debug console, the advert-lock overlay and the keyboard text console.

#include <cmath>

#include "ServicesFixture.h"
#include "debug/DebugConsole.h"
#include "debug/ProductionDebugConsoleUI.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/CorvaneAdManager.h"

using namespace platform;
using namespace game;

namespace servicestest {
namespace {

// Adds feature flags, a currency manager and a fully wired but closed console to the shared
// services. Tests call open() themselves, so they can change flags first and control how long the
// console has been visible.
class DebugTools : public ServicesFixture {
 protected:
  FeatureFlags* flags = nullptr;
  ProductionDebugConsoleUI* console = nullptr;

  // The order matters: the base set-up and install() come before the objects that use the
  // services. The console root stays inactive until its labels are assigned, so enabling finds all
  // of them in place.
  void SetUp() override {
    ServicesFixture::SetUp();
    install();
    flags = makeFlags();
    engine.createObject("Currency")->addComponent<CurrencyManager>();
    SceneObject* root = engine.createObject("Console");
    root->setActive(false);
    root->addComponent<Canvas>();
    console = root->addComponent<ProductionDebugConsoleUI>();
    for (size_t i = 0; i < ProductionDebugConsoleUI::ROWS.size(); ++i) {
      console->labelOf(i) =
          engine.createObject(ProductionDebugConsoleUI::ROWS[i].field, root)->addComponent<Text>();
    }
    console->versionText = engine.createObject("Version", root)->addComponent<Text>();
    console->levelCompatibilityVersionText =
        engine.createObject("Compat", root)->addComponent<Text>();
  }
  // Steps one frame after activating, so the texts are checked after the console has had an
  // update.
  void open() {
    console->sceneObject().setActive(true);
    frames(1);
  }
};

TEST_F(DebugTools, EveryRowFlipsItsOwnFlagAfterTheFirstSecond) {
  flags->compatibilityVersion = 2;
  open();
  EXPECT_EQ(console->versionText->text,
            std::string("v") + ProductionDebugConsoleUI::applicationVersion());
  EXPECT_EQ(console->levelCompatibilityVersionText->text, "Compatibility Version: 2");
  // Toggles are ignored for the first second after opening. At 0.9 s the whole round of calls must
  // have no effect; the next 0.1 s crosses the limit and the same calls work.
  seconds(0.9f);
  for (size_t i = 0; i < ProductionDebugConsoleUI::ROWS.size(); ++i) console->toggle(i);
  EXPECT_FALSE(flags->abUnlocks);  // too early: nothing changed
  seconds(0.1f);
  for (size_t i = 0; i < ProductionDebugConsoleUI::ROWS.size(); ++i) {
    const auto& row = ProductionDebugConsoleUI::ROWS[i];
    SCOPED_TRACE(row.field);
    // A row holds a pointer to its flag member, so flags->*row.flag reads whichever flag that row
    // controls.
    const bool before = flags->*row.flag;
    // Every other flag keeps its value.
    std::vector<bool> others;
    for (const auto& r : ProductionDebugConsoleUI::ROWS) others.push_back(flags->*r.flag);
    console->toggle(i);
    EXPECT_NE(flags->*row.flag, before);
    // Two rows bound to the same flag would show up here, because flipping one would change the
    // value seen through the other.
    for (size_t j = 0; j < others.size(); ++j) {
      if (j != i) {
        EXPECT_EQ(flags->*ProductionDebugConsoleUI::ROWS[j].flag, others[j]);
      }
    }
    EXPECT_EQ(console->labelOf(i)->text,
              std::string(row.label) + (flags->*row.flag ? "ON" : "OFF"));
  }
  // Saved at once: a fresh read of the store sees the flipped persisted flags.
  flags->wifiRequired = false;
  // The line above changes the field in memory only, so the true expected next has to come from
  // the store, written there by the toggle.
  flags->loadState();
  EXPECT_TRUE(flags->wifiRequired);
}

TEST_F(DebugTools, ToggleOperationsAreBoundByTheirNames) {
  open();
  // Waits out the first second, in which a toggle would be ignored.
  seconds(1.0f);
  const bool before = flags->squidEarly;
  const OperationInfo* op =
      TypeRegistry::global().findOperation("ProductionDebugConsoleUI", "toggleABSquidEarlyText");
  ASSERT_NE(op, nullptr);
  // Calls through the registry with the component and an empty argument list, the way a binding by
  // name does. The two strings looked up above must match the registered names; a rename on one
  // side makes the lookup return null.
  op->call(*console, {});
  EXPECT_NE(flags->squidEarly, before);
}

TEST_F(DebugTools, TestCoinsComeEvenInTheFirstSecond) {
  open();
  // No wait beforehand: unlike the toggles, this button works right after opening. The amount must
  // reach both the live count and the stored one, and the literal 300 below also pins TEST_COINS.
  console->clickAddCoinsText();
  EXPECT_EQ(CurrencyManager::Instance->count, ProductionDebugConsoleUI::TEST_COINS);
  EXPECT_EQ(prefs.getInt(CurrencyManager::CURRENCY_COUNT_KEY), 300);
}

TEST_F(DebugTools, OverlayFollowsTheNewestLockAndShrinksFromTheRight) {
  SceneObject* overlayRoot = engine.createObject("AdStats");
  overlayRoot->setActive(false);
  auto* overlay = overlayRoot->addComponent<AdManagerDebugUI>();
  // The fill stretches over its 400-wide track.
  SceneObject* track = engine.createObject("Track", overlayRoot);
  ensureRectTransform(*track).setSizeDelta({400, 40});
  SceneObject* bar = engine.createObject("Fill", track);
  RectTransform& fill = ensureRectTransform(*bar);
  // Anchors spanning the parent with a zero size delta make the fill as wide as its track, so
  // moving its right edge in by 200 leaves 200 of the 400.
  fill.setAnchors({0, 0}, {1, 1});
  fill.setSizeDelta({0, 0});
  overlay->fg = &fill;
  open();
  seconds(1.0f);
  // Acts as a switch: this call shows the overlay, which starts out inactive, and the second one
  // at the end hides it.
  console->showAdStats();
  EXPECT_TRUE(overlayRoot->activeSelf());
  frames(1);
  EXPECT_EQ(overlay->barWidth, 400.0f);
  // The track width is measured even without a lock, but the fill stays hidden until one exists.
  EXPECT_FALSE(bar->activeSelf());
  // Locks started at 10 s and 12 s of game time, 6 s long.
  seconds(10.0f - float(engine.time().time));
  SceneObject* holder = engine.createObject("Locks");
  holder->addComponent<AdLock>()->life = 6.0f;
  seconds(2.0f);
  holder->addComponent<AdLock>()->life = 6.0f;
  seconds(3.0f);
  ASSERT_TRUE(overlay->adLock);
  // At 15 s the newer lock has run 3 of its 6 seconds, a fraction of 0.5. The older one would give
  // 5/6, so following the wrong lock fails here.
  EXPECT_NEAR(overlay->adLock->startTimestamp, 12.0f, 0.05f);
  EXPECT_TRUE(bar->activeSelf());
  EXPECT_NEAR(overlay->elapsedFraction(), 0.5f, 0.02f);
  // Half of 400 is used up, so the right edge moves in by 200. The tolerance of 8 is the 0.02
  // allowed for the fraction times the width.
  EXPECT_NEAR(fill.offsetMax().x, -200.0f, 8.0f);
  EXPECT_NEAR(fill.rect().width, 200.0f, 8.0f);
  // A lock without a life reads as used up, never as NaN.
  overlay->adLock->life = 0.0f;
  // Dividing by a life of zero has to be avoided; the result is a full 1 instead.
  EXPECT_EQ(overlay->elapsedFraction(), 1.0f);
  console->showAdStats();
  EXPECT_FALSE(overlayRoot->activeSelf());
}

TEST_F(DebugTools, BackKeyClosesTheConsole) {
  open();
  // The return value reports the key as handled, and hiding must begin within the call, as no
  // frame is stepped.
  EXPECT_TRUE(console->handleBackKey());
  EXPECT_TRUE(console->isHiding());
}

// Each white-space character splits on its own, so n of them give n + 1 words: the two spaces in
// "a  b" leave an empty word between, and a line without characters is one empty word.
TEST(DebugConsoleEventTest, SplitsAtWhiteSpaceKeepingEmptyWords) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"", {""}},
      {"level 12", {"level", "12"}},
      {"a  b", {"a", "", "b"}},
      {" lead", {"", "lead"}},
      {"tab\tsplit", {"tab", "split"}},
  };
  for (const auto& [line, words] : cases)
    EXPECT_EQ(DebugConsoleEvent::fromLine(line).words, words) << line;
}

TEST_F(DebugTools, TextConsoleAnnouncesRemembersAndRecalls) {
  SceneObject* o = engine.createObject("TextConsole");
  auto* field = o->addComponent<InputField>();
  // Shares its object with the input field, which the console reads, clears and refills.
  auto* text = o->addComponent<DebugConsole>();
  std::vector<DebugConsoleEvent> heard;
  const int id = text->addListener([&](const DebugConsoleEvent& e) { heard.push_back(e); });
  frames(1);
  field->setText("give coins 5");
  // Return takes effect in the next frame, which announces the line to listeners, stores it under
  // the last-command key and clears the field.
  keys->pressKey(KeyCode::Return);
  frames(1);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].words, (std::vector<std::string>{"give", "coins", "5"}));
  EXPECT_EQ(prefs.getString(DebugConsole::LAST_DEBUG_COMMAND_KEY), "give coins 5");
  EXPECT_EQ(field->text(), "");
  keys->pressKey(KeyCode::UpArrow);
  frames(1);
  EXPECT_EQ(field->text(), "give coins 5");
  // An empty line is still announced (one empty word) and stored.
  field->setText("");
  text->submit();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].words, (std::vector<std::string>{""}));
  // The fallback "x" would come back if the key were absent, so this tells a stored line without
  // text from no entry.
  EXPECT_EQ(prefs.getString(DebugConsole::LAST_DEBUG_COMMAND_KEY, "x"), "");
  text->removeListener(id);
  // Submitting after the removal must leave the count of heard events at two.
  text->submit();
  EXPECT_EQ(heard.size(), 2u);
  keys->pressKey(KeyCode::Tab);
  frames(1);
  EXPECT_EQ(text->debugBreaks(), 1);
}

}  // namespace
}  // namespace servicestest
