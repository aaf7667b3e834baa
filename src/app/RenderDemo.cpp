/*
 * On awake, fills the engine with a lit test scene and a UI screen, then logs a running count of
 * button clicks.
 */
#include "app/RenderDemo.h"

#include "authoring/TestScene.h"
#include "authoring/TestScreen.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"

MARIONETTE_REGISTER_COMPONENT(app::RenderDemo)

namespace app {

void RenderDemo::awake() {
  platform::Engine& e = engine();
  platform::buildLitTestScene(e);
  platform::Button* button = nullptr;
  platform::buildUiTestScreen(e, &button);
  if (button) {
    // The listener captures this, so the component has to outlive clicks on the button.
    button->onClick.addListener([this] {
      ++clicks;
      engine().logger().log("Button clicked " + std::to_string(clicks) + " times");
    });
  }
}

}  // namespace app
