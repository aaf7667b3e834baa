// The bridge's and the advert layer's screens as a player sees them, rendered offscreen at half
// the reference phone size: the exit panel that the back key opens on the start screen, the
// bridge's settings panel, the internet-required screen and the production debug console.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/GameHost.h"
#include "debug/ProductionDebugConsoleUI.h"
#include "game/GameManager.h"
#include "game/InternetRequiredUI.h"
#include "game/TransformUtils.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/render/ImageCompare.h"
#include "platform/render/RenderSystem.h"
#include "services/BridgePanels.h"
#include "services/TarnManager.h"
#include "ui/UIStart.h"

namespace fs = std::filesystem;
using namespace game;

namespace {

class ServiceScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = fs::path(MARIONETTE_TEST_OUTPUT_DIR) / "service_screens_data";
    fs::remove_all(dataDir);
    app::HostConfig c;
    c.assetDir = MARIONETTE_SOURCE_DIR "/assets";
    c.dataDir = dataDir.string();
    c.consoleLog = false;
    c.mode = app::HostMode::Offscreen;
    c.surfaceWidth = 540;
    c.surfaceHeight = 960;
    c.presentFrames = false;
    try {
      host = std::make_unique<app::GameHost>(c);
    } catch (const std::exception& e) {
      GTEST_SKIP() << "no offscreen GL context: " << e.what();
    }
  }
  void settle(int frames) {
    for (int i = 0; i < frames; ++i) host->step();
  }
  void expectGolden(const char* name) {
    const platform::ImageData shot = host->render()->readScreen(4);
    const auto r = platform::compareWithGolden(
        shot, std::string(MARIONETTE_SOURCE_DIR) + "/tests/fixtures/screens/" + name + ".png",
        MARIONETTE_TEST_OUTPUT_DIR, name, {.channelTolerance = 16, .allowedBadPixels = 200});
    EXPECT_TRUE(r.matches) << name << ": " << r.message;
  }
  GameManager* gm() const { return GameManager::Instance; }

  fs::path dataDir;
  std::unique_ptr<app::GameHost> host;
};

TEST_F(ServiceScreens, ExitPanelInternetScreenAndDebugConsole) {
  ASSERT_TRUE(host->engine().loadScene("Loader"));
  for (int i = 0;
       i < 900 && !(gm() && gm()->isLoadingFished && dynamic_cast<UIStart*>(gm()->ui.get())); ++i)
    host->step();
  ASSERT_TRUE(gm() && dynamic_cast<UIStart*>(gm()->ui.get())) << "no start screen";
  settle(40);
  static_cast<platform::ScriptedInputBackend&>(host->input().backend())
      .pressKey(platform::KeyCode::Escape);
  settle(10);
  ASSERT_TRUE(TarnManager::instance->exitPanel->activeSelf());
  expectGolden("exit_panel");
  TarnManager::instance->exitPanel->getComponent<ExitView>()->OnAgain();
  TarnManager::instance->ShowSettingPanel();
  settle(10);
  expectGolden("bridge_settings");
  TarnManager::instance->HideSettingPanel();

  InternetRequiredUI::isInternetReachable = [] { return false; };
  ASSERT_NE(gm()->showInternetRequiredUI(), nullptr);
  settle(60);
  expectGolden("internet_required");
  TransformUtils::findInScene<InternetRequiredUI>(host->engine(), 3, false)->hideAndDestroy();
  InternetRequiredUI::isInternetReachable = [] { return true; };
  settle(40);

  gm()->showProductionDebugConsole();
  settle(60);
  auto* console = TransformUtils::findInScene<ProductionDebugConsoleUI>(host->engine(), 1, false);
  ASSERT_NE(console, nullptr);
  console->versionText->text = "v0.0.0";  // a golden must not change with each release
  settle(2);
  expectGolden("debug_console");
}

}  // namespace
