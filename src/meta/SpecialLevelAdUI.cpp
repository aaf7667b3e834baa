/*
 * Fills the pack advert screen from one value, levelPackSelection, which decides the title, texts,
 * reward scene and advert key. start() dresses the screen, puts a copy of the chosen scene under
 * it and binds the buttons. A claim plays the pack's advert, and its callback opens the store on
 * the same pack with the auto-click flag set, so the unlocking itself is left to the store.
 * Declining skips the store and moves on to the next level.
 */
#include "meta/SpecialLevelAdUI.h"

#include "game/ChallengesLevelPackManager.h"
#include "game/GameManager.h"
#include "game/GameSounds.h"
#include "meta/MetaPlacements.h"

MARIONETTE_REGISTER_COMPONENT(game::SpecialLevelAdUI)
MARIONETTE_REGISTER_COMPONENT(game::UIPoleDancingAd)

namespace game {

namespace {
constexpr const char* MORE_POSES = "更多姿势等你探索!";
void setShown(platform::Component* c, bool shown) {
  if (c) c->sceneObject().setActive(shown);
}
}  // namespace

// VIP breaks out to the empty return, which handleClaimClick() takes as having no advert to play,
// so a claim then does nothing.
std::string SpecialLevelAdUI::placement() const {
  switch (levelPackSelection) {
    case LevelPackSelection::PoleDancing:
      return placements::POLE_DANCING_UNLOCK;
    case LevelPackSelection::LovePoses:
      return placements::LOVE_POSES_UNLOCK;
    case LevelPackSelection::Challenges:
      return placements::CHALLENGE_UNLOCK;
    case LevelPackSelection::CoupleDancing:
      return placements::COUPLE_DANCING_UNLOCK;
    case LevelPackSelection::VIP:
      break;
  }
  return {};
}

void SpecialLevelAdUI::start() {
  GameManager* gm = GameManager::Instance;
  const int mainIndex = gm ? gm->levelIndex : 1;
  // The default bubble text: the dances and love poses keep it, while both challenges replace it.
  std::string message = MORE_POSES;
  std::string claimText = "领取";
  bool warning = false;
  auto setTitle = [this](const char* t) {
    if (title) title->setText(t);
  };
  switch (levelPackSelection) {
    case LevelPackSelection::PoleDancing:
      setTitle("热辣舞蹈!!");
      rewardScene = poleDancingRewardScene;
      warning = true;
      claimText = "解锁后续\n3个舞蹈!";
      break;
    case LevelPackSelection::LovePoses:
      setTitle("恋爱日常!!");
      rewardScene = loveRewardScene;
      warning = true;
      claimText = "解锁后续\n3个姿势!";
      break;
    case LevelPackSelection::Challenges:
      // The challenge in focus is the one the completed level advertised. The squid challenge
      // is free: it is played, never claimed.
      if (ChallengesLevelPackManager::Instance &&
          ChallengesLevelPackManager::Instance->challenge == ChallengeType::Squid) {
        setTitle("国王游戏挑战!");
        rewardScene = squidChallengeRewardScene;
        message = "红灯停，绿灯行";
        claimText = "开始游戏";
        setShown(claimButton.get(), false);
        setShown(playButton.get(), true);
      } else {
        setTitle("短视频挑战!");
        rewardScene = crateChallengeRewardScene;
        message = "牛奶箱挑战赛";
        claimText = "解锁!";
      }
      break;
    case LevelPackSelection::CoupleDancing:
      setTitle("双人舞!!");
      // The limit is inclusive: main level 40 still gets the first scene and level 41 gets the
      // second.
      rewardScene = mainIndex <= COUPLE_DANCING_FIRST_SCENE_UNTIL_LEVEL ? coupleDancingRewardScene1
                                                                        : coupleDancingRewardScene2;
      claimText = "解锁后续\n3个舞蹈!";
      GameSounds::play(engine(), "LatinMusic");
      break;
    case LevelPackSelection::VIP:
      break;
  }
  // Set in both directions, so a warning left active in the scene is switched off for packs that
  // do not raise it.
  if (sexuallSuggestiveContentWarning) sexuallSuggestiveContentWarning->setActive(warning);
  if (textSpeechBubbleSprite) textSpeechBubbleSprite->setText(message);
  for (const auto& label : claimButtonTextTitles) {
    if (label) label->setText(claimText);
  }
  createRewardScene();
  GameSounds::play(engine(), "ChestUnlock");
  if (!placements::allPackUnlocksReady()) setShown(playButton.get(), false);
  if (RegionalAds::GetOppoChannel())
    RegionalAds::OnShowAdPlaque(engine(), "game_fail", mainIndex, true);
  // Keeps a second run of start() from adding the listeners again, which would ask for two adverts
  // on one press.
  if (!bound_) {
    bound_ = true;
    platform::Ref<SpecialLevelAdUI> self(this);
    if (claimButton)
      claimButton->onClick.addListener([self] {
        if (self) self->handleClaimClick();
      });
    if (noThanksButton)
      noThanksButton->onClick.addListener([self] {
        if (self) self->handleNoThanksClick();
      });
  }
  startScreen();
}

// Makes at most one copy, as a child of this screen; later calls return the first. It returns null
// while no reward scene is chosen. The copy is activated in case its template is kept inactive.
platform::SceneObject* SpecialLevelAdUI::createRewardScene() {
  if (!rewardScene || createdScene_) return createdScene_;
  createdScene_ = engine().instantiate(*rewardScene.get(), &sceneObject());
  if (createdScene_) createdScene_->setActive(true);
  return createdScene_;
}

void SpecialLevelAdUI::handleClaimClick() {
  const std::string key = placement();
  if (key.empty()) return;
  platform::Ref<SpecialLevelAdUI> self(this);
  // The callback can come after this function has returned, so it holds its own copy of key and
  // tests self before touching the screen.
  RegionalAds::OnShowAd(*this, key, [self, key] {
    if (!self) return;
    RegionalAds::OnTjCustom(self->engine(), "ad_video_ready", "ad_pos", key);
    self->HandleUnlock();
  });
}

void SpecialLevelAdUI::HandleUnlock() {
  if (claimButton) claimButton->setInteractable(false);
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  // Read before the store opens, so nothing after showStoreUi() needs this screen any more. The
  // auto-click flag goes in ahead of the selection because the pack panel looks at such a flag
  // when its tab becomes active, and then claims without a second advert.
  const LevelPackSelection selection = levelPackSelection;
  if (auto* store = dynamic_cast<StoreScreen*>(gm->showStoreUi())) {
    store->setAutoClickClaimButtonOnStart(true);
    store->setLevelPackSelection(selection);
  }
}

void SpecialLevelAdUI::handleNoThanksClick() {
  // Both buttons go dead first, so a further press cannot start a claim or a second level change.
  if (claimButton) claimButton->setInteractable(false);
  if (noThanksButton) noThanksButton->setInteractable(false);
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  RegionalAds::OnShowAdPlaque(engine(), "game_fail", gm->levelIndex, false);
  gm->transitionToNextLevel(true, true, nullptr);
}

void SpecialLevelAdUI::visitFields(platform::FieldVisitor& v) {
  // rewardScene is not visited, since start() works it out from levelPackSelection and the six
  // candidate scenes below.
  UIManager::visitFields(v);
  v("claimButton", claimButton);
  v("playButton", playButton);
  v("noThanksButton", noThanksButton);
  v("levelPackSelection", levelPackSelection);
  v("loveRewardScene", loveRewardScene);
  v("poleDancingRewardScene", poleDancingRewardScene);
  v("coupleDancingRewardScene1", coupleDancingRewardScene1);
  v("coupleDancingRewardScene2", coupleDancingRewardScene2);
  v("crateChallengeRewardScene", crateChallengeRewardScene);
  v("squidChallengeRewardScene", squidChallengeRewardScene);
  v("title", title);
  v("claimButtonTextTitles", claimButtonTextTitles);
  v("textSpeechBubbleSprite", textSpeechBubbleSprite);
  v("sexuallSuggestiveContentWarning", sexuallSuggestiveContentWarning);
}

void SpecialLevelAdUI::registerOperations(platform::OperationBuilder<SpecialLevelAdUI>& b) {
  b.add("handleClaimClick", &SpecialLevelAdUI::handleClaimClick);
  b.add("handleNoThanksClick", &SpecialLevelAdUI::handleNoThanksClick);
}

}  // namespace game
