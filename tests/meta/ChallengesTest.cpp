// The crate challenge's rounds, the hidden squid challenge, advertising a challenge after a
// main level, and unlocking it in the store.

#include <filesystem>
#include <fstream>

#include "../platform/prefs/TempDir.h"
#include "MetaGameFixture.h"
#include "game/Level.h"
#include "game/LevelDefinitionList.h"
#include "meta/StorePanels.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/sdk/SdkStandIns.h"
#include "platform/ui/Button.h"

namespace metatest {

using game::ChallengesLevelPackManager;
using game::ChallengeType;

// Holds the templates that the challenges load. Loaded copies carry "(Clone)" in their names,
// which is how the tests tell a running level from its template.
class Challenges : public MetaGameFixture {
 protected:
  game::Level* crate = nullptr;
  std::vector<game::Level*> squid;

  void SetUp() override {
    MetaGameFixture::SetUp();
    crate = detachedLevel<game::Level>("CrateChallenge");
    // An arbitrary place in the main list, which challenge rounds must leave as it is.
    gm->levelIndex = 8;
  }
  // The object stays inactive until its templates are assigned, because activation is when the
  // manager prepares them. Saved counts must therefore be in the preferences before this is
  // called. Each call also appends two levels to squid, so the indices 0 and 1 hold for one call
  // per test.
  ChallengesLevelPackManager* makeManager() {
    auto* o = engine.createObject("Challenges");
    o->setActive(false);
    auto* m = o->addComponent<ChallengesLevelPackManager>();
    m->crateChallengeLevel = crate;
    platform::SceneObject* l = engine.createObject("Squid");
    m->squidLevelDefinitionList = l->addComponent<game::LevelDefinitionList>();
    for (int i = 0; i < 2; ++i) {
      squid.push_back(detachedLevel<game::Level>("Squid" + std::to_string(i)));
      engine.createObject("S", l)->addComponent<game::LevelDefinition>()->levelTemplate =
          squid.back();
    }
    o->setActive(true);
    return m;
  }
  // Empty when no level is loaded, so that a failed load shows up as a name mismatch and not as a
  // null access.
  std::string loadedName() const { return gm->level ? gm->level->sceneObject().name() : ""; }
};

TEST_F(Challenges, CrateChallengeIsSixRoundsInARowThenBackToTheMainList) {
  // Four rounds already won: the template must come up as round 5, that is 4 + 1.
  prefs.setInt(ChallengesLevelPackManager::NUMBER_OF_COMPLETED_CRATE_LEVELS_CONFIG_KEY, 4);
  ChallengesLevelPackManager* m = makeManager();
  EXPECT_EQ(crate->specialLevelPackName, "Crate");
  EXPECT_TRUE(crate->isSpecialLevel);
  EXPECT_EQ(crate->levelIndex, 5);
  // Offered offline by the internet-required screen.
  EXPECT_EQ(game::ChallengeAccess::instance, m);
  ASSERT_TRUE(m->playOfflineChallenge());
  // Loading goes through a transition, so game time has to pass before the level can be inspected.
  seconds(2.0f);
  EXPECT_EQ(loadedName(), "CrateChallenge(Clone)");
  EXPECT_TRUE(m->isChallengeLevelLoaded());

  struct Round {
    int completedAfter;
    const char* next;  // what loads after the win
  };
  // Two wins are left. The fifth brings another crate round, the sixth ends the challenge and
  // returns to the main list.
  const Round rounds[] = {{5, "CrateChallenge(Clone)"}, {6, "Main1(Clone)"}};
  for (const Round& r : rounds) {
    // Calling the completion hook on the template stands for winning the round; the manager counts
    // it and chooses what loads next.
    crate->willInterceptCompletion();
    seconds(2.0f);
    EXPECT_EQ(m->numberOfCompletedCrateLevels, r.completedAfter);
    EXPECT_EQ(prefs.getInt(ChallengesLevelPackManager::NUMBER_OF_COMPLETED_CRATE_LEVELS_CONFIG_KEY),
              r.completedAfter);
    // The count must be written out at once, so that a round once won survives the app being
    // closed.
    EXPECT_FALSE(prefs.hasUnflushedChanges());
    EXPECT_EQ(crate->levelIndex, r.completedAfter + 1);
    EXPECT_EQ(loadedName(), r.next);
  }
  EXPECT_TRUE(m->isCrateChallengeFinished());
  EXPECT_EQ(gm->levelIndex, 8) << "challenge rounds never move the main counter";
  // Played again from the store after the end it shows its last arrangement's index.
  EXPECT_EQ(m->getCrateChallengeLevel()->levelIndex, 7);
}

// Six arrangements as six templates: each round plays its own, a missing one falls back to the
// single template, and after the sixth the last is played again.
TEST_F(Challenges, EachCrateRoundPlaysItsOwnArrangement) {
  platform::test::TempDir assets;
  std::filesystem::create_directories(assets.path() / "levels");
  for (int r = 1; r <= 6; ++r) {
    if (r == 4) continue;  // a round whose file is missing
    // Each file holds the smallest template the test needs: a named root with a Level component.
    // The name is what identifies the round later.
    std::ofstream(assets.path() / "levels" / ("Crate" + std::to_string(r) + ".json"))
        << R"({"format": "marionette-template", "version": 1, "root": {"name": "CrateRound)" << r
        << R"(", "components": [{"type": "Level"}]}})";
  }
  platform::AssetDatabase db(engine, assets.path().string());
  engine.setService<platform::AssetDatabase>(&db);
  // Built by hand and not by makeManager(), because the template paths must also be set before
  // activation.
  auto* o = engine.createObject("Challenges");
  o->setActive(false);
  auto* m = o->addComponent<ChallengesLevelPackManager>();
  // The single template serves as the fallback for round 4.
  m->crateChallengeLevel = crate;
  for (int r = 1; r <= 6; ++r)
    m->crateChallengeLevelPaths.push_back("levels/Crate" + std::to_string(r) + ".json");
  o->setActive(true);

  // The fourth entry is the fallback's name, since Crate4.json was not written.
  const char* played[] = {"CrateRound1",    "CrateRound2", "CrateRound3",
                          "CrateChallenge", "CrateRound5", "CrateRound6"};
  // Each pass asks for the current template, wins it and checks what was loaded. Round 0 plays
  // CrateRound1 with index 1 and must lead to "CrateRound2(Clone)"; round 5 leads back to the main
  // list.
  for (int round = 0; round < 6; ++round) {
    game::Level* t = m->getCrateChallengeLevel();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->sceneObject().name(), played[round]);
    EXPECT_EQ(t->specialLevelPackName, "Crate");
    EXPECT_EQ(t->levelIndex, round + 1);
    t->willInterceptCompletion();
    seconds(2.0f);
    const std::string next =
        round < 5 ? std::string(played[round + 1]) + "(Clone)" : "Main1(Clone)";
    EXPECT_EQ(gm->level ? gm->level->sceneObject().name() : "", next) << round;
  }
  // The missing file is reported exactly once.
  EXPECT_EQ(errorsContaining("Crate challenge round 4"), 1);
  EXPECT_EQ(m->getCrateChallengeLevel()->sceneObject().name(), "CrateRound6");
  EXPECT_EQ(m->getCrateChallengeLevel()->levelIndex, 7);
  // The database is local to this test while the engine belongs to the fixture and outlives it, so
  // the service pointer is cleared before the database goes.
  engine.setService<platform::AssetDatabase>(nullptr);
}

