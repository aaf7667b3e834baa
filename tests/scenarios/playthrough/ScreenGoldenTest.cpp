// What a player sees, rendered offscreen at a quarter of the reference size: the start screen,
// a gameplay frame with its markers, and the completion screen of level 1.

#include <memory>

#include "../GoldenScreenFixture.h"
#include "app/GameHost.h"
#include "autoplay/AutoplayBot.h"
#include "game/GameManager.h"
#include "game/UIComplete.h"
#include "ui/UIGameplay.h"
#include "ui/UIStart.h"

namespace {

class ScreenGolden : public scenario::GoldenScreenTest {
 protected:
  ScreenGolden() { dataPrefix = "screen_golden_data_"; }
  // Steps with the bot looking at every frame.
  template <class F>
  bool stepUntil(F&& condition, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      bot->beforeFrame();
      host->step();
    }
    return condition();
  }

  std::unique_ptr<game::AutoplayBot> bot;
};

TEST_F(ScreenGolden, StartScreenGameplayWithMarkersAndCompletion) {
  ASSERT_TRUE(host->engine().loadScene("Loader"));
  bot = std::make_unique<game::AutoplayBot>(host->engine());
  bot->levelsToPlay = 1;
  // Start screen, once its fade-in is over (the bot presses start only when asked to play).
  for (int i = 0; i < 400 && !(gm() && dynamic_cast<game::UIStart*>(gm()->ui.get())); ++i)
    host->step();
  ASSERT_TRUE(gm() && dynamic_cast<game::UIStart*>(gm()->ui.get())) << "no start screen";
  // The loading bar covers the start screen until it has filled and faded.
  for (int i = 0; i < 300 && !gm()->isLoadingFished; ++i) host->step();
  ASSERT_TRUE(gm()->isLoadingFished);
  settle(40);
  expectGolden("start_screen");

  ASSERT_TRUE(stepUntil([&] { return dynamic_cast<game::UIGameplay*>(gm()->ui.get()); }, 300))
      << "no gameplay screen";
  settle(40);
  expectGolden("gameplay_markers");

  ASSERT_TRUE(stepUntil([&] { return dynamic_cast<game::UIComplete*>(gm()->ui.get()); }, 2000))
      << "no completion screen";
  settle(90);
  expectGolden("completion_screen");
}

}  // namespace
