/*
 * Works out which reward the player is heading for and animates its picture from the current
 * level's share of the way to the next level's. showProgress() does this before startScreen() runs
 * the shared fades, and it hides both pictures when the lists are unusable or no reward is left.
 * When the new fill completes the picture, a pulse is added to the same timeline.
 */
#include "game/UIReward.h"

#include <algorithm>
#include <cctype>

#include "game/GameManager.h"
#include "platform/tween/Timeline.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::UIReward)

namespace {

platform::Tween fadeTo(platform::TweenManager& tw, platform::Graphic* g, float alpha,
                       float duration) {
  return tw
      .to<float>([g] { return g->alpha(); }, [g](const float& a) { g->setAlpha(a); }, alpha,
                 duration)
      .setTarget(g);
}

std::string upperCase(std::string s) {
  // toupper needs an unsigned char value, as a negative char is undefined behaviour. It works byte
  // by byte, so in the default C locale only a to z change and multi-byte characters pass through.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  return s;
}

int currentLevelIndex() { return GameManager::Instance ? GameManager::Instance->levelIndex : 1; }

}  // namespace

void UIReward::visitFields(platform::FieldVisitor& v) {
  UIManager::visitFields(v);
  v("rewardSprites", rewardSprites);
  v("rewardOutlineSprites", rewardOutlineSprites);
  v("unlockLevelIndexes", unlockLevelIndexes);
  v("unlockMessages", unlockMessages);
  v("rewardImage", rewardImage);
  v("rewardImageOutline", rewardImageOutline);
  v("unlockedText", unlockedText);
  v("levelText", levelText);
}

bool UIReward::isNextRewardAvailable() const {
  // Relies on ascending order: with unlocks 5, 10, 20 it is true at level 19 and false at 20.
  return !unlockLevelIndexes.empty() && currentLevelIndex() < unlockLevelIndexes.back();
}

void UIReward::start() {
  const int levelIndex = currentLevelIndex();
  if (levelText) levelText->setText("Day " + std::to_string(levelIndex));
  // Comes before startScreen() so that pictures hidden here are already inactive and are left out
  // of the fade-in.
  showProgress(levelIndex);
  startScreen();
}

void UIReward::hideRewardImages() {
  if (rewardImage) rewardImage->sceneObject().setActive(false);
  if (rewardImageOutline) rewardImageOutline->sceneObject().setActive(false);
}

void UIReward::showProgress(int levelIndex) {
  if (unlockLevelIndexes.empty()) {
    engine().logger().error("UIReward on " + sceneObject().name() + " has no unlock level indexes");
    hideRewardImages();
    return;
  }
  // prev: the last unlock reached (1 before the first); next: the one being worked towards, at
  // position `index`. At or past the last unlock both are the last one.
  int prev = 1;
  size_t index = 0;
  int next = unlockLevelIndexes.front();
  for (size_t i = 0; i < unlockLevelIndexes.size(); ++i) {
    const int v = unlockLevelIndexes[i];
    // With unlocks 5, 10, 20, level 7 ends with prev 5, next 10 and index 1, while level 3 keeps
    // prev 1, next 5 and index 0.
    if (levelIndex < v) continue;
    prev = v;
    if (i + 1 < unlockLevelIndexes.size()) {
      index = i + 1;
      next = unlockLevelIndexes[i + 1];
    }
  }
  const int span = next - prev;
  // At level 20 of that example both are 20, so no reward is left; returning here also keeps the
  // divisions below from dividing by zero.
  if (span <= 0) {
    hideRewardImages();
    return;
  }
  if (index >= rewardSprites.size() || index >= rewardOutlineSprites.size() ||
      index >= unlockMessages.size()) {
    engine().logger().error("UIReward on " + sceneObject().name() +
                            " has no sprite, outline or message for reward " +
                            std::to_string(index));
    hideRewardImages();
    return;
  }
  platform::Image* image = rewardImage.get();
  platform::Image* outline = rewardImageOutline.get();
  if (image) image->sprite = rewardSprites[index];
  if (outline) outline->sprite = rewardOutlineSprites[index];
  if (unlockedText) unlockedText->setText(upperCase(unlockMessages[index]));
  if (!image) return;
  // Level 7 starts at 2/5 = 0.4 and fills to 3/5 = 0.6; level 9 goes from 0.8 to 1.0.
  image->setFillAmount(float(levelIndex - prev) / float(span));
  const float end = float(levelIndex - prev + 1) / float(span);
  platform::TweenManager* tw = tweens();
  if (!tw) {
    image->setFillAmount(end);
    return;
  }
  platform::Timeline seq = tw->sequence();
  seq.appendInterval(FILL_DELAY)
      .append(tw->to<float>([image] { return image->fillAmount; },
                            [image](const float& f) { image->setFillAmount(f); }, end,
                            FILL_DURATION)
                  .setTarget(image));
  // Reaches exactly 1 when the next level is the unlock level, since a number divided by itself
  // has no rounding error.
  if (end >= 1.0f) {
    // The full reward pulses once while its name appears.
    seq.append(platform::scaleTo(*tw, image->transform(), PULSE_SCALE, PULSE_DURATION))
        .join(fadeTo(*tw, image, 0.0f, PULSE_DURATION));
    if (outline)
      seq.join(platform::scaleTo(*tw, outline->transform(), PULSE_SCALE, PULSE_DURATION));
    if (unlockedText) seq.join(fadeTo(*tw, unlockedText.get(), 1.0f, PULSE_DURATION));
    seq.append(platform::scaleTo(*tw, image->transform(), 1.0f, PULSE_DURATION))
        .join(fadeTo(*tw, image, 1.0f, PULSE_DURATION));
    if (outline) seq.join(platform::scaleTo(*tw, outline->transform(), 1.0f, PULSE_DURATION));
  }
  seq.setTarget(image);
}

}  // namespace game
