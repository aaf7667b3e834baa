/*
 * Swings a needle across a reward gauge, turns its position into a multiplier and pays out one
 * reward, multiplied or plain. awake sets up the needle's tween, and update watches the position
 * and repaints the labels when the zone changes. Both button handlers close the input, add the
 * coins to CurrencyManager and then reach advance. That order matters, because advance counts the
 * shown number up from the balance minus the reward. It also starts the coin flight and the wait
 * after which the screen moves on.
 */
#include "meta/CurrencyMultiplier.h"

#include <cmath>

#include "game/CurrencyManager.h"
#include "game/TransformUtils.h"
#include "game/UIUtils.h"
#include "platform/tween/Timeline.h"
#include "platform/tween/TweenManager.h"
#include "progress/CustomValueProgressProvider.h"
#include "ui/BlendShapeCompleteUI.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::CurrencyMultiplier)

namespace {

// A null button or one without a RectTransform is skipped. The offset is added to the current
// position, so a repeated call moves the button further.
void lift(platform::Button* b, float by) {
  if (!b) return;
  if (auto* r = b->sceneObject().getComponent<platform::RectTransform>())
    r->setAnchoredPosition(r->anchoredPosition() + platform::vec2(0.0f, by));
}

}  // namespace

void CurrencyMultiplier::awake() {
  // References that are already set are kept; the screen and the claim label are searched for only
  // when missing.
  if (!ui) ui = TransformUtils::findParent<BlendShapeCompleteUI>(&transform(), true);
  if (!claimButtonText && claimButton) {
    claimButtonText = TransformUtils::find<platform::Text>(&claimButton->transform(), 5, false);
  }
  if (BlendShapeCompleteUI* screen = ui.get()) {
    lift(screen->storyButton.get(), BUTTON_LIFT);
    lift(screen->storeButton.get(), BUTTON_LIFT);
  }
  // The labels are painted before the early return below, so a gauge without an arrow still shows
  // an amount: index 0 with a reward of 50 gives 5 * 50 = 250.
  refreshLabels();
  auto* own = sceneObject().getComponent<platform::RectTransform>();
  auto* tw = engine().service<platform::TweenManager>();
  if (!arrow || !own || !tw) return;
  // The needle covers 90% of this object's width: a width of 400 gives 0.9 * 400 * 0.5 = 180 to
  // either side of 0.
  const float halfWidth = 0.9f * own->width() * 0.5f;
  // The tween outlives this method, so its callbacks hold a Ref and test it in case the arrow is
  // gone.
  platform::Ref<platform::RectTransform> needle(arrow.get());
  auto moveTo = [&](float x, float d) {
    return tw
        ->to<float>([needle] { return needle ? needle->anchoredPosition().x : 0.0f; },
                    [needle](const float& v) {
                      if (needle) needle->setAnchoredPosition({v, needle->anchoredPosition().y});
                    },
                    x, d)
        .setEase(platform::Ease::Linear);
  };
  // The middle leg covers twice the distance in twice the time, so a needle starting at 0 keeps an
  // even speed: 0.75 s out, 1.5 s across, 0.75 s back. Ending at 0 lets the next loop begin
  // without a jump.
  platform::Timeline swing = tw->sequence();
  swing.append(moveTo(halfWidth, SWING_HALF));
  swing.append(moveTo(-halfWidth, 2.0f * SWING_HALF));
  swing.append(moveTo(0.0f, SWING_HALF));
  swing.setLoops(-1).setTarget(this);
  arrowTween = swing;
}

void CurrencyMultiplier::onDestroy() {
  // The swing has no end of its own, so it is stopped with the component. After a claim it is
  // already dead, hence the test.
  if (arrowTween.valid()) arrowTween.kill();
}

