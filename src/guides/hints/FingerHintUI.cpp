/*
 * Runs the tutorial finger as a small loop of timed sequences steered by update(). showHint()
 * starts doFindNext(), which picks the first marker below this object and sets following_. From
 * then on update() starts a doSlide() whenever moving is false, so the slide repeats while the
 * marker is shown and its guide point is unsolved. Once that ends, update() hides the finger,
 * clears following_ and schedules the next search. The two flags keep update() from starting a
 * second slide or search while one is running.
 */
#include "guides/hints/FingerHintUI.h"

#include <optional>
#include <vector>

#include "game/FeatureFlags.h"
#include "game/GameManager.h"
#include "game/TransformUtils.h"
#include "guides/GuidePoint.h"
#include "guides/hints/GuidePointMarker.h"
#include "guides/ik/IKGuidePoint.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "progress/ProgressProvider.h"
#include "progress/ik/IKProgressProvider.h"
#include "story/BlendShapeLevel.h"
#include "story/GuideCutScene.h"
#include "story/stages/IKCutScene.h"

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
  // Checked after the wait, not before it, because the stage may have changed during those
  // seconds.
  if (!hintApplies()) co_return;
  Button* button = fingerHintButton.get();
  if (!button) co_return;
  button->sceneObject().setActive(true);
  Graphic* image = button->targetGraphic ? button->targetGraphic.get()
                                         : button->sceneObject().getComponent<Image>();
  if (!image) co_return;
  // The image's own alpha is the goal of the fade, so a button set to 0.8 goes from 0 to 0.8.
  const float shownAlpha = image->alpha();
  image->setAlpha(0.0f);
  TweenManager* tweens = engine().service<TweenManager>();
  if (!tweens) {
    // Without tweens nothing would raise the alpha again, so it is put back at once.
    image->setAlpha(shownAlpha);
    co_return;
  }
  Ref<Graphic> target(image);
  tweens
      ->to<float>([target] { return target ? target->alpha() : 0.0f; },
                  [target](const float& a) {
                    if (target) target->setAlpha(a);
                  },
                  shownAlpha, BUTTON_FADE_DURATION)
      .setTarget(image);
}

