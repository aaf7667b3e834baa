/*
 * Shows the currency count, checks prices against it and flies coin images between two transforms.
 * The panel writes its text directly, from a once-a-second sequence or from a count tween. Each
 * coin is a clone of the effect image, driven by independent tweens for fading, shrinking and
 * flight, and the flight's completion destroys it. Tween callbacks outlive the calls that create
 * them, so they hold shared values and Refs that they check before use.
 */
#include "meta/Currency.h"

#include "game/CurrencyManager.h"
#include "platform/tween/Timeline.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::CurrencyPanel)
MARIONETTE_REGISTER_COMPONENT(game::CurrencyAnimation)

bool CurrencyController::CanPurchase(int price, int overridePrice) {
  // Without a currency manager nothing can be bought, whatever the price.
  return CurrencyManager::Instance &&
         CurrencyManager::Instance->canAfford(effectivePrice(price, overridePrice));
}

// ---------------------------------------------------------------- panel

void CurrencyPanel::start() {
  updateText();
  startSequence(doRefreshPeriodically());
}

platform::Sequence CurrencyPanel::doRefreshPeriodically() {
  // The flag is tested once per second, so clearing it ends the sequence at the next test. Setting
  // it again does not restart the loop, which only start() launches.
  while (updatePeriodically) {
    updateText();
    co_await platform::seconds(1.0f);
  }
}

void CurrencyPanel::updateText() {
  updateText(CurrencyManager::Instance ? CurrencyManager::Instance->getCurrencyCount() : 0);
}

void CurrencyPanel::updateText(int count) {
  if (text) text->setText(std::to_string(count));
}

void CurrencyPanel::animateCount(float duration, int from, int to) {
  auto* tw = engine().service<platform::TweenManager>();
  updateText(from);
  // Without a tween service the text jumps straight to the final count.
  if (!tw) {
    updateText(to);
    return;
  }
  // Both tween callbacks share this value after the function has returned, so it lives on the
  // heap.
  auto value = std::make_shared<int>(from);
  platform::Ref<CurrencyPanel> self(this);
  tw->to<int>([value] { return *value; },
              [value, self](const int& v) {
                *value = v;
                if (self) self->updateText(v);
              },
              to, duration)
      .setTarget(this);
}

void CurrencyPanel::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("text", text);
  v("updatePeriodically", updatePeriodically);
}

// ---------------------------------------------------------------- flying coins

void CurrencyAnimation::animateCurrency(const platform::Transform& from,
                                        const platform::Transform& to, int count) {
  // A zero or negative count launches no coins.
  for (int i = 0; i < count; ++i) animateCurrencyInstance(from, to);
}

platform::SceneObject* CurrencyAnimation::animateCurrencyInstance(const platform::Transform& from,
                                                                  const platform::Transform& to) {
  platform::RectTransform* effect = currencyEffectImage.get();
  auto* tw = engine().service<platform::TweenManager>();
  if (!effect) return nullptr;
  platform::SceneObject* coin =
      engine().instantiate(effect->sceneObject(), from.position(), glm::quat(1, 0, 0, 0),
                           effect->sceneObject().parent());
  if (!coin) return nullptr;
  coin->setActive(true);
  platform::Random& random = engine().random();
  coin->transform().setLocalScale(coin->transform().localScale() * random.range(0.75f, 1.25f));
  const glm::vec3 start = coin->transform().position();
  const glm::vec3 end = to.position();
  platform::Engine* e = &engine();
  platform::Ref<platform::SceneObject> coinRef(coin);
  // Only the flight tween's completion removes a coin, so without tweens the fresh clone is
  // destroyed at once.
  if (!tw) {
    e->destroy(coin);
    return nullptr;
  }
  auto* image = coin->getComponent<platform::Image>();
  platform::Ref<platform::Image> imageRef(image);
  // Capturing by reference is sound only because fade is called within this function; the inner
  // callbacks copy imageRef.
  auto fade = [&](float alpha, float d) {
    return tw
        ->to<float>([imageRef] { return imageRef ? imageRef->alpha() : 0.0f; },
                    [imageRef](const float& a) {
                      if (imageRef) imageRef->setAlpha(a);
                    },
                    alpha, d)
        .setTarget(coin);
  };
  if (image) fade(1.0f, 0.25f);
  const float half = duration * 0.5f;
  // Fading out and shrinking fill the second half of duration: with 2 s, both start after 1 s and
  // last 1 s.
  if (fadeout && image) fade(0.0f, half).setDelay(half);
  if (scaleout)
    platform::scaleTo(*tw, coin->transform(), 0.0f, half).setDelay(half).setTarget(coin);
  const float w = random.range(easeScaleMin, easeScaleMax);
  // Each coin draws its own flight time, so coins launched together arrive apart: a duration of 2
  // s gives 1.5 to 3 s.
  const float flight = duration * random.range(0.75f, 1.5f);
  // A local copy lets the setter work without a pointer to this component.
  const platform::Ease curve = ease;
  auto v = std::make_shared<float>(0.0f);
  tw->to<float>([v] { return *v; },
                [v, coinRef, start, end, w, curve](const float& x) {
                  *v = x;
                  if (!coinRef) return;
                  const float lin = start.y + (end.y - start.y) * x;
                  const float eased = start.y + (end.y - start.y) * platform::evaluate(curve, x);
                  // Only y mixes the eased and linear paths, which bends the flight. From y 0 to
                  // 100 at x = 0.5, an eased 25 and a linear 50 with w = 0.5 give 37.5. A w above
                  // 1 exaggerates the curve; z stays at its start value.
                  coinRef->transform().setPosition(
                      {start.x + (end.x - start.x) * x, eased * w + lin * (1.0f - w), start.z});
                },
                1.0f, flight)
      .setEase(platform::Ease::Linear)
      .onComplete([e, coinRef] {
        if (coinRef) e->destroy(coinRef.get());
      })
      .setTarget(coin);
  return coin;
}

void CurrencyAnimation::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("currencyEffectImage", currencyEffectImage);
  v("ease", ease);
  v("easeScaleMin", easeScaleMin);
  v("easeScaleMax", easeScaleMax);
  v("duration", duration);
  v("fadeout", fadeout);
  v("scaleout", scaleout);
}

}  // namespace game
