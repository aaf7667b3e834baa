/*
 * Runs two strands side by side from start: a tweened display that moves from the previous to the
 * current reward percentage, and a timed choice of buttons. Clicks, finished adverts and the
 * timeout all meet at the `advanced` flag, and whichever sets it first decides. That path tells
 * the RewardManager first and then has the GameManager change level or open a fresh screen. Inside
 * this code progress is a fraction, so 1.0 means a full gauge.
 */
#include "game/VIPRewardUI.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "game/GameManager.h"
#include "game/GameSounds.h"
#include "game/RegionalAds.h"
#include "game/RewardManager.h"
#include "platform/tween/Timeline.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::VIPRewardUI)

namespace {

void setShown(platform::Button* b, bool shown) {
  if (b) b->sceneObject().setActive(shown);
}

std::string upper(std::string s) {
  // Only Latin letters change; the bytes of other scripts are left as they are.
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return s;
}

// Used both as a step of the timeline and on its own. The Ref lets the tween outlive the graphic
// without touching it.
platform::Tween fadeTo(platform::TweenManager& tw, platform::Graphic* g, float alpha, float d) {
  platform::Ref<platform::Graphic> ref(g);
  return tw
      .to<float>([ref] { return ref ? ref->alpha() : 0.0f; },
                 [ref](const float& a) {
                   if (ref) ref->setAlpha(a);
                 },
                 alpha, d)
      .setTarget(g);
}

}  // namespace

void VIPRewardUI::visitFields(platform::FieldVisitor& v) {
  UIManager::visitFields(v);
  v("rewardImage", rewardImage);
  v("rewardImageOutline", rewardImageOutline);
  v("vipSceneImage", vipSceneImage);
  v("unlockedText", unlockedText);
  v("claimButton", claimButton);
  v("boostPercentageButton", boostPercentageButton);
  v("noThanksButton", noThanksButton);
  v("advanced", advanced);
  v("avoidShowingPercentageBoost", avoidShowingPercentageBoost);
  v("startTimestamp", startTimestamp);
  v("showAdOnStart", showAdOnStart);
  v("triggeredRVForRewardIndex", triggeredRVForRewardIndex);
}

void VIPRewardUI::registerOperations(platform::OperationBuilder<VIPRewardUI>& b) {
  b.add("handleClaimButtonClick", &VIPRewardUI::handleClaimButtonClick);
  b.add("handleBoostPercentageButtonClick", &VIPRewardUI::handleBoostPercentageButtonClick);
  b.add("handleNoThanksButtonClick", &VIPRewardUI::handleNoThanksButtonClick);
}

