#pragma once
// The row of circles on the completion screen that counts the levels up to the next unlockable
// item (or the rounds of a challenge).

#include "game/ProgressionCircle.h"
#include "platform/ui/Text.h"

namespace game {

class ProgressionPanel : public platform::Component {
  MARIONETTE_COMPONENT(ProgressionPanel, platform::Component)
 public:
  static constexpr int CIRCLE_SEARCH_DEPTH = 5;

  platform::Ref<ProgressionCircle> progressionCircleTemplate;
  platform::Ref<platform::SceneObject> circleContainer;
  platform::Ref<platform::Text> unlockedText;
  platform::Ref<platform::SceneObject> greenLine;
  bool vibrateOnGreenCircle = false;

  // A new circle at the container's origin (its layout places it); nullptr without a template.
  ProgressionCircle* addCircle();
  void addCircles(int count);
  void makeNextCircleGreen();
  void hideGreenLine();

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<ProgressionPanel>& b);
};

}  // namespace game