TEST_F(Challenges, SquidRoundsAlternateAndFinishAfterTwo) {
  ChallengesLevelPackManager* m = makeManager();
  EXPECT_EQ(m->getSquidChallengeLevel(), squid[0]);
  // Winning the first round moves the getter on to the second template, and the second win
  // finishes the challenge.
  squid[0]->willInterceptCompletion();
  seconds(2.0f);
  EXPECT_EQ(loadedName(), "Squid1(Clone)");
  EXPECT_EQ(m->getSquidChallengeLevel(), squid[1]);
  squid[1]->willInterceptCompletion();
  seconds(2.0f);
  EXPECT_TRUE(m->isSquidChallengeFinished());
  EXPECT_EQ(loadedName(), "Main1(Clone)");
  // Unlike the crate index, which goes on to 7 after six wins, the last squid level keeps its own
  // number.
  EXPECT_EQ(squid[1]->levelIndex, 2);
}

TEST_F(Challenges, AMainLevelAdvertisesTheChallengeOnlyWhileItIsWorthIt) {
  ChallengesLevelPackManager* m = makeManager();
  auto advertisedLevel = [&](ChallengeType type) {
    // The prototype is stored in the fixture's list, which keeps it alive after the lambda
    // returns. The returned level is a fresh instance, and whether it has a completion hook
    // depends on the manager's state at that moment.
    prototypes.push_back(engine.createDetached("Advertising"));
    platform::SceneObject* o = prototypes.back().get();
    auto* level = o->addComponent<game::Level>();
    o->addComponent<game::AdvertiseChallengeAtCompletion>()->challengeType = type;
    return engine.instantiate(*level);
  };
  // Squid: recorded as advertised, the player moves on; later levels install nothing.
  game::Level* first = advertisedLevel(ChallengeType::Squid);
  // The hook must exist before it is called; its presence is also how the tests see that the
  // challenge will be advertised.
  ASSERT_TRUE(bool(first->willInterceptCompletion));
  first->willInterceptCompletion();
  EXPECT_TRUE(m->wasSquidChallengeAdvertised);
  // The mark is saved as well as held in memory, so the squid challenge is advertised once and not
  // again after a restart.
  EXPECT_EQ(prefs.getInt(ChallengesLevelPackManager::SQUID_CHALLENGE_ADVERTISED_CONFIG_KEY), 1);
  game::Level* second = advertisedLevel(ChallengeType::Squid);
  EXPECT_FALSE(bool(second->willInterceptCompletion));

  // Crate while locked: the mark and the pack advert screen; once unlocked: straight on.
  game::Level* locked = advertisedLevel(ChallengeType::Crate);
  // Compared as a difference, so the test does not depend on how many marks were added before.
  const int marks = m->exclamationMarksAdded;
  locked->willInterceptCompletion();
  EXPECT_EQ(m->exclamationMarksAdded, marks + 1);
  m->handleClaimedCrateChallenge();
  game::Level* unlocked = advertisedLevel(ChallengeType::Crate);
  // A hook is still installed for an unlocked crate challenge, but running it adds no mark.
  unlocked->willInterceptCompletion();
  EXPECT_EQ(m->exclamationMarksAdded, marks + 1);
  // The instances stand in for loaded levels; gone, the transition loads the next main level.
  for (game::Level* l : {first, second, locked, unlocked})
    engine.destroyImmediately(&l->sceneObject());
  seconds(2.0f);
  EXPECT_EQ(loadedName(), "Main1(Clone)");
}