void VIPRewardUI::start() {
  // withinGrace measures from this moment, so it is set before any button can be pressed.
  startTimestamp = float(engine().time().time);
  RewardManager* rm = RewardManager::Instance;
  RewardDefinition* reward = rm ? rm->getCurrentReward() : nullptr;
  const float from = rm ? rm->previousRewardPercentage / 100.0f : 0.0f;
  // Capped at full: a stored 120 gives 1.0, while 45 gives 0.45.
  const float to = rm ? std::min(1.0f, rm->currentRewardPercentage / 100.0f) : 0.0f;
  for (platform::Image* img : {rewardImage.get(), rewardImageOutline.get()}) {
    if (img && reward) img->sprite = reward->sprite;
  }
  if (unlockedText) unlockedText->setText("");
  GameSounds::play(engine(), "Pops");
  platform::TweenManager* tw = tweens();
  platform::Ref<VIPRewardUI> self(this);
  platform::Ref<RewardDefinition> rewardRef(reward);
  if (tw && unlockedText) {
    // A label has no number to tween, so the running value lives here. It is shared because both
    // lambdas go on using it after start has returned.
    auto value = std::make_shared<float>(from);
    platform::Ref<platform::Text> label(unlockedText.get());
    tw->to<float>([value] { return *value; },
                  [value, label, to](const float& v) {
                    *value = v;
                    // Rounding up makes the count move early, and the cap stops it from passing
                    // the real value. With a target of 25.5%, a running 25.1 rounds up to 26, is
                    // capped at 25.5 and shows as 25.
                    const int shown = int(std::min(std::ceil(v * 100.0f), to * 100.0f));
                    if (label) label->setText("已解锁 " + std::to_string(shown) + "%");
                  },
                  to, TEXT_DURATION)
        .setEase(platform::Ease::Linear)
        .onComplete([label, rewardRef, to] {
          // For a full reward the percentage gives way to the reward's title once the count ends.
          if (label && rewardRef && to >= 1.0f) label->setText(upper(rewardRef->title));
        })
        .setTarget(this);
  }
  updateButtons(to);
  if (tw && rewardImage) {
    platform::Image* img = rewardImage.get();
    platform::Image* outline = rewardImageOutline.get();
    // The tween's getter reads the fill amount, so it must already hold the starting value.
    img->setFillAmount(from);
    platform::Ref<platform::Image> imgRef(img);
    platform::Timeline seq = tw->sequence();
    seq.append(tw->to<float>([imgRef] { return imgRef ? imgRef->fillAmount : 0.0f; },
                             [imgRef](const float& f) {
                               if (imgRef) imgRef->setFillAmount(f);
                             },
                             to, FILL_DURATION)
                   .setEase(platform::Ease::Linear)
                   .setTarget(img));
    // A full gauge adds a pop: each join runs beside the step appended before it, so picture and
    // outline grow while the picture fades, then both return. The callback comes after 1.5 + 0.25
    // + 0.25 = 2 seconds, the same length as the text count.
    if (to >= 1.0f) {
      const glm::vec3 big(1.2f), one(1.0f);
      seq.append(platform::scaleTo(*tw, img->transform(), big, 0.25f));
      if (outline) seq.join(platform::scaleTo(*tw, outline->transform(), big, 0.25f));
      seq.join(fadeTo(*tw, img, 0.0f, 0.25f));
      seq.append(platform::scaleTo(*tw, img->transform(), one, 0.25f));
      if (outline) seq.join(platform::scaleTo(*tw, outline->transform(), one, 0.25f));
      seq.join(fadeTo(*tw, img, 1.0f, 0.25f));
      seq.appendCallback([self, rewardRef] {
        // The screen may be gone by the time the timeline gets here, hence the Ref instead of
        // `this`.
        VIPRewardUI* s = self.get();
        if (!s) return;
        platform::SceneObject* scene = rewardRef ? s->createRewardScene(*rewardRef) : nullptr;
        GameSounds::play(s->engine(), "ChestUnlock");
        platform::TweenManager* t = s->tweens();
        // Without a scene to show, the reward's picture stays.
        if (!t || !scene) return;
        if (s->vipSceneImage) fadeTo(*t, s->vipSceneImage.get(), 1.0f, 0.5f);
        if (s->rewardImage) fadeTo(*t, s->rewardImage.get(), 0.0f, 0.5f);
        if (s->rewardImageOutline) fadeTo(*t, s->rewardImageOutline.get(), 0.0f, 0.5f);
      });
    }
    seq.setTarget(this);
  }
  // These checks come after updateButtons, which would otherwise show the buttons again. They only
  // hide, so a button the gauge has ruled out stays hidden.
  if (!RegionalAds::CheckAdReady(CLAIM_PLACEMENT)) setShown(claimButton.get(), false);
  if (!RegionalAds::CheckAdReady(BOOST_PLACEMENT)) setShown(boostPercentageButton.get(), false);
  if (RegionalAds::GetOppoChannel() && GameManager::Instance) {
    RegionalAds::OnShowAdPlaque(engine(), "game_fail", GameManager::Instance->levelIndex, true);
  }
  startScreen();
}

platform::SceneObject* VIPRewardUI::createRewardScene(RewardDefinition& reward) {
  RewardScene* tmpl = reward.rewardSceneTemplate.get();
  if (!tmpl) return nullptr;
  // glm takes w first, so this quaternion means no rotation.
  return engine().instantiate(tmpl->sceneObject(), glm::vec3(0.0f), glm::quat(1, 0, 0, 0),
                              &sceneObject());
}

// At 0.6 only the boost button shows, at 1.0 only the claim button. The no-thanks button starts
// hidden either way and is left to the delayed sequence.
void VIPRewardUI::updateButtons(float percentage) {
  const bool full = percentage >= 1.0f;
  setShown(claimButton.get(), full);
  setShown(boostPercentageButton.get(), !full && !avoidShowingPercentageBoost);
  setShown(noThanksButton.get(), false);
  startSequence(doDecideLater(percentage));
}

