// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "story/stages/AdvanceBlendShapeCutSceneContinueButtonBehavior.h"
#include "story/stages/AdvanceCutScene.h"
#include "story/stages/AdvanceCutSceneContinueButtonBehavior.h"
#include "story/stages/AdvanceIKCutSceneContinueButtonBehavior.h"
#include "story/stages/AdvanceLevelContinueButtonBehavior.h"
#include "story/stages/AssignCallbackToParentIKCutSceneAdvanceListener.h"
#include "story/stages/AssignNextCutScene.h"
#include "story/stages/BlendShapeCutScene.h"
#include "story/stages/ContinueButtonBehavior.h"
#include "story/stages/ContinueButtonHost.h"
#include "story/stages/FinishLevel.h"
#include "story/stages/IKCutScene.h"
#include "story/stages/LevelCompletionCelebration.h"
#include "story/stages/LevelCompletionCutScene.h"
#include "story/stages/ShowContinueButtonWithDelay.h"
#include "story/stages/StrobeLightEffect.h"

namespace game_story_stages {

void registerTypes() {
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<game::AdvanceBlendShapeCutSceneContinueButtonBehavior>();
  types.registerComponent<game::AdvanceCutScene>();
  types.registerComponent<game::AdvanceCutSceneContinueButtonBehavior>();
  types.registerComponent<game::AdvanceIKCutSceneContinueButtonBehavior>();
  types.registerComponent<game::AdvanceLevelContinueButtonBehavior>();
  types.registerComponent<game::AssignCallbackToParentIKCutSceneAdvanceListener>();
  types.registerComponent<game::AssignNextCutScene>();
  types.registerComponent<game::BlendShapeCutScene>();
  types.registerComponent<game::ContinueButtonBehavior>();
  types.registerComponent<game::ContinueButtonHost>();
  types.registerComponent<game::FinishLevel>();
  types.registerComponent<game::IKCutScene>();
  types.registerComponent<game::LevelCompletionCelebration>();
  types.registerComponent<game::LevelCompletionCutScene>();
  types.registerComponent<game::ShowContinueButtonWithDelay>();
  types.registerComponent<game::StrobeLightEffect>();
}

}  // namespace game_story_stages
