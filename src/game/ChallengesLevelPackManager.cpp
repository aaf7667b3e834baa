/*
 * Chains the challenge levels through hooks placed on their templates. A win raises the pack's
 * saved count and then asks for a transition to the next template, or to null once the pack is
 * finished. Crate templates take their index from the count and must be prepared again after each
 * win, while squid templates keep the index of their place in the list. The hooks hold the manager
 * through a Ref and test it, since a template can outlive the manager.
 */
#include "game/ChallengesLevelPackManager.h"

#include <algorithm>

#include "game/GameManager.h"
#include "game/PersistenceUtils.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/prefs/Preferences.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::ChallengesLevelPackManager)

namespace {

// A null template means a return to the main level list. Without a game manager the request is
// dropped.
void transition(Level* tmpl) {
  if (GameManager::Instance) GameManager::Instance->transitionToNextLevel(true, true, tmpl);
}

}  // namespace

void ChallengesLevelPackManager::awake() {
  claim(this);
  ChallengeAccess::instance = this;
  // Must run before the templates are prepared, because the crate index comes from the loaded
  // count: with 3 saved wins the next level is 4, not 1.
  loadState();
  initializeCrateChallengeLevel();
  initializeSquidChallengeLevel();
}

void ChallengesLevelPackManager::loadState() {
  platform::Preferences* p = engine().service<platform::Preferences>();
  // Without the preferences service the fields keep the values they have.
  if (!p) return;
  constexpr int kMaxCount = 1000000;
  // The limits keep a damaged entry from overflowing when 1 is added, or from turning into a huge
  // number when a negative count is cast to size_t.
  numberOfCompletedCrateLevels = PersistenceUtils::getClampedInt(
      p, NUMBER_OF_COMPLETED_CRATE_LEVELS_CONFIG_KEY, 0, 0, kMaxCount);
  crateChallengeUnlocked = p->getInt(CRATE_CHALLENGE_UNLOCKED_CONFIG_KEY, 0) == 1;
  numberOfCompletedSquidLevels = PersistenceUtils::getClampedInt(
      p, NUMBER_OF_COMPLETED_SQUID_LEVELS_CONFIG_KEY, 0, 0, kMaxCount);
  squidChallengeUnlocked = p->getInt(SQUID_CHALLENGE_UNLOCKED_CONFIG_KEY, 0) == 1;
  wasSquidChallengeAdvertised = p->getInt(SQUID_CHALLENGE_ADVERTISED_CONFIG_KEY, 0) == 1;
}

// Writes the flags as 1 or 0, the form loadState compares with 1. The exclamation mark is not
// saved.
void ChallengesLevelPackManager::saveState() {
  platform::Preferences* p = engine().service<platform::Preferences>();
  if (!p) return;
  p->setInt(NUMBER_OF_COMPLETED_CRATE_LEVELS_CONFIG_KEY, numberOfCompletedCrateLevels);
  p->setInt(CRATE_CHALLENGE_UNLOCKED_CONFIG_KEY, crateChallengeUnlocked ? 1 : 0);
  p->setInt(NUMBER_OF_COMPLETED_SQUID_LEVELS_CONFIG_KEY, numberOfCompletedSquidLevels);
  p->setInt(SQUID_CHALLENGE_UNLOCKED_CONFIG_KEY, squidChallengeUnlocked ? 1 : 0);
  p->setInt(SQUID_CHALLENGE_ADVERTISED_CONFIG_KEY, wasSquidChallengeAdvertised ? 1 : 0);
  p->flush();
}

void ChallengesLevelPackManager::initializeCrateChallengeLevel() {
  if (Level* tmpl = crateChallengeLevel.get()) prepareCrateTemplate(*tmpl);
  for (const platform::Ref<Level>& r : crateRounds_) {
    // Rounds that have not been loaded yet are empty here; getCrateChallengeLevel prepares them
    // when it loads them.
    if (r) prepareCrateTemplate(*r.get());
  }
}

void ChallengesLevelPackManager::prepareCrateTemplate(Level& tmpl) {
  tmpl.isSpecialLevel = true;
  tmpl.specialLevelPackName = CrateChallengePackName;
  // Counts from 1: after two wins the template is level 3.
  tmpl.levelIndex = numberOfCompletedCrateLevels + 1;
  platform::Ref<ChallengesLevelPackManager> self(this);
  tmpl.willInterceptRestart = [self] {
    // The template is looked up when the restart happens. A restart leaves the count alone, so the
    // same round comes back.
    if (self) transition(self->getCrateChallengeLevel());
  };
  tmpl.willInterceptCompletion = [self] {
    // Kept in a local because initializeCrateChallengeLevel below assigns this hook anew, which
    // can destroy the captured self while the body is still running.
    ChallengesLevelPackManager* m = self.get();
    if (!m) return;
    // Raised first, since the new index, the saved state and the test for the end all read it. The
    // sixth win makes it 6, which ends the challenge.
    ++m->numberOfCompletedCrateLevels;
    m->initializeCrateChallengeLevel();  // every round's template learns the new index
    m->saveState();
    // The last round hands back to the main list; every other one starts the next round.
    transition(m->isCrateChallengeFinished() ? nullptr : m->getCrateChallengeLevel());
  };
}

