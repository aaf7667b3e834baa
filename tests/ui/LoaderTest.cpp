// The start-up loader: logo zoom, SDK initialisation, and the game scene about 0.6 s after the
// loader's first frame; the loader itself survives the change.

#include <gtest/gtest.h>

#include "game/TransformUtils.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/tween/TweenManager.h"
#include "ui/CorvaneLoader.h"

namespace uitest {

TEST(Loader, LoadsTheGameSceneAboutSixTenthsOfASecondAfterItsFirstFrame) {
  platform::Engine engine{platform::EngineConfig{.consoleLog = false}};
  platform::TweenManager tweens{engine};
  platform::AssetDatabase db(engine, MARIONETTE_SOURCE_DIR "/assets");
  ASSERT_TRUE(engine.loadScene("Loader"));
  auto* loader = game::TransformUtils::findInScene<game::CorvaneLoader>(engine, 1, false);
  ASSERT_NE(loader, nullptr);
  ASSERT_TRUE(loader->loadingBar);
  int frame = 0;
  while (frame < 120 && !engine.logger().contains("Loading scene Game")) {
    engine.step();
    ++frame;
  }
  // 0.5 s of zoom and 0.1 s of pause at 60 frames a second, give or take the frame each wait ends
  // on.
  EXPECT_GE(frame, 36);
  EXPECT_LE(frame, 40);
  platform::Ref<game::CorvaneLoader> alive(loader);
  engine.step();
  EXPECT_TRUE(alive);
}

}  // namespace uitest