// Needs both an IK guide point among the markers and a current IK cut scene whose progress
// provider leads to an IKProgressProvider. A null anywhere along that chain means no.
bool FingerHintUI::hintApplies() const {
  bool ikMarker = false;
  for (const Marker& m : findMarkers()) {
    if (dynamic_cast<const IKGuidePoint*>(m.guidePoint)) {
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
  if (!cutScene || !dynamic_cast<const IKCutScene*>(cutScene)) return false;
  const auto* guideCutScene = dynamic_cast<const GuideCutScene*>(cutScene);
  const ProgressProvider* provider =
      guideCutScene ? guideCutScene->progressProvider.get() : nullptr;
  if (!provider) return false;
  return TransformUtils::find<IKProgressProvider>(&provider->transform(), SEARCH_DEPTH, false) !=
         nullptr;
}

void FingerHintUI::showHint() {
  startSequence(doFindNext(0.0f));
  if (Button* button = fingerHintButton.get()) button->sceneObject().setActive(false);
}

Sequence FingerHintUI::doFindNext(float delay) {
  co_await seconds(delay);
  const std::vector<Marker> markers = findMarkers();
  // Takes the first marker found without checking that it is shown or unsolved. update() lets go
  // of an unsuitable one and searches again after NEXT_MARKER_DELAY. With no markers, following_
  // stays false and the finger rests until showHint() is called again.
  Component* first = markers.empty() ? nullptr : markers.front().component;
  followedMarker_.reset(first);
  followedGuidePointSprite.reset(dynamic_cast<GuidePointSprite*>(first));
  following_ = first != nullptr;
}

FingerHintUI::Marker FingerHintUI::markerOf(Component& c) {
  // Sprites are tested first, so a component that is both kinds counts as a sprite. Anything else
  // yields an empty Marker, which findMarkers() drops.
  if (auto* sprite = dynamic_cast<GuidePointSprite*>(&c)) return {sprite, sprite->guidePoint.get()};
  if (auto* hint = dynamic_cast<GuidePointMarker*>(&c)) return {&c, hint->markedGuidePoint()};
  return {};
}

std::vector<FingerHintUI::Marker> FingerHintUI::findMarkers() const {
  std::vector<Component*> components;
  TransformUtils::findAll<Component>(&transform(), components, SEARCH_DEPTH, false);
  std::vector<Marker> markers;
  for (Component* c : components) {
    if (Marker m = markerOf(*c); m.component) markers.push_back(m);
  }
  return markers;
}

bool FingerHintUI::markerShown(const Marker& m) {
  // Also rejects the empty Marker that update() builds for a destroyed component, and a null guide
  // point, so callers may use guidePoint after a true result.
  if (!m.component || !m.component->enabled() || !m.guidePoint) return false;
  // A HUD hint circle hides its image, not itself, while its guide point is inactive.
  if (!dynamic_cast<GuidePointSprite*>(m.component))
    return m.guidePoint->sceneObject().activeInHierarchy();
  return true;
}

vec3 FingerHintUI::hintFromOf(const Marker& m) {
  if (auto* sprite = dynamic_cast<GuidePointSprite*>(m.component))
    return sprite->getHintFromPosition();
  const auto* rect = m.component->sceneObject().getComponent<RectTransform>();
  return rect ? vec3(rect->anchoredPosition(), 0.0f) : vec3(0.0f);
}

vec3 FingerHintUI::hintToOf(const Marker& m) {
  if (auto* sprite = dynamic_cast<GuidePointSprite*>(m.component))
    return sprite->getHintToPosition();
  // A zero vector means there is nowhere to point: no guide point, target, camera or canvas.
  // update() treats it as a reason to let the marker go.
  if (!m.guidePoint) return vec3(0.0f);
  const std::optional<vec3> target = m.guidePoint->hintTarget();
  // The same projection the hint circle places itself with, so both ends share one space.
  const Camera* camera = Camera::main(m.component->engine());
  const Canvas* canvas = Canvas::nearest(m.component->sceneObject());
  if (!target || !camera || !canvas) return vec3(0.0f);
  return vec3(worldToCanvasPosition(*camera, canvas->rectTransform(), *target), 0.0f);
}

void FingerHintUI::update() {
  // A running slide is left to finish; the marker is looked at again only after it.
  if (!following_ || moving) return;
  // The HUD replaces its markers when the stage changes; a marker destroyed under the finger is
  // let go like a solved one, instead of leaving the finger frozen on screen.
  Component* followed = followedMarker_.get();
  const Marker marker = followed ? markerOf(*followed) : Marker{};
  if (markerShown(marker) && !marker.guidePoint->autocompleted) {
    const vec3 from = hintFromOf(marker);
    const vec3 to = hintToOf(marker);
    if (to != vec3(0.0f)) {
      setFingerShown(true);
      // Set before the sequence starts and cleared at its end. The following update() then reads
      // both ends afresh and puts the finger back at the marker for another pass.
      moving = true;
      if (Image* finger = fingerImage.get())
        finger->rectTransform().setAnchoredPosition(vec2(from));
      startSequence(doSlide(vec2(to)));
      return;
    }
  }
  followedMarker_.reset();
  followedGuidePointSprite.reset();
  // Cleared before the search is scheduled; otherwise update() would start another search on each
  // frame of the delay.
  following_ = false;
  setFingerShown(false);
  startSequence(doFindNext(NEXT_MARKER_DELAY));
}

Sequence FingerHintUI::doSlide(vec2 to) {
  Image* finger = fingerImage.get();
  TweenManager* tweens = engine().service<TweenManager>();
  if (finger && tweens) {
    // The tween callbacks outlive this scope, so they test a Ref before touching the finger's
    // rectangle.
    Ref<RectTransform> rect(&finger->rectTransform());
    tweens
        ->to<vec2>([rect] { return rect ? rect->anchoredPosition() : vec2(0.0f); },
                   [rect](const vec2& p) {
                     if (rect) rect->setAnchoredPosition(p);
                   },
                   to, SLIDE_DURATION)
        .setTarget(&finger->rectTransform());
  } else if (finger) {
    finger->rectTransform().setAnchoredPosition(to);
  }
  // Waits the full duration even when the finger jumped or is missing, which holds the loop to one
  // pass per SLIDE_DURATION instead of one per frame.
  co_await seconds(SLIDE_DURATION);
  moving = false;
}

void FingerHintUI::setFingerShown(bool shown) {
  // Switches only the image component; its object stays active.
  if (Image* finger = fingerImage.get()) finger->setEnabled(shown);
}

}  // namespace game
