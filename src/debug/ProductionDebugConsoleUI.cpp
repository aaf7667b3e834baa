/*
 * Drives the debug console from one table: the row index ties a label, an operation name, a flag
 * member and a caption together. A tap runs a registered operation, which flips the bool in the
 * shared FeatureFlags instance, rewrites the labels and saves. The second component looks for
 * AdLock objects at a fixed interval, keeps the one that started last, and shrinks a bar in update
 * by the part of its life that has passed. The two meet in showAdStats, which switches the
 * overlay's scene object on and off.
 */
#include "debug/ProductionDebugConsoleUI.h"

#include <algorithm>

#include "game/CurrencyManager.h"
#include "game/TransformUtils.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/CorvaneAdManager.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::ProductionDebugConsoleUI)
MARIONETTE_REGISTER_COMPONENT(game::AdManagerDebugUI)

using F = FeatureFlags;

// The order must match the list in labelOf, because both are read with the same index. The field
// and toggle strings are the names under which labels and operations are registered, so data that
// uses an old spelling stops matching when one is changed.
const std::array<ProductionDebugConsoleUI::Row, 23> ProductionDebugConsoleUI::ROWS{{
    {"abUnlocksText", "toggleABUnlocksText", &F::abUnlocks, "AB: Unlocks: "},
    {"abMetaAndCurrencyText", "toggleABMetaAndCurrencyText", &F::abMetaAndCurrency,
     "AB: META & Currency: "},
    {"abLevelOrderText", "toggleABLevelOrderText", &F::abLevelOrder, "AB: Level Order: "},
    {"abThickerCirclesText", "toggleABCircleThickness", &F::useThickerCircleHints,
     "AB: Thicker Circles: "},
    {"abEasierGameText", "toggleABEasierGameText", &F::easierGame, "AB: Easier Game: "},
    {"indicatorsFollowLimbsText", "toggleIndicatorsFollowLimbsText",
     &F::snapControlPointBackToBoneOnTouchUp, "Indicators Follow Limbs: "},
    {"simplerCircleGradientText", "toggleSimplerCircleGradientText",
     &F::useFlatColorGreenCircleHints, "Simpler Circle Gradient: "},
    {"extraHapticsText", "toggleExtraHapticsText", &F::extraHaptics, "Extra haptics: "},
    {"wifiRequiredText", "toggleABWifiRequiredText", &F::wifiRequired, "Wifi Required: "},
    {"adBeforeWinText", "toggleABAdBeforeWinText", &F::adBeforeWin, "Ad Before Win: "},
    {"abCurrencyMultiplierText", "toggleABCurrenctMultiplierText", &F::currencyMultiplier,
     "AB Currency Multiplier: "},
    {"abStoryEarlierText", "toggleABStoryEarlierText", &F::storyEarlier, "AB Story Earlier: "},
    {"abDynamicDifficultyText", "toggleABDynamicDifficultyText", &F::dynamicDifficulty,
     "AB Dynamic Difficulty: "},
    {"abReplayButtonText", "toggleABReplayButtonEarlierText", &F::showReplayButton,
     "AB Show Replay Button: "},
    {"noAdAfterStoryLevelText", "toggleABnoAdAfterStoryLevelText", &F::noAdAfterStoryLevel,
     "AB No Ad After Story Level: "},
    {"delay30AfterRVText", "toggleABdelay30AfterRVText", &F::delay30AfterRV,
     "AB Delay 30s After RV: "},
    {"showGemButtonText", "toggleABshowGemButtonText", &F::showGemButton,
     "AB Show Story Gem Button: "},
    {"storyVeryEarlyText", "toggleABStoryVeryEarlyTextText", &F::storyVeryEarly,
     "AB Story Very Early: "},
    {"adAfterFailText", "toggleABAdAfterFailTextText", &F::adAfterFail, "AB Ad After Fails: "},
    {"adAfterUnlockText", "toggleABAdAfterUnlockText", &F::adAfterUnlock, "AB Ad After Unlock: "},
    {"dynamicCutSceneSkipText", "toggleABDynamicCutSceneSkipText", &F::dynamicCutSceneSkip,
     "AB Dynamic Skip: "},
    {"lessNoisyStoreText", "toggleABLessNoisyStoreText", &F::lessNoisyStore,
     "AB Less Noisy Store: "},
    {"squidEarlyText", "toggleABSquidEarlyText", &F::squidEarly, "AB Squid Early: "},
}};

