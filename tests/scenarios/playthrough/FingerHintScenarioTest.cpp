// The tutorial finger in the real game: a new player starts level 1 and leaves the figure alone;
// after the wait the hint button shows, a tap on it sends the finger from the guide point's
// circle towards where that guide point wants to go.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "app/GameHost.h"
#include "autoplay/AutoplayBot.h"
#include "game/FeatureFlags.h"
#include "game/GameManager.h"
#include "game/TransformUtils.h"
#include "guides/GuidePoint.h"
#include "guides/GuidePointSprite.h"
#include "guides/hints/FingerHintUI.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "ui/GuidePointHint.h"
#include "ui/UIGameplay.h"
#include "ui/UIStart.h"

namespace playthrough {
namespace {

namespace fs = std::filesystem;

// Brings a new player to the first level on a headless host and checks when the hint button and
// the finger appear and how the finger travels. The bot is used only to reach the gameplay screen;
// afterwards frames pass untouched except for one tap sent through the scripted input. From then
// on the test compares canvas distances between the finger, the circle and the projected target.
// The stages build on each other, each starting at the frame where the one before left the host.
class FingerHint : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path dataDir =
        fs::path(MARIONETTE_TEST_OUTPUT_DIR) /
        ("finger_hint_data_" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dataDir);
    app::HostConfig c;
    c.assetDir = MARIONETTE_SOURCE_DIR "/assets";
    c.dataDir = dataDir.string();
    c.consoleLog = false;
    c.mode = app::HostMode::Headless;
    host = std::make_unique<app::GameHost>(c);
    ASSERT_TRUE(host->engine().loadScene("Loader"));
  }
  void TearDown() override {
    // The log is printed only for a failed test, and before the reset, because the logger belongs
    // to the host's engine.
    if (HasFailure() && host) {
      for (const auto& e : host->engine().logger().history())
        std::cerr << "  log: " << e.message << "\n";
    }
    host.reset();
  }
  // Checks before each step and once more after the last, so a limit of 30 means up to 31 checks,
  // and a condition that already holds costs no frame.
  template <class F>
  bool stepUntil(F&& condition, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      host->step();
    }
    return condition();
  }
  game::GameManager* gm() const { return game::GameManager::Instance; }
  // Searches the level afresh on each call. Without a level the list stays empty and the answer is
  // false.
  bool anyGuidePointTouched() const {
    std::vector<game::GuidePoint*> points;
    if (gm() && gm()->level)
      game::TransformUtils::findAll<game::GuidePoint>(&gm()->level->transform(), points, 15, false);
    for (const game::GuidePoint* p : points) {
      if (p->isTouchDown) return true;
    }
    return false;
  }
  // A real tap through the input path, as a player would give it.
  void tap(platform::SceneObject& button) {
    auto* input = dynamic_cast<platform::ScriptedInputBackend*>(
        &host->engine().service<platform::InputSystem>()->backend());
    ASSERT_NE(input, nullptr);
    const glm::vec4 r = button.getComponent<platform::RectTransform>()->screenRect();
    // The rect holds x, y, width and height, so this is its centre: x 100 with width 80 gives 140.
    const glm::vec2 at(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
    input->press(at);
    // A frame runs between press and release so that the game sees the button held before it is
    // let go.
    host->step();
    input->release(at);
    host->step();
  }

  std::unique_ptr<app::GameHost> host;
};

