#include "guides/hints/FingerHintUI.h"

#include <vector>

#include "game/FeatureFlags.h"
#include "game/GameManager.h"
#include "game/TransformUtils.h"
#include "guides/GuidePoint.h"
#include "guides/TypeNameSearch.h"
#include "platform/core/Engine.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "progress/ProgressProvider.h"
#include "story/BlendShapeLevel.h"
#include "story/GuideCutScene.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(FingerHintUI)

void FingerHintUI::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("fingerHintButton", fingerHintButton);
  v("fingerImage", fingerImage);
  v("followedGuidePointSprite", followedGuidePointSprite);
  v("moving", moving);
}

void FingerHintUI::registerOperations(OperationBuilder<FingerHintUI>& b) {
  b.add("showHint", &FingerHintUI::showHint);
}

void FingerHintUI::start() {
  const FeatureFlags* flags = FeatureFlags::Instance;
  const GameManager* gm = GameManager::Instance;
  if (!flags || !flags->showTutorialFingerOnFirstLevels || !gm) return;
  if (gm->levelIndex >= LAST_LEVEL_INDEX) return;
  startSequence(doShowButtonLater());
}

Sequence FingerHintUI::doShowButtonLater() {
  co_await seconds(BUTTON_DELAY);
  if (!hintApplies()) co_return;
  Button* button = fingerHintButton.get();
  if (!button) co_return;
  button->sceneObject().setActive(true);
  Graphic* image = button->targetGraphic ? button->targetGraphic.get()
                                         : button->sceneObject().getComponent<Image>();
  if (!image) co_return;
  const float shownAlpha = image->alpha();
  image->setAlpha(0.0f);
  TweenManager* tweens = engine().service<TweenManager>();
  if (!tweens) {
    image->setAlpha(shownAlpha);
    co_return;
  }
  Ref<Graphic> target(image);
  tweens->to<float>([target] { return target ? target->alpha() : 0.0f; },
                    [target](const float& a) {
                      if (target) target->setAlpha(a);
                    },
                    shownAlpha, BUTTON_FADE_DURATION)
      .setTarget(image);
}

bool FingerHintUI::hintApplies() const {
  std::vector<GuidePointSprite*> markers;
  TransformUtils::findAll<GuidePointSprite>(&transform(), markers, SEARCH_DEPTH, false);
  bool ikMarker = false;
  for (const GuidePointSprite* m : markers) {
    if (const GuidePoint* g = m->guidePoint.get(); g && TypeNameSearch::isA(*g, "IKGuidePoint")) {
      ikMarker = true;
      break;
    }
  }
  if (!ikMarker) return false;

  const GameManager* gm = GameManager::Instance;
  Level* loaded = gm ? gm->getLoadedLevel() : nullptr;
  if (!loaded) loaded = TransformUtils::findInScene<Level>(engine(), 2, false);
  const auto* level = dynamic_cast<const BlendShapeLevel*>(loaded);
  if (!level) return false;
  const CutScene* cutScene = level->currentCutScene.get();
  if (!cutScene || !TypeNameSearch::isA(*cutScene, "IKCutScene")) return false;
  const auto* guideCutScene = dynamic_cast<const GuideCutScene*>(cutScene);
  const ProgressProvider* provider = guideCutScene ? guideCutScene->progressProvider.get() : nullptr;
  if (!provider) return false;
  return TypeNameSearch::find(&provider->transform(), "IKProgressProvider", SEARCH_DEPTH) != nullptr;
}

void FingerHintUI::showHint() {
  startSequence(doFindNext(0.0f));
  if (Button* button = fingerHintButton.get()) button->sceneObject().setActive(false);
}

Sequence FingerHintUI::doFindNext(float delay) {
  co_await seconds(delay);
  std::vector<GuidePointSprite*> markers;
  TransformUtils::findAll<GuidePointSprite>(&transform(), markers, SEARCH_DEPTH, false);
  followedGuidePointSprite.reset(markers.empty() ? nullptr : markers.front());
  following_ = !markers.empty();
}

void FingerHintUI::update() {
  if (!following_ || moving) return;
  // The HUD replaces its markers when the stage changes; a marker destroyed under the finger is
  // let go like a solved one, instead of leaving the finger frozen on screen.
  GuidePointSprite* marker = followedGuidePointSprite.get();
  const GuidePoint* g = marker ? marker->guidePoint.get() : nullptr;
  if (marker && marker->enabled() && g && !g->autocompleted) {
    const vec3 from = marker->getHintFromPosition();
    const vec3 to = marker->getHintToPosition();
    if (to != vec3(0.0f)) {
      setFingerShown(true);
      moving = true;
      if (Image* finger = fingerImage.get()) finger->rectTransform().setAnchoredPosition(vec2(from));
      startSequence(doSlide(vec2(to)));
      return;
    }
  }
  followedGuidePointSprite.reset();
  following_ = false;
  setFingerShown(false);
  startSequence(doFindNext(NEXT_MARKER_DELAY));
}

Sequence FingerHintUI::doSlide(vec2 to) {
  Image* finger = fingerImage.get();
  TweenManager* tweens = engine().service<TweenManager>();
  if (finger && tweens) {
    Ref<RectTransform> rect(&finger->rectTransform());
    tweens->to<vec2>([rect] { return rect ? rect->anchoredPosition() : vec2(0.0f); },
                     [rect](const vec2& p) {
                       if (rect) rect->setAnchoredPosition(p);
                     },
                     to, SLIDE_DURATION)
        .setTarget(&finger->rectTransform());
  } else if (finger) {
    finger->rectTransform().setAnchoredPosition(to);
  }
  co_await seconds(SLIDE_DURATION);
  moving = false;
}

void FingerHintUI::setFingerShown(bool shown) {
  if (Image* finger = fingerImage.get()) finger->setEnabled(shown);
}

}  // namespace game