// Zones count outwards from the middle, 1 to 3 for positive x and 4 to 6 for negative x. The
// offsets must rise from offset4x to offset2x. With 55, 125 and 180, x = 40 is zone 0, x = 100 is
// zone 1 and x = -100 is zone 1 + 3 = 4. A distance exactly on an offset belongs to the inner
// zone.
int CurrencyMultiplier::zoneIndex(float x) const {
  const float d = std::fabs(x);
  if (d <= offset4x) return 0;
  const int side = x > 0.0f ? 0 : 3;
  if (d <= offset3x) return 1 + side;
  if (d <= offset2x) return 2 + side;
  return 3 + side;
}

// The table follows the numbering of zoneIndex, so zones 1 and 4 both give 4. An index outside 0
// to 6 gives 1, which leaves the reward unmultiplied.
int CurrencyMultiplier::multiplierOfZone(int index) {
  static constexpr int kMultipliers[] = {5, 4, 3, 2, 4, 3, 2};
  return index >= 0 && index < 7 ? kMultipliers[index] : 1;
}

void CurrencyMultiplier::update() {
  if (!arrow) return;
  const int index = zoneIndex(arrow->anchoredPosition().x);
  if (index == currentMulitplierIndex) return;
  currentMulitplierIndex = index;
  refreshLabels();
}

// multiplierTexts must be in zone order, because a label's place in the list is compared with the
// zone index.
void CurrencyMultiplier::refreshLabels() {
  for (size_t i = 0; i < multiplierTexts.size(); ++i) {
    if (platform::Text* t = multiplierTexts[i].get()) {
      t->color = {1.0f, 1.0f, 1.0f, int(i) == currentMulitplierIndex ? 1.0f : 0.5f};
    }
  }
  if (claimButtonText) {
    claimButtonText->setText(
        "Get\n" + std::to_string(getCurrentMultiplier() * defaultCurrencyAmountForLevelCompletion));
  }
}

// Closing the input first makes a further press on either button return at once. The zone is
// settled before the amount is worked out: a needle at x = 60 is in zone 1 and pays 4 * 50 = 200.
void CurrencyMultiplier::handleClaimMultiplierClick() {
  if (!inputEnabled || advanced) return;
  inputEnabled = false;
  // The zone of this frame's needle, not of the frame the tween moves it on next.
  if (arrow) currentMulitplierIndex = zoneIndex(arrow->anchoredPosition().x);
  if (arrowTween.valid()) arrowTween.kill();
  handleRewardGranted();
}

void CurrencyMultiplier::handleRewardGranted() {
  const int amount = getCurrentMultiplier() * defaultCurrencyAmountForLevelCompletion;
  // The coins go in before advance reads the balance; otherwise the count would end at the old
  // number.
  if (CurrencyManager::Instance) CurrencyManager::Instance->addCurrency(amount);
  advance(amount, 2.0f);
}

// The multiplier plays no part here, so the needle may go on swinging without changing the amount.
void CurrencyMultiplier::handleNoThanksClick() {
  if (!inputEnabled || advanced) return;
  inputEnabled = false;
  if (CurrencyManager::Instance)
    CurrencyManager::Instance->addCurrency(defaultCurrencyAmountForLevelCompletion);
  advance(defaultCurrencyAmountForLevelCompletion, 1.5f);
  UIUtils::disableButton(noThanksButton.get());
}

// Null when the screen, its panel object or the component on it is missing; advance then looks for
// the badge instead.
CurrencyPanel* CurrencyMultiplier::panel() const {
  BlendShapeCompleteUI* screen = ui.get();
  platform::SceneObject* o = screen ? screen->currencyPanel.get() : nullptr;
  return o ? o->getComponent<CurrencyPanel>() : nullptr;
}

