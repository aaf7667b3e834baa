#pragma once
// Placed on a challenge level template: the completion screen speaks of the challenge and shows
// one circle per round, the rounds played so far green.

#include "game/ChallengesLevelPackManager.h"
#include "game/ProgressionCircle.h"
#include "ui/CompletionUICustomization.h"

namespace game {

class ChallengeLevelCompletionUICustomization : public CompletionUICustomization {
  MARIONETTE_COMPONENT(ChallengeLevelCompletionUICustomization, CompletionUICustomization)
 public:
  using ChallengeType = game::ChallengeType;
  static constexpr int CRATE_ROUNDS = 6;
  static constexpr int SQUID_ROUNDS = 2;

  platform::Ref<ProgressionCircle> progressionCircleTemplate;
  ChallengeType challengeType = ChallengeType::Crate;

  void customize(BlendShapeCompleteUI* screen) override;
  void visitFields(platform::FieldVisitor& v) override;
};

}  // namespace game
