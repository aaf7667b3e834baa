/*
 * Rewrites the completion screen's button label and title for a challenge, then builds a row of
 * progress circles from the challenge type and the manager's count of completed levels. The texts
 * are set first, so they change even when one of the later early returns leaves the circles out.
 * Without a manager the count is taken as 0.
 */
#include "ui/ChallengeLevelCompletionUICustomization.h"

#include "game/ChallengesLevelPackManager.h"
#include "game/ProgressionPanel.h"
#include "game/TransformUtils.h"
#include "platform/ui/Text.h"
#include "ui/BlendShapeCompleteUI.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::ChallengeLevelCompletionUICustomization)

void ChallengeLevelCompletionUICustomization::visitFields(platform::FieldVisitor& v) {
  CompletionUICustomization::visitFields(v);
  v("progressionCircleTemplate", progressionCircleTemplate);
  v("challengeType", challengeType);
}

void ChallengeLevelCompletionUICustomization::customize(BlendShapeCompleteUI* screen) {
  if (!screen) return;
  if (platform::Button* b = screen->continueButton.get()) {
    if (auto* label = TransformUtils::find<platform::Text>(&b->transform(), 5, false))
      label->setText("继续挑战");
  }
  if (screen->titleText) screen->titleText->setText("挑战完成!");
  ChallengesLevelPackManager* challenges = ChallengesLevelPackManager::Instance;
  int circles = 0;
  int completed = 0;
  switch (challengeType) {
    case ChallengeType::Crate:
      circles = CRATE_ROUNDS;
      completed = challenges ? challenges->numberOfCompletedCrateLevels : 0;
      break;
    case ChallengeType::Squid:
      circles = SQUID_ROUNDS;
      completed = challenges ? challenges->numberOfCompletedSquidLevels : 0;
      break;
  }
  // A crate challenge with all 6 rounds completed stops here: its texts are changed, but no
  // circles are added.
  if (circles == 0 || completed >= CRATE_ROUNDS) return;
  ProgressionPanel* panel = screen->progressionPanel.get();
  if (!panel) return;
  // A level template cannot point into the completion screen: without its own circle the
  // screen's circle is used.
  if (progressionCircleTemplate) panel->progressionCircleTemplate = progressionCircleTemplate;
  for (int i = 0; i < circles; ++i) {
    ProgressionCircle* c = panel->addCircle();
    // A failed circle ends the row early, yet the panel is still shown with those already added.
    if (!c) break;
    // With 2 crate rounds completed, circles 0 and 1 get makeGreen(false), circle 2 gets
    // makeGreen(true), and 3 to 5 stay as addCircle returned them.
    if (i == completed) {
      c->makeGreen(true);
    } else if (i < completed) {
      c->makeGreen(false);
    }
  }
  panel->sceneObject().setActive(true);
  panel->hideGreenLine();
}

}  // namespace game