platform::Sequence VIPRewardUI::doDecideLater(float percentage) {
  const bool full = percentage >= 1.0f;
  co_await platform::seconds(full ? NO_THANKS_DELAY_FULL : NO_THANKS_DELAY);
  // The boost flag is read after the wait because handlePercentageBoostGranted sets it on the new
  // screen only once showRewardUi has returned.
  if (full || !avoidShowingPercentageBoost) {
    setShown(noThanksButton.get(), true);
    co_return;
  }
  // Opened right after a boost that did not fill the gauge: nothing is left to decide.
  if (noThanksButton) noThanksButton->setInteractable(false);
  // Tested after the wait, since another path may have decided in the meantime.
  if (!advanced) {
    advanced = true;
    if (RewardManager::Instance) RewardManager::Instance->handleDismissReward();
    moveOn();
  }
}

bool VIPRewardUI::withinGrace() const {
  // The comparison is strict, so a click exactly at MODAL_GRACE counts. Only the two advert
  // buttons use it; the no-thanks button is hidden for at least two seconds anyway.
  return float(engine().time().time) - startTimestamp < MODAL_GRACE;
}

void VIPRewardUI::moveOn() {
  if (GameManager::Instance)
    GameManager::Instance->transitionToNextLevel(true, showAdOnStart, nullptr);
}

void VIPRewardUI::handleClaimButtonClick() {
  if (withinGrace() || advanced) return;
  platform::Ref<VIPRewardUI> self(this);
  // `advanced` is not set here but in the callback's grant, so an advert that grants nothing
  // leaves the other choices open.
  RegionalAds::OnShowAd(*this, CLAIM_PLACEMENT, [self] {
    VIPRewardUI* s = self.get();
    if (!s) return;
    if (s->claimButton) s->claimButton->setInteractable(false);
    // Read before the grant, so it names the reward the advert was watched for.
    s->triggeredRVForRewardIndex =
        RewardManager::Instance ? RewardManager::Instance->currentRewardIndex : -1;
    s->handleRewardGranted();
    // Reported only once the grant is on disk.
    RegionalAds::OnTjCustom(s->engine(), "ad_video_ready", "ad_pos", CLAIM_PLACEMENT);
  });
}

void VIPRewardUI::handleRewardGranted() {
  // The click handler made the same test, but the advert took time and another path may have
  // decided since.
  if (advanced) return;
  advanced = true;
  RewardDefinition* claimed =
      RewardManager::Instance ? RewardManager::Instance->handleClaimReward() : nullptr;
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  // A claimed reward with its own level starts that level; otherwise the game moves on as usual.
  if (claimed && claimed->levelTemplate) {
    gm->transitionToNextLevel(true, true, claimed->levelTemplate.get());
  } else {
    moveOn();  // nothing was claimed: the player is not left on a screen that cannot move
  }
}

void VIPRewardUI::handleBoostPercentageButtonClick() {
  if (withinGrace() || advanced) return;
  platform::Ref<VIPRewardUI> self(this);
  RegionalAds::OnShowAd(*this, BOOST_PLACEMENT, [self] {
    VIPRewardUI* s = self.get();
    if (!s) return;
    if (s->boostPercentageButton) s->boostPercentageButton->setInteractable(false);
    s->handlePercentageBoostGranted();
    RegionalAds::OnTjCustom(s->engine(), "ad_video_ready", "ad_pos", BOOST_PLACEMENT);
  });
}

void VIPRewardUI::handlePercentageBoostGranted() {
  if (advanced) return;
  advanced = true;
  RewardManager* rm = RewardManager::Instance;
  GameManager* gm = GameManager::Instance;
  if (!rm || !rm->getCurrentReward()) {
    if (rm) rm->handleBoostPercentage(RewardManager::BOOST_PERCENTAGE);  // logs the error
    moveOn();
    return;
  }
  rm->handleBoostPercentage(RewardManager::BOOST_PERCENTAGE);
  if (!gm) return;
  // Copied first so that nothing of this screen has to be read after the new one has opened.
  const bool showAd = showAdOnStart;
  if (VIPRewardUI* fresh = gm->showRewardUi()) {
    // The new screen offers no second boost: if the gauge is still not full, doDecideLater
    // dismisses the reward and moves on by itself.
    fresh->avoidShowingPercentageBoost = true;
    fresh->showAdOnStart = showAd;
  }
}

void VIPRewardUI::handleNoThanksButtonClick() {
  if (noThanksButton) noThanksButton->setInteractable(false);
  if (GameManager::Instance) {
    RegionalAds::OnShowAdPlaque(engine(), "game_fail", GameManager::Instance->levelIndex, false);
  }
  if (advanced) return;
  advanced = true;
  // The reward is dismissed before the level changes, in the same order as in the timeout path.
  if (RewardManager::Instance) RewardManager::Instance->handleDismissReward();
  moveOn();
}

}  // namespace game
