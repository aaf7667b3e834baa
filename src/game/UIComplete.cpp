/*
 * Runs the completion screen as one timed sequence: show the old balance, credit the reward, wait
 * a second, then animate the difference. The displayed number and the CurrencyManager balance are
 * separate, so the credit is booked before the wait and does not depend on the animation
 * finishing. The counter and the coins run on independent tweens that last one second each, which
 * keeps them ending together.
 */
#include "game/UIComplete.h"

#include "game/CurrencyManager.h"
#include "game/GameManager.h"
#include "game/GameSounds.h"
#include "game/LoveStoryLevelPackManager.h"
#include "platform/tween/Timeline.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::UIComplete)

void UIComplete::visitFields(platform::FieldVisitor& v) {
  UIManager::visitFields(v);
  v("currencyBadgeImage", currencyBadgeImage);
  v("currencyEffectImage", currencyEffectImage);
  v("currencyCountText", currencyCountText);
  v("currencyCount", currencyCount);
  v("titleText", titleText);
  v("showAdOnStart", showAdOnStart);
  v("allowAddingCurrency", allowAddingCurrency);
}

void UIComplete::registerOperations(platform::OperationBuilder<UIComplete>& b) {
  b.add("PlaySound", &UIComplete::PlaySound);
}

void UIComplete::start() { startSequence(doStartComplete()); }

void UIComplete::setCurrencyCount(int value) {
  currencyCount = value;
  if (platform::Text* t = currencyCountText.get()) t->setText(std::to_string(value));
}

platform::Sequence UIComplete::doStartComplete() {
  startScreen();
  // The balance is read before the reward is added, so the counter starts at the old value; with
  // no manager it starts at 0.
  setCurrencyCount(CurrencyManager::Instance ? CurrencyManager::Instance->count : 0);
  Level* level = GameManager::Instance ? GameManager::Instance->level.get() : nullptr;
  const bool loveLevel =
      level && LoveStoryLevelPackManager::Instance &&
      LoveStoryLevelPackManager::Instance->ownsPackName(level->specialLevelPackName);
  // The level may be destroyed during the wait below, so a Ref is tested afterwards instead of the
  // raw pointer; loveLevel is worked out beforehand for the same reason.
  platform::Ref<Level> levelRef(level);
  // While adding is allowed, only a special level that belongs to a love-story pack is refused the
  // reward; having no level at all still earns it.
  if (allowAddingCurrency && (!level || !level->isSpecialLevel || !loveLevel)) {
    if (CurrencyManager::Instance) CurrencyManager::Instance->addCurrency(COMPLETION_REWARD);
    co_await platform::seconds(1.0f);
    animateCurrency();
  }
  if (levelRef && loveLevel && titleText) titleText->setText("闯关成功!");
}

void UIComplete::animateCurrency() {
  // Fixed once, so the target stays put while the setter changes currencyCount: from 120 the
  // counter runs to 170.
  const int from = currencyCount;
  if (platform::TweenManager* tw = tweens()) {
    platform::Ref<UIComplete> self(this);
    tw->to<int>([self, from]() { return self ? self->currencyCount : from; },
                [self](const int& v) {
                  if (self) self->setCurrencyCount(v);
                },
                from + COMPLETION_REWARD, 1.0f)
        .setTarget(this);
  } else {
    setCurrencyCount(from + COMPLETION_REWARD);
  }
  for (int i = 0; i < FLYING_COINS; ++i) spawnCoin();
}

void UIComplete::spawnCoin() {
  platform::Random& random = engine().random();
  const float dx = random.range(-250.0f, 250.0f);
  const float dy = random.range(-250.0f, 250.0f);
  platform::RectTransform* effect = currencyEffectImage.get();
  if (!effect) return;
  platform::SceneObject* parent = effect->sceneObject().parent();
  platform::SceneObject* coin = engine().instantiate(
      effect->sceneObject(), effect->transform().position(), glm::quat(1, 0, 0, 0), parent);
  if (!coin) return;
  coin->setActive(true);
  GameSounds::play(engine(), "SuddenReward");
  // The second sound falls as the coin finishes scattering, 0.25 s into its flight.
  startSequence(doPlaySoundLater(0.25f));
  coin->transform().setLocalScale(coin->transform().localScale() * random.range(0.75f, 1.25f));
  platform::TweenManager* tw = tweens();
  // Without tweens nothing here would move or remove the clone, so it is dropped at once.
  if (!tw) {
    engine().destroy(coin);
    return;
  }
  if (auto* image = coin->getComponent<platform::Image>()) {
    tw->to<float>([image] { return image->alpha(); },
                  [image](const float& a) { image->setAlpha(a); }, 1.0f, 0.25f)
        .setTarget(image);
  }
  const glm::vec3 scatter = effect->transform().localPosition() + glm::vec3(dx, dy, 0.0f);
  // Both stops are local positions, so the badge must share the effect's parent space for the
  // coins to land on it.
  const glm::vec3 badge = currencyBadgeImage ? currencyBadgeImage->transform().localPosition()
                                             : effect->transform().localPosition();
  platform::Engine* e = &engine();
  platform::Ref<platform::SceneObject> coinRef(coin);
  tw->sequence()
      .append(platform::moveLocalTo(*tw, coin->transform(), scatter, 0.25f)
                  .setEase(platform::Ease::OutCubic))
      .append(platform::moveLocalTo(*tw, coin->transform(), badge, 0.75f)
                  .setEase(platform::Ease::InOutSine))
      .appendCallback([e, coinRef] {
        if (coinRef) e->destroy(coinRef.get());
      })
      .setTarget(coin);
}

platform::Sequence UIComplete::doPlaySoundLater(float delay) {
  co_await platform::seconds(delay);
  PlaySound();
}

void UIComplete::PlaySound() { GameSounds::play(engine(), "applyingMore"); }

}  // namespace game
