/*
 * Turns a progress value into the visible width of a bar and ends the loading screen when that
 * value passes 1. start finds the bar and measures it, update advances the value with the clock,
 * and both go through setProgress, which draws and also runs the finish. The finished flag keeps
 * that finish from running twice.
 */
#include "ui/UILoadingBar.h"

#include "game/GameManager.h"
#include "game/RegionalAds.h"
#include "platform/tween/Timeline.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::UILoadingBar)

namespace {

// Searches depth first and counts depth down to 0, where only the object itself is tested. A name
// match without a RectTransform does not end the search; its children are still tried.
platform::RectTransform* findRect(platform::SceneObject& o, const std::string& name, int depth) {
  if (o.name() == name) {
    if (auto* r = o.getComponent<platform::RectTransform>()) return r;
  }
  if (depth <= 0) return nullptr;
  for (size_t i = 0; i < o.childCount(); ++i) {
    if (auto* r = findRect(*o.child(i), name, depth - 1)) return r;
  }
  return nullptr;
}

}  // namespace

void UILoadingBar::visitFields(platform::FieldVisitor& v) {
  UIManager::visitFields(v);
  v("progressBar", progressBar);
  v("progressBarWidth", progressBarWidth);
  v("finished", finished);
  v("minProgress", minProgress);
  v("maxProgress", maxProgress);
  v("progress", progress);
  v("updateProgressBasedOnElapsedTime", updateProgressBasedOnElapsedTime);
  v("loadingDuration", loadingDuration);
  v("finishWhenProgressReachedOne", finishWhenProgressReachedOne);
  v("logo", logo);
  v("animateLogo", animateLogo);
}

void UILoadingBar::start() {
  progressBar = findRect(sceneObject(), progressImageName, 6);
  // The full width has to be read before setProgress moves the bar's edge, since every later
  // offset is computed from it.
  if (progressBar) progressBarWidth = progressBar->width();
  setProgress(0.0f);
  if (animateLogo && logo) {
    if (platform::TweenManager* tw = tweens()) {
      platform::Transform& t = logo->transform();
      tw->sequence()
          .append(platform::scaleTo(*tw, t, 1.1f, 0.5f))
          .append(platform::scaleTo(*tw, t, 1.0f, 0.5f))
          .setLoops(-1)
          .setTarget(&t);
    }
  }
}

void UILoadingBar::update() {
  if (!finished && updateProgressBasedOnElapsedTime) {
    setProgress(progress + engine().time().deltaTime / loadingDuration);
  }
}

// Only a value above 1 finishes; it is then cut back to 1 so the bar draws full.
void UILoadingBar::setProgress(float p) {
  progress = p;
  if (p > 1.0f && finishWhenProgressReachedOne && !finished) {
    finished = true;
    progress = p = 1.0f;
    if (GameManager::Instance) GameManager::Instance->isLoadingFished = true;
    hideAndDestroy();
    if (sceneObject().activeInHierarchy()) startSequence(doShowFenLater());
  }
  if (platform::RectTransform* bar = progressBar.get()) {
    const float shown = minProgress + p * (maxProgress - minProgress);
    // With the range 0 to 1, a width of 400 and p = 0.25, the offset is -(0.75 * 400) = -300,
    // which leaves a quarter showing.
    glm::vec2 offset = bar->offsetMax();
    // A sliver below 5 % would draw as a broken end cap; the bar stays empty instead.
    offset.x = shown < 0.05f ? -progressBarWidth : -((1.0f - shown) * progressBarWidth);
    bar->setOffsetMax(offset);
  }
}

platform::Sequence UILoadingBar::doShowFenLater() {
  co_await platform::seconds(0.4f);
  ShowFen();
}

void UILoadingBar::ShowFen() { RegionalAds::OnShowFen(engine()); }

void UILoadingBar::zoominAndCallback(std::function<void()> callback) {
  platform::TweenManager* tw = tweens();
  // With nothing to animate the callback runs at once, so the caller's next step still happens.
  if (!tw || !logo) {
    if (callback) callback();
    return;
  }
  platform::scaleTo(*tw, logo->transform(), 1.1f, 0.5f).onComplete(std::move(callback));
}

}  // namespace game
