// The bridge's and the advert layer's screens as a player sees them, rendered offscreen at half
// the reference phone size: the exit panel that the back key opens on the start screen, the
// bridge's settings panel, the internet-required screen and the production debug console.

#include <memory>

#include "../GoldenScreenFixture.h"
#include "app/GameHost.h"
#include "debug/ProductionDebugConsoleUI.h"
#include "game/GameManager.h"
#include "game/InternetRequiredUI.h"
#include "game/TransformUtils.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputBackend.h"
#include "services/BridgePanels.h"
#include "services/TarnManager.h"
#include "ui/UIStart.h"

using namespace game;

namespace {

class ServiceScreens : public scenario::GoldenScreenTest {
 protected:
  ServiceScreens() {
    dataPrefix = "service_screens_data_";
    surfaceWidth = 540;
    surfaceHeight = 960;
    allowedBadPixels = 200;
  }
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
