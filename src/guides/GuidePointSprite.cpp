/*
 * Keeps a canvas image over a followed world position and turns the guide point's progress into
 * colour, scale and automatic completion. awake() finds the references and hides the image, and
 * start() launches an endless sequence that calls place() at the end of each frame. place()
 * updates visibility and position, then calls evaluate() if something changed and the hint flags
 * allow it. When evaluate() finds the guide point completed near its goal, it fades the image and
 * disables this component, after which place() no longer evaluates.
 */
#include "guides/GuidePointSprite.h"

#include "game/FeatureFlags.h"
#include "game/Level.h"
#include "game/TransformUtils.h"
#include "guides/GuidePoint.h"
#include "input/MainCamera.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(GuidePointSprite)

void GuidePointSprite::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("image", image);
  v("followedTransform", followedTransform);
  v("canvasRectTransform", canvasRectTransform);
  v("rectTransform", rectTransform);
  v("uiOffset", uiOffset);
  v("lastTouchDown", lastTouchDown);
  v("lastPosition", lastPosition);
  v("guidePoint", guidePoint);
  v("guidePointWasEnabledLastFrame", guidePointWasEnabledLastFrame);
  v("progressGradient", progressGradient);
  v("flatColorProgressGradient", flatColorProgressGradient);
  v("alwaysUpdate", alwaysUpdate);
  v("level", level);
  v("autocompleted", autocompleted);
}

void GuidePointSprite::awake() {
  level.reset(TransformUtils::findInScene<Level>(engine(), 2, false));
  image.reset(sceneObject().getComponent<Image>());
  rectTransform.reset(sceneObject().getComponent<RectTransform>());
  if (Canvas* canvas = Canvas::nearest(sceneObject()))
    canvasRectTransform.reset(&canvas->rectTransform());
  // Matches the initial false of guidePointWasEnabledLastFrame, so place() switches the image on
  // at the first change to visible.
  if (Image* i = image.get()) i->setEnabled(false);
}

void GuidePointSprite::start() {
  if (GuidePoint* g = guidePoint.get(); g && g->movesWhileReleased()) {
    alwaysUpdate = true;
  }
  startSequence(doPlaceEveryFrame());
}

Sequence GuidePointSprite::doPlaceEveryFrame() {
  for (;;) {
    co_await endOfFrame();
    place();
  }
}

vec2 GuidePointSprite::canvasPositionOf(vec3 world) const {
  const Camera* camera = MainCamera::get(engine());
  const RectTransform* canvas = canvasRectTransform.get();
  if (!camera || !canvas) return vec2(0.0f);
  const vec3 viewport = camera->worldToViewportPoint(world);
  const vec2 size = canvas->rect().size();
  // Viewport (0.75, 0.5) on an 800 by 600 canvas with a centred pivot gives (600, 300) - (400,
  // 300) = (200, 0).
  return vec2(viewport) * size - size * canvas->pivot();
}

void GuidePointSprite::place() {
  GuidePoint* g = guidePoint.get();
  const TouchPlane* plane = g ? g->touchPlane.get() : nullptr;
  // A true result implies that g is not null; the code after the early return below relies on it.
  const bool visible = g && g->enabled() && g->sceneObject().activeInHierarchy() && plane &&
                       plane->enabled() && g->initialized;
  if (visible != guidePointWasEnabledLastFrame) {
    guidePointWasEnabledLastFrame = visible;
    if (Image* i = image.get()) i->setEnabled(visible);
  }
  const bool touchDown = level && g ? g->isTouchDown : false;
  const Transform* followed = followedTransform.get();
  if (!followed || !visible) return;

  const vec3 position = followed->position();
  // Has to be computed before the two last values are overwritten. The change of touchDown matters
  // on release: the default canAutocomplete() refuses while the touch is down, so the release
  // frame is the first that can complete.
  const bool evaluateNow = (touchDown && position != lastPosition) || touchDown != lastTouchDown ||
                           g->autocompleted || alwaysUpdate;
  lastPosition = position;
  lastTouchDown = touchDown;
  if (RectTransform* rt = rectTransform.get()) rt->setAnchoredPosition(canvasPositionOf(position));

  const FeatureFlags* flags = FeatureFlags::Instance;
  const bool hints = flags ? flags->useGreenCircleHints : false;
  // Placement already runs at the end of the frame, so the evaluation reads this frame's pose.
  if (evaluateNow && hints && g->allowGreenCircleHints && enabled()) evaluate();
}

void GuidePointSprite::evaluate() {
  GuidePoint* g = guidePoint.get();
  if (!g) return;
  const float progress = g->getProgress();
  const FeatureFlags* flags = FeatureFlags::Instance;
  const bool flat = flags && flags->useFlatColorGreenCircleHints;
  Image* img = image.get();
  if (img) {
    const Color c = (flat ? flatColorProgressGradient : progressGradient).evaluate(progress);
    img->setColor(vec3(c));
  }
  // Read before autocomplete() may move the control point, so the scale applied at the end belongs
  // to the same progress as the colour.
  const float scale = g->getGuidePointSpriteScaleForProgress(progress);
  // For a PositionGuidePoint that started 2 units from its goal, 0.3 units left give 0.15, which
  // is below the limit of 0.18; 0.4 units give 0.2, which is not.
  if (progress < AUTOCOMPLETE_PROGRESS) {
    if (g->canAutocomplete()) g->autocomplete(0.5f);
    // Tests the flag and not the return value, because the base autocomplete() returns false even
    // though it completes, and the flag may have been set by an earlier call.
    if (g->autocompleted && enabled()) {
      if (img) {
        if (TweenManager* tweens = engine().service<TweenManager>()) {
          Ref<Image> target(img);
          tweens
              ->to<float>([target] { return target ? target->alpha() : 0.0f; },
                          [target](const float& a) {
                            if (target) target->setAlpha(a);
                          },
                          0.0f, FADE_OUT_DURATION)
              .setTarget(img);
        } else {
          img->setAlpha(0.0f);
        }
      }
      // Closes the enabled() tests here and in place(), so the fade is started only once.
      setEnabled(false);
      autocompleted = true;
    }
  }
  transform().setLocalScale(vec3(scale));
}

vec3 GuidePointSprite::getHintFromPosition() const {
  const RectTransform* rt = rectTransform.get();
  return rt ? vec3(rt->anchoredPosition(), 0.0f) : vec3(0.0f);
}

// Uses the same canvas space as getHintFromPosition(), with z at 0. Zero is also the result when
// there is no guide point or no target.
vec3 GuidePointSprite::getHintToPosition() const {
  GuidePoint* g = guidePoint.get();
  if (!g) return vec3(0.0f);
  const std::optional<vec3> target = g->hintTarget();
  if (!target) return vec3(0.0f);
  return vec3(canvasPositionOf(*target), 0.0f);
}

}  // namespace game