TEST_F(FingerHint, ShowsOnLevelOneAfterTheWaitAndSlidesFromTheCircleToTheTarget) {
  ASSERT_TRUE(stepUntil([&] { return gm() && dynamic_cast<game::UIStart*>(gm()->ui.get()); }, 300))
      << "no start screen";
  ASSERT_EQ(gm()->levelIndex, 1);
  // The tutorial finger is an experiment the game runs on its first levels; this player is in it.
  ASSERT_NE(game::FeatureFlags::Instance, nullptr);
  // Set before the bot starts the level, so that the gameplay screen comes up with the flag
  // already on.
  game::FeatureFlags::Instance->showTutorialFingerOnFirstLevels = true;

  // The bot presses start; from the gameplay screen on, nobody touches anything.
  game::AutoplayBot bot(host->engine());
  ASSERT_TRUE(stepUntil(
      [&] {
        // Checked ahead of the bot's turn, so the bot never acts on the gameplay screen, where it
        // could touch the figure and spoil the wait.
        if (gm() && dynamic_cast<game::UIGameplay*>(gm()->ui.get())) return true;
        bot.beforeFrame();
        return false;
      },
      300))
      << "no gameplay screen";
  platform::SceneObject& screen = gm()->ui->sceneObject();
  auto* finger = game::TransformUtils::find<game::FingerHintUI>(&screen.transform(), 5, false);
  ASSERT_NE(finger, nullptr) << "the gameplay screen carries no finger hint";
  platform::Button* hintButton = finger->fingerHintButton.get();
  platform::Image* fingerImage = finger->fingerImage.get();
  ASSERT_NE(hintButton, nullptr);
  ASSERT_NE(fingerImage, nullptr);

  // Converts the delay to frames at 60 per second. For a delay of 5 s that is 300: the button must
  // still be hidden after 270 frames and then has up to 120 more to appear.
  const int wait = static_cast<int>(game::FingerHintUI::BUTTON_DELAY * 60.0f);
  for (int i = 0; i < wait - 30; ++i) host->step();
  EXPECT_FALSE(hintButton->sceneObject().activeInHierarchy()) << "the button shows before the wait";
  EXPECT_FALSE(fingerImage->enabled());
  ASSERT_TRUE(stepUntil([&] { return hintButton->sceneObject().activeInHierarchy(); }, 120))
      << "no hint button after the wait";
  // Confirms that the button came from an idle wait, with no guide point held.
  ASSERT_FALSE(anyGuidePointTouched());
  for (int i = 0; i < 40; ++i) host->step();  // let the button fade in
  tap(hintButton->sceneObject());
  EXPECT_FALSE(hintButton->sceneObject().activeInHierarchy()) << "the button stays after its tap";

  // The finger follows the first circle the HUD made for the level's guide points.
  ASSERT_TRUE(stepUntil([&] { return fingerImage->enabled(); }, 30)) << "no finger after the tap";
  std::vector<game::GuidePointHint*> circles;
  game::TransformUtils::findAll<game::GuidePointHint>(&screen.transform(), circles, 5, false);
  ASSERT_FALSE(circles.empty());
  game::GuidePointHint* circle = circles.front();
  ASSERT_TRUE(circle->guidePoint);
  const std::optional<glm::vec3> targetWorld = circle->guidePoint->hintTarget();
  ASSERT_TRUE(targetWorld.has_value());
  // The target is a world position while the circle and finger are placed on the canvas, so it is
  // projected to make the distances comparable. It is computed once, and all later distances refer
  // to this point.
  const glm::vec2 target = platform::worldToCanvasPosition(
      *platform::Camera::main(host->engine()), platform::Canvas::nearest(screen)->rectTransform(),
      *targetWorld);
  const glm::vec2 circleAt =
      circle->sceneObject().getComponent<platform::RectTransform>()->anchoredPosition();
  // With the circle almost on the target, the relative limits below would shrink to nearly nothing
  // and prove little.
  ASSERT_GT(glm::distance(circleAt, target), 50.0f)
      << "nothing to show: the guide point is on its target";

  platform::RectTransform& fingerRect = fingerImage->rectTransform();
  const float startDistance = glm::distance(fingerRect.anchoredPosition(), target);
  // The finger may already have moved a little by the frame it is noticed. With 200 units between
  // circle and target, it may be up to 60 from the circle.
  EXPECT_LT(glm::distance(fingerRect.anchoredPosition(), circleAt),
            0.3f * glm::distance(circleAt, target))
      << "the finger does not start at the circle";
  float last = startDistance;
  for (int i = 0; i < 55; ++i) {
    host->step();
    const float d = glm::distance(fingerRect.anchoredPosition(), target);
    // Each frame is compared with the one before, with half a unit of slack, so a jump back during
    // the slide fails at the frame where it happens.
    EXPECT_LE(d, last + 0.5f) << "the finger moves away from the target at frame " << i;
    last = d;
  }
  EXPECT_TRUE(fingerImage->enabled());
  // For a start 200 units away, the finger must end less than 25 from the target.
  EXPECT_LT(last, 0.1f * startDistance + 5.0f) << "the slide does not reach the target";
  EXPECT_FALSE(anyGuidePointTouched());

  // Unsolved, the guide point gets the slide again from its circle.
  ASSERT_TRUE(stepUntil(
      [&] { return glm::distance(fingerRect.anchoredPosition(), target) > 0.5f * startDistance; },
      30))
      << "the slide does not repeat";
  // The distance has grown back past half of its starting value, which a slide towards the target
  // can't cause, so a new slide has begun, and the finger must be visible for it.
  EXPECT_TRUE(fingerImage->enabled());
}

}  // namespace
}  // namespace playthrough