Level* ChallengesLevelPackManager::getCrateChallengeLevel() {
  if (crateChallengeLevelPaths.empty()) return crateChallengeLevel.get();
  // With six paths, two wins select entry 2, and six or more wins stay on entry 5. The early
  // return above guarantees that size() - 1 does not wrap around.
  const size_t round =
      std::min(size_t(numberOfCompletedCrateLevels), crateChallengeLevelPaths.size() - 1);
  if (crateRounds_.size() < crateChallengeLevelPaths.size())
    crateRounds_.resize(crateChallengeLevelPaths.size());
  if (!crateRounds_[round]) {
    auto* db = engine().service<platform::AssetDatabase>();
    Level* tmpl = db ? db->loadTemplateComponent<Level>(crateChallengeLevelPaths[round]) : nullptr;
    if (!tmpl) {
      // Said once: the round falls back to the single template from now on.
      engine().logger().error("Crate challenge round " + std::to_string(round + 1) + ": " +
                              crateChallengeLevelPaths[round] + " is not a level");
      tmpl = crateChallengeLevel.get();
      // Nothing is cached on this path, so a later call tries the load and logs the error again.
      if (!tmpl) return nullptr;
    }
    // The preparation in awake ran before this template was loaded, so it gets its index and hooks
    // here.
    prepareCrateTemplate(*tmpl);
    crateRounds_[round] = tmpl;
  }
  return crateRounds_[round].get();
}

void ChallengesLevelPackManager::initializeSquidChallengeLevel() {
  LevelDefinitionList* list = squidLevelDefinitionList.get();
  if (!list) return;
  const auto& defs = list->getLevels();
  for (size_t k = 0; k < defs.size(); ++k) {
    Level* tmpl = defs[k] ? defs[k]->levelTemplate.get() : nullptr;
    if (!tmpl) continue;
    tmpl->isSpecialLevel = true;
    tmpl->specialLevelPackName = SquidChallengePackName;
    tmpl->levelIndex = int(k) + 1;
    platform::Ref<ChallengesLevelPackManager> self(this);
    platform::Ref<Level> own(tmpl);
    // A zero-based place that wraps around: the first level leads to 1 and the second to 0. The
    // hook adds 1 because the list is asked with numbers from 1.
    const int next = int((k + 1) % SQUID_LEVELS);
    tmpl->willInterceptCompletion = [self, next] {
      ChallengesLevelPackManager* m = self.get();
      if (!m) return;
      ++m->numberOfCompletedSquidLevels;
      m->saveState();
      // Tested after the count was raised, so any win that brings it to 2 or more returns to the
      // main list, whichever of the levels was played.
      if (m->isSquidChallengeFinished()) {
        transition(nullptr);
        return;
      }
      LevelDefinitionList* l = m->squidLevelDefinitionList.get();
      LevelDefinition* d = l ? l->getLevelDefinition(next + 1) : nullptr;
      transition(d ? d->levelTemplate.get() : nullptr);
    };
    // Restarts the template it belongs to, not the one the count points to, so a replayed level
    // repeats itself.
    tmpl->willInterceptRestart = [own] {
      if (own) transition(own.get());
    };
  }
}

int ChallengesLevelPackManager::getNumberOfAvailableLevels(ChallengeType type) {
  switch (type) {
    case ChallengeType::Crate:
      return CRATE_LEVELS;
    case ChallengeType::Squid:
      return SQUID_LEVELS;
  }
  // Reached only by a value outside the enum, such as one cast from a number.
  return 0;
}

int ChallengesLevelPackManager::getNumberOfCompletedLevels(ChallengeType type) const {
  switch (type) {
    case ChallengeType::Crate:
      return numberOfCompletedCrateLevels;
    case ChallengeType::Squid:
      return numberOfCompletedSquidLevels;
  }
  return 0;
}

Level* ChallengesLevelPackManager::getSquidChallengeLevel() const {
  LevelDefinitionList* list = squidLevelDefinitionList.get();
  // Levels are numbered from 1, so one win asks for level 2.
  return list ? list->getLevel(numberOfCompletedSquidLevels + 1) : nullptr;
}

void ChallengesLevelPackManager::handleClaimedCrateChallenge() {
  crateChallengeUnlocked = true;
  saveState();
}

void ChallengesLevelPackManager::handleClaimedSquidChallenge() {
  squidChallengeUnlocked = true;
  saveState();
}

void ChallengesLevelPackManager::handleAdvertisedSquidChallenge() {
  wasSquidChallengeAdvertised = true;
  saveState();
}

bool ChallengesLevelPackManager::isChallengeLevelLoaded() const {
  const GameManager* gm = GameManager::Instance;
  // Without a game manager the name stays empty and matches neither pack.
  const std::string pack = gm ? gm->getSpecialLevelPackName() : std::string();
  return pack == CrateChallengePackName || pack == SquidChallengePackName;
}

bool ChallengesLevelPackManager::playOfflineChallenge() {
  Level* tmpl = getCrateChallengeLevel();
  // Both are checked here because transition reports nothing when it drops a request, and the
  // caller relies on the result.
  if (!tmpl || !GameManager::Instance) return false;
  challenge = ChallengeType::Crate;
  transition(tmpl);
  return true;
}

void ChallengesLevelPackManager::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("crateChallengeLevel", crateChallengeLevel);
  v("crateChallengeLevelPaths", crateChallengeLevelPaths);
  v("numberOfCompletedCrateLevels", numberOfCompletedCrateLevels);
  v("crateChallengeUnlocked", crateChallengeUnlocked);
  v("numberOfCompletedSquidLevels", numberOfCompletedSquidLevels);
  v("squidChallengeUnlocked", squidChallengeUnlocked);
  v("wasSquidChallengeAdvertised", wasSquidChallengeAdvertised);
  v("squidLevelDefinitionList", squidLevelDefinitionList);
  v("challenge", challenge);
}

}  // namespace game