const char* ProductionDebugConsoleUI::applicationVersion() { return MARIONETTE_APP_VERSION; }

// Does no range check: callers keep index below ROWS.size(). Index 3, for example, pairs
// abThickerCirclesText with the flag useThickerCircleHints.
platform::Ref<platform::Text>& ProductionDebugConsoleUI::labelOf(size_t index) {
  platform::Ref<platform::Text>* labels[] = {&abUnlocksText,
                                             &abMetaAndCurrencyText,
                                             &abLevelOrderText,
                                             &abThickerCirclesText,
                                             &abEasierGameText,
                                             &indicatorsFollowLimbsText,
                                             &simplerCircleGradientText,
                                             &extraHapticsText,
                                             &wifiRequiredText,
                                             &adBeforeWinText,
                                             &abCurrencyMultiplierText,
                                             &abStoryEarlierText,
                                             &abDynamicDifficultyText,
                                             &abReplayButtonText,
                                             &noAdAfterStoryLevelText,
                                             &delay30AfterRVText,
                                             &showGemButtonText,
                                             &storyVeryEarlyText,
                                             &adAfterFailText,
                                             &adAfterUnlockText,
                                             &dynamicCutSceneSkipText,
                                             &lessNoisyStoreText,
                                             &squidEarlyText};
  // Stops the build when a row is added to one list and not the other. It compares sizes, so two
  // swapped entries still compile and show a flag's state on the wrong label.
  static_assert(std::size(labels) == ROWS.size());
  return *labels[index];
}

void ProductionDebugConsoleUI::start() {
  // validate measures from this moment, so it is set before anything else.
  startTimestamp = float(engine().time().time);
  refreshText();
  if (platform::Text* t = versionText.get()) t->text = std::string("v") + applicationVersion();
  if (platform::Text* t = levelCompatibilityVersionText.get()) {
    const int version = FeatureFlags::Instance ? FeatureFlags::Instance->compatibilityVersion : 0;
    t->text = "Compatibility Version: " + std::to_string(version);
  }
  startScreen();
}

// With a start at 12.0, a call at 12.6 gives 0.6 and is refused, while one at 13.0 gives exactly
// 1.0 and passes.
bool ProductionDebugConsoleUI::validate() const {
  return float(engine().time().time) - startTimestamp >= START_GUARD;
}

// Rewrites every row, not just the changed one. Labels that are not set are skipped, and without a
// FeatureFlags instance the rows read "OFF".
void ProductionDebugConsoleUI::refreshText() {
  FeatureFlags* flags = FeatureFlags::Instance;
  for (size_t i = 0; i < ROWS.size(); ++i) {
    platform::Text* t = labelOf(i).get();
    if (!t) continue;
    // The null test has to come first, since the member pointer is applied to flags itself.
    const bool on = flags && flags->*ROWS[i].flag;
    t->text = std::string(ROWS[i].label) + (on ? "ON" : "OFF");
  }
}

void ProductionDebugConsoleUI::toggle(size_t index) {
  FeatureFlags* flags = FeatureFlags::Instance;
  if (!validate() || !flags || index >= ROWS.size()) return;
  // A reference into the shared instance, so the negation below changes the flag that the rest of
  // the game reads.
  bool& value = flags->*ROWS[index].flag;
  value = !value;
  refreshText();
  // Has to precede the flush, which can make durable only what has already been written.
  flags->saveState();
  // The switch is a tester's deliberate choice: make it durable at once.
  if (auto* p = engine().service<platform::Preferences>()) p->flush();
}

void ProductionDebugConsoleUI::clickAddCoinsText() {
  if (CurrencyManager* c = CurrencyManager::Instance) c->addCurrency(TEST_COINS);
}

void ProductionDebugConsoleUI::showAdStats() {
  if (!validate()) return;
  if (auto* overlay = TransformUtils::findInScene<AdManagerDebugUI>(engine(), 2, true)) {
    platform::SceneObject& o = overlay->sceneObject();
    // Inverts the object's own flag, so a second call undoes the first. The search above must
    // therefore be able to find an overlay that is switched off.
    o.setActive(!o.activeSelf());
  }
}

