#pragma once
// The challenges: the crate challenge, one level template played six times in a row (its level
// index rises with every win and the template arranges itself by it), and the squid challenge, a
// list of two levels that this build keeps hidden. Each is unlocked once by a rewarded advert in
// the store and can then be replayed. Counts and unlocks are saved and flushed at once.

#include <string>
#include <vector>

#include "game/ChallengeAccess.h"
#include "game/LevelDefinitionList.h"
#include "game/Singleton.h"
#include "platform/core/Engine.h"

namespace game {

enum class ChallengeType { Crate = 0, Squid = 1 };

class ChallengesLevelPackManager : public platform::Component,
                                   public Singleton<ChallengesLevelPackManager>,
                                   public ChallengeAccess {
  MARIONETTE_COMPONENT(ChallengesLevelPackManager, platform::Component)
 public:
  static constexpr const char* CrateChallengePackName = "Crate";
  static constexpr const char* SquidChallengePackName = "Squid";
  static constexpr const char* NUMBER_OF_COMPLETED_CRATE_LEVELS_CONFIG_KEY =
      "numberOfCompletedCrateLevels";
  static constexpr const char* CRATE_CHALLENGE_UNLOCKED_CONFIG_KEY = "crateChallengeUnlocked";
  static constexpr const char* NUMBER_OF_COMPLETED_SQUID_LEVELS_CONFIG_KEY =
      "numberOfCompletedSquidLevels";
  static constexpr const char* SQUID_CHALLENGE_UNLOCKED_CONFIG_KEY = "squidChallengeUnlocked";
  static constexpr const char* SQUID_CHALLENGE_ADVERTISED_CONFIG_KEY = "squidChallengeAdvertised";
  static constexpr int CRATE_LEVELS = 6;
  static constexpr int SQUID_LEVELS = 2;

  platform::Ref<Level> crateChallengeLevel;
  // One template per round when set (round r plays entry r, the last again after the end);
  // loaded when first played, so a missing file costs that round, not the game's start.
  std::vector<std::string> crateChallengeLevelPaths;
  int numberOfCompletedCrateLevels = 0;
  bool crateChallengeUnlocked = false;
  int numberOfCompletedSquidLevels = 0;
  bool squidChallengeUnlocked = false;
  bool exclamationMark = false;
  bool wasSquidChallengeAdvertised = false;
  platform::Ref<LevelDefinitionList> squidLevelDefinitionList;
  ChallengeType challenge = ChallengeType::Crate;
  // How often the mark was added (tests read it).
  int exclamationMarksAdded = 0;

  ChallengeType challengeTypeInFocus() const { return challenge; }
  void loadState();
  void saveState();
  void initializeCrateChallengeLevel();
  void initializeSquidChallengeLevel();
  static int getNumberOfAvailableLevels(ChallengeType type);
  int getNumberOfCompletedLevels(ChallengeType type) const;
  int getNumberOfCompletedCrateLevels() const { return numberOfCompletedCrateLevels; }
  bool isCrateChallengeFinished() const { return numberOfCompletedCrateLevels > CRATE_LEVELS - 1; }
  bool isSquidChallengeFinished() const { return numberOfCompletedSquidLevels > SQUID_LEVELS - 1; }
  // The template of the next crate round.
  Level* getCrateChallengeLevel();
  Level* getSquidChallengeLevel() const;
  void handleClaimedCrateChallenge();
  void handleClaimedSquidChallenge();
  void handleAdvertisedSquidChallenge();
  virtual void addExclamationMark() {
    ++exclamationMarksAdded;
    exclamationMark = true;
  }
  void clearExclamationMark() { exclamationMark = false; }
  bool isChallengeLevelLoaded() const override;
  // The crate challenge needs no connection: the internet-required screen offers it.
  bool playOfflineChallenge() override;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void awake() override;

 private:
  void prepareCrateTemplate(Level& tmpl);
  std::vector<platform::Ref<Level>> crateRounds_;
  void onDestroy() override {
    release(this);
    if (ChallengeAccess::instance == this) ChallengeAccess::instance = nullptr;
  }
};

}  // namespace game

MARIONETTE_ENUM(game::ChallengeType, "Crate", "Squid");
