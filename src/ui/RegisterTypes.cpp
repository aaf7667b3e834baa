// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "ui/BlendShapeCompleteUI.h"
#include "ui/BlendShapeGameOverUI.h"
#include "ui/BlendShapeGameplayUI.h"
#include "ui/ChallengeLevelCompletionUICustomization.h"
#include "ui/CompletionUICustomization.h"
#include "ui/CorvaneLoader.h"
#include "ui/FailUICustomization.h"
#include "ui/GuidePointHint.h"
#include "ui/SetTitleFailUICutomization.h"
#include "ui/SettingsPanels.h"
#include "ui/TitleCompletionUICustomization.h"
#include "ui/TransitionFade.h"
#include "ui/UIGameplay.h"
#include "ui/UILoadingBar.h"
#include "ui/UIStart.h"

namespace game_ui {

void registerTypes() {
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<game::UISettingsPanel>();
  types.registerComponent<game::MainPanel>();
  types.registerComponent<game::BlendShapeCompleteUI>();
  types.registerComponent<game::BlendShapeGameOverUI>();
  types.registerComponent<game::BlendShapeGameplayUI>();
  types.registerComponent<game::ChallengeLevelCompletionUICustomization>();
  types.registerComponent<game::CompletionUICustomization>();
  types.registerComponent<game::CorvaneLoader>();
  types.registerComponent<game::FailUICustomization>();
  types.registerComponent<game::GuidePointHint>();
  types.registerComponent<game::SetTitleFailUICutomization>();
  types.registerComponent<game::TitleCompletionUICustomization>();
  types.registerComponent<game::TransitionFade>();
  types.registerComponent<game::UIGameplay>();
  types.registerComponent<game::UILoadingBar>();
  types.registerComponent<game::UIStart>();
}

}  // namespace game_ui