TEST_F(Challenges, TheSquidChallengeIsNotAdvertisedOnTheHuaweiChannel) {
  platform::SdkConfig config;
  config.regional.channel = "huawei_store";
  platform::SdkStandIns sdk(engine, config);
  sdk.install();
  ChallengesLevelPackManager* m = makeManager();
  prototypes.push_back(engine.createDetached("Advertising"));
  platform::SceneObject* o = prototypes.back().get();
  auto* level = o->addComponent<game::Level>();
  o->addComponent<game::AdvertiseChallengeAtCompletion>()->challengeType = ChallengeType::Squid;
  game::Level* instance = engine.instantiate(*level);
  EXPECT_FALSE(bool(instance->willInterceptCompletion));
  // Not showing the advert must not be recorded as having shown it.
  EXPECT_FALSE(m->wasSquidChallengeAdvertised);
  engine.destroyImmediately(&instance->sceneObject());
}

// A store reduced to what the test observes: the last title set and the last level asked for. The
// level is only noted and not loaded, so the checks can compare it with the crate template
// directly.
class ChallengeStore : public platform::Component, public game::StoreHost {
  MARIONETTE_COMPONENT(ChallengeStore, platform::Component)
 public:
  std::string title;
  game::Level* loaded = nullptr;
  void setRewardSceneTemplate(game::RewardScene*) override {}
  void setTitle(const std::string& t) override { title = t; }
  void showExclamationMark(platform::Button*) override {}
  void showRewardSilhouette(const std::shared_ptr<platform::Sprite>&, float) override {}
  void loadSpecialLevel(game::Level* t) override { loaded = t; }
};
MARIONETTE_REGISTER_COMPONENT(metatest::ChallengeStore)