void CurrencyMultiplier::advance(int addedCurrency, float duration) {
  if (advanced) return;
  advanced = true;
  auto* tw = engine().service<platform::TweenManager>();
  if (CustomValueProgressProvider* p = progressProvider.get(); p && tw) {
    platform::Ref<CustomValueProgressProvider> ref(p);
    tw->to<float>([ref] { return ref ? ref->progress : 1.0f; },
                  [ref](const float& v) {
                    if (ref) ref->progress = v;
                  },
                  1.0f, 0.25f)
        .setEase(platform::Ease::OutSine)
        .setTarget(p);
  }
  // The balance already includes the reward. If 200 was added to 120, this reads 320 and the count
  // runs from 320 - 200 = 120 up to 320.
  const int to = CurrencyManager::Instance ? CurrencyManager::Instance->getCurrencyCount() : 0;
  CurrencyPanel* target = panel();
  BlendShapeCompleteUI* screen = ui.get();
  // Without a balance panel the coins fly to the screen's badge and its count is counted up.
  const platform::Transform* badge =
      screen && screen->currencyBadgeImage ? &screen->currencyBadgeImage->transform() : nullptr;
  const platform::Transform& destination = target  ? target->transform()
                                           : badge ? *badge
                                                   : transform();
  if (CurrencyAnimation* coins = currencyAnimation.get()) {
    coins->duration = duration;
    const platform::Transform* from = claimButton ? &claimButton->transform() : &transform();
    coins->animateCurrency(*from, destination, addedCurrency);
  }
  if (target) {
    // Periodic updating goes off first, to leave the text to the running count.
    target->updatePeriodically = false;
    target->animateCount(duration * 0.8f, to - addedCurrency, to);
  } else if (platform::Text* count = screen ? screen->currencyCountText.get() : nullptr;
             count && tw) {
    // The number lives in a shared int because the label holds text. Both callbacks own a share,
    // so it outlasts this method.
    auto value = std::make_shared<int>(to - addedCurrency);
    platform::Ref<platform::Text> label(count);
    tw->to<int>([value] { return *value; },
                [value, label](const int& v) {
                  *value = v;
                  if (label) label->setText(std::to_string(v));
                },
                to, duration * 0.8f)
        .setTarget(this);
  }
  // The wait is as long as the count: 1.6 s for a duration of 2 s, 1.2 s for 1.5 s.
  startSequence(doAdvanceAfter(duration * 0.8f));
}

void CurrencyMultiplier::handleRewardClosed() {
  inputEnabled = true;
  startSequence(doAdvanceAfter(3.0f));
}

platform::Sequence CurrencyMultiplier::doAdvanceAfter(float seconds) {
  co_await platform::seconds(seconds);
  // The screen is looked up after the wait, since it may have gone in the meantime.
  if (BlendShapeCompleteUI* screen = ui.get()) screen->handleAdvanceLevelClick();
}

// Plays a sample flight with a count of 100 and leaves the balance alone.
void CurrencyMultiplier::generate() {
  CurrencyPanel* target = panel();
  if (currencyAnimation && noThanksButton && target)
    currencyAnimation->animateCurrency(noThanksButton->transform(), target->transform(), 100);
}

void CurrencyMultiplier::visitFields(platform::FieldVisitor& v) {
  Generator::visitFields(v);
  v("arrow", arrow);
  v("currencyAnimation", currencyAnimation);
  v("claimButton", claimButton);
  v("noThanksButton", noThanksButton);
  v("inputEnabled", inputEnabled);
  v("multiplierTexts", multiplierTexts);
  v("currentMulitplierIndex", currentMulitplierIndex);
  v("offset4x", offset4x);
  v("offset3x", offset3x);
  v("offset2x", offset2x);
  v("advanced", advanced);
  v("defaultCurrencyAmountForLevelCompletion", defaultCurrencyAmountForLevelCompletion);
  v("progressProvider", progressProvider);
}

void CurrencyMultiplier::registerOperations(platform::OperationBuilder<CurrencyMultiplier>& b) {
  b.add("handleClaimMultiplierClick", &CurrencyMultiplier::handleClaimMultiplierClick);
  b.add("handleNoThanksClick", &CurrencyMultiplier::handleNoThanksClick);
}

}  // namespace game
