// The store, headless in the shipped game: opening it with every pack tab filled (its template
// instantiated, its opening steps and first frame), and going through all five tabs.

#include <benchmark/benchmark.h>

#include <memory>

#include "app/GameHost.h"
#include "game/CoupleDancingLevelPackManager.h"
#include "game/GameManager.h"
#include "game/LovePosesLevelPackManager.h"
#include "game/PoleDancingLevelPackManager.h"
#include "game/RegionalBridge.h"
#include "meta/UIStore.h"
#include "ui/UIStart.h"

namespace {

// Runs the loader until the start screen and a level exist, then fills the special packs through
// their managers. The host is returned by ownership, since the managers and the UI used by the
// benchmarks live only as long as it does.
std::unique_ptr<app::GameHost> gameWithFilledPacks() {
  app::HostConfig c;
  c.assetDir = MARIONETTE_SOURCE_DIR "/assets";
  c.consoleLog = false;
  c.mode = app::HostMode::Headless;
  auto host = std::make_unique<app::GameHost>(c);
  host->engine().loadScene("Loader");
  // Leaves as soon as the start UI is up; 600 frames is the upper bound, after which setup carries
  // on regardless.
  for (int i = 0; i < 600; ++i) {
    game::GameManager* gm = game::GameManager::Instance;
    if (gm && gm->level && dynamic_cast<game::UIStart*>(gm->ui.get())) break;
    host->step();
  }
  if (game::RegionalBridge::instance) game::RegionalBridge::instance->IsShowStoryAndLoveModel();
  // The casts give the list one element type, as the three managers are different classes with a
  // common base.
  for (game::SpecialLevelPackManager* m :
       {static_cast<game::SpecialLevelPackManager*>(game::LovePosesLevelPackManager::Instance),
        static_cast<game::SpecialLevelPackManager*>(game::PoleDancingLevelPackManager::Instance),
        static_cast<game::SpecialLevelPackManager*>(
            game::CoupleDancingLevelPackManager::Instance)}) {
    if (!m) continue;
    m->handleClaimReward();
    m->setCurrentRewardIndex(2);
    m->addExclamationMark();
  }
  for (int i = 0; i < 5; ++i) host->step();
  return host;
}

// Returns null when the UI that comes up is not a UIStore.
game::UIStore* openStore(game::LevelPackSelection tab) {
  auto* store = dynamic_cast<game::UIStore*>(game::GameManager::Instance->showStoreUi());
  if (store) store->setLevelPackSelection(tab);
  return store;
}

void closeStore(app::GameHost& host, game::UIStore* store) {
  if (store) host.engine().destroyImmediately(&store->sceneObject());
  // The store was destroyed at once, so the manager's reference is cleared before the next frame
  // runs.
  game::GameManager::Instance->ui = nullptr;
  host.step();
}

void BM_OpenStoreWithEveryTabFilled(benchmark::State& state) {
  auto host = gameWithFilledPacks();
  // One unmeasured open and close, so the one-time cost of dropping the level stays out of the
  // first iteration.
  closeStore(*host, openStore(game::LevelPackSelection::LovePoses));  // the level goes once
  for (auto _ : state) {
    game::UIStore* store = openStore(game::LevelPackSelection::LovePoses);
    host->step();
    if (!store || store->openedTab() != game::LevelPackSelection::LovePoses)
      state.SkipWithError("the store did not open on its tab");
    // Only opening and the first frame are timed; tearing the store down is not.
    state.PauseTiming();
    closeStore(*host, store);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenStoreWithEveryTabFilled)->Unit(benchmark::kMillisecond);

void BM_VisitAllFiveTabs(benchmark::State& state) {
  auto host = gameWithFilledPacks();
  game::UIStore* store = openStore(game::LevelPackSelection::LovePoses);
  host->step();
  for (auto _ : state) {
    // The store starts on LovePoses and each round ends on CoupleDancing, so the first tab, VIP,
    // is a real change every time. The figure covers five switches and a single frame.
    for (game::LevelPackSelection s :
         {game::LevelPackSelection::VIP, game::LevelPackSelection::PoleDancing,
          game::LevelPackSelection::LovePoses, game::LevelPackSelection::Challenges,
          game::LevelPackSelection::CoupleDancing}) {
      store->openTab(s);
    }
    host->step();
  }
}
BENCHMARK(BM_VisitAllFiveTabs)->Unit(benchmark::kMillisecond);

}  // namespace