bool ProductionDebugConsoleUI::handleBackKey() {
  // While the screen is already closing the key is left to another handler, and the closing is not
  // started twice.
  if (isHiding()) return false;
  hideAndDestroy();
  return true;
}

void ProductionDebugConsoleUI::visitFields(platform::FieldVisitor& v) {
  UIManager::visitFields(v);
  // Visits each label under its ROWS name, so a new row needs no extra line here.
  for (size_t i = 0; i < ROWS.size(); ++i) v(ROWS[i].field, labelOf(i));
  v("versionText", versionText);
  v("levelCompatibilityVersionText", levelCompatibilityVersionText);
}

void ProductionDebugConsoleUI::registerOperations(
    platform::OperationBuilder<ProductionDebugConsoleUI>& b) {
  for (size_t i = 0; i < ROWS.size(); ++i) {
    // The index is captured by value, so each operation keeps its own row. A reference would refer
    // to the loop variable after its end.
    b.addRaw(ROWS[i].toggle, platform::ArgKind::None,
             [i](ProductionDebugConsoleUI& c, const platform::OpArg&) { c.toggle(i); });
  }
  b.add("clickAddCoinsText", &ProductionDebugConsoleUI::clickAddCoinsText);
  b.add("showAdStats", &ProductionDebugConsoleUI::showAdStats);
  b.add("refreshText", &ProductionDebugConsoleUI::refreshText);
}

// ---- AdManagerDebugUI ----

void AdManagerDebugUI::start() {
  // Hidden until the first pass of doMonitor decides whether there is something to show.
  if (fg) fg->sceneObject().setActive(false);
  startSequence(doMonitor());
  // The full width is read while the bar is still untouched: update moves it only once doMonitor
  // has found a lock. Measured later, it could be the width of a bar that has already shrunk.
  if (fg) barWidth = fg->rect().width;
  startScreen();
}

// Waits before it looks, so the first scan comes one interval after start. Each pass collects the
// locks afresh, which picks up new ones and drops those that are gone.
platform::Sequence AdManagerDebugUI::doMonitor() {
  for (;;) {
    co_await platform::seconds(MONITOR_INTERVAL);
    std::vector<AdLock*> locks;
    for (platform::SceneObject* root : engine().rootObjects())
      TransformUtils::findAll<AdLock>(&root->transform(), locks, 10, false);
    AdLock* newest = nullptr;
    for (AdLock* l : locks) {
      // The strict comparison keeps the first one found on a tie: starts of 5, 9 and 9 select the
      // second lock.
      if (!newest || l->startTimestamp > newest->startTimestamp) newest = l;
    }
    // Also stores null when no lock was found, which makes update leave the bar alone.
    adLock = newest;
    CorvaneAdManager* ads = CorvaneAdManager::Instance;
    const bool show = newest || (ads && ads->isGameJustStarted());
    if (fg) fg->sceneObject().setActive(show);
  }
}

float AdManagerDebugUI::elapsedFraction() const {
  const AdLock* l = adLock.get();
  if (!l) return 0.0f;
  CorvaneAdManager* ads = CorvaneAdManager::Instance;
  // Tested before the lock's age, so the bar stays full during this phase however old the lock is.
  if (ads && ads->isGameJustStarted()) return 0.0f;
  // A lock without a life is used up at once (and must not divide by zero).
  if (l->life <= 0.0f) return 1.0f;
  // A lock with a life of 20 that started at 100 gives 0.25 at time 105. The clamp holds the
  // result at 1 once the life is over.
  const float t = (float(engine().time().time) - l->startTimestamp) / l->life;
  return std::clamp(t, 0.0f, 1.0f);
}

void AdManagerDebugUI::update() {
  if (!adLock || !fg) return;
  const platform::vec2 offset = fg->offsetMax();
  // Moves the right edge inwards and keeps the vertical offset: a width of 400 with a fraction of
  // 0.25 gives x = -100.
  fg->setOffsetMax({-(elapsedFraction() * barWidth), offset.y});
}

void AdManagerDebugUI::visitFields(platform::FieldVisitor& v) {
  UIManager::visitFields(v);
  v("fg", fg);
  v("barWidth", barWidth);
  v("text", text);
}

}  // namespace game