TEST_F(Challenges, TheStoreTabUnlocksTheCrateChallengeOnlyByAWatchedAdvert) {
  ChallengesLevelPackManager* m = makeManager();
  auto* storeObject = engine.createObject("Store");
  auto* store = storeObject->addComponent<ChallengeStore>();
  auto* tab = engine.createObject("Challenges", storeObject);
  // Kept inactive until the buttons and slots are wired, because the panel sets up its title and
  // buttons when it becomes active.
  tab->setActive(false);
  auto* panel = tab->addComponent<game::ChallengesPanel>();
  panel->claimButton = engine.createObject("Claim", tab)->addComponent<platform::Button>();
  panel->playButton = engine.createObject("Play", tab)->addComponent<platform::Button>();
  // Walks over the addresses of the two slot fields, so the assignment at the end of the body
  // fills in the panel itself and not a copy.
  for (auto* slotRef : {&panel->crateChallengeButton, &panel->squidChallengeButton}) {
    auto* o = engine.createObject("Slot", tab);
    auto* slot = o->addComponent<game::StoreSlotButton>();
    slot->button = o->addComponent<platform::Button>();
    *slotRef = slot;
  }
  tab->setActive(true);
  // The panel was given no pointer to the store, which sits on the tab's parent object. The title
  // arriving there shows that the panel found it.
  frames(1);
  EXPECT_EQ(store->title, "牛奶箱挑战");
  EXPECT_FALSE(panel->squidChallengeButton->sceneObject().activeSelf()) << "hidden in this build";
  EXPECT_TRUE(panel->claimButton->sceneObject().activeSelf());
  EXPECT_FALSE(panel->playButton->sceneObject().activeSelf());

  panel->claimButton->press();
  // Gives the advert time to open before it is closed. Closing it early must leave the challenge
  // locked.
  frames(20);
  game::TestAdvert::current(engine)->close();
  frames(2);
  EXPECT_FALSE(m->crateChallengeUnlocked);
  // Called directly because the play button is hidden at this point; the handler has to check the
  // lock itself.
  panel->handlePlayButtonClick();
  EXPECT_EQ(store->loaded, nullptr) << "a locked challenge does not start";

  panel->claimButton->press();
  watchAdvert();
  EXPECT_TRUE(m->crateChallengeUnlocked);
  EXPECT_EQ(prefs.getInt(ChallengesLevelPackManager::CRATE_CHALLENGE_UNLOCKED_CONFIG_KEY), 1);
  // Claiming does not only unlock the challenge, it also asks the store to start it straight away.
  EXPECT_EQ(store->loaded, crate);
  panel->refreshButtons();
  EXPECT_TRUE(panel->playButton->sceneObject().activeSelf());
  EXPECT_FALSE(panel->claimButton->sceneObject().activeSelf());
}

}  // namespace metatest
