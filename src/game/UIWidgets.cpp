/*
 * Drives small screen effects, mostly by handing tweens to the engine's TweenManager and keeping
 * the handle so that a later call can kill them. The components that loop their scale share one
 * helper, scaleLoop, and differ in where the resting scale comes from and in lengths and easing.
 * The label polls its button, the progress circle runs a fill whose completion starts two fades,
 * and the gradient writes its vertex colours once at start.
 */
#include "game/UIWidgets.h"

#include "game/TransformUtils.h"
#include "game/UIUtils.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Timeline.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::WiggleButton)
MARIONETTE_REGISTER_COMPONENT(game::AlertWiggleButton)
MARIONETTE_REGISTER_COMPONENT(game::StretchAnimation)
MARIONETTE_REGISTER_COMPONENT(game::StretchScaleAnimationEffect)
MARIONETTE_REGISTER_COMPONENT(game::ButtonText)
MARIONETTE_REGISTER_COMPONENT(game::LoadingProgressCircle)
MARIONETTE_REGISTER_COMPONENT(game::GradientBackground)

namespace {

// Callers treat a null result as "no animation" and test for it before they build a tween.
platform::TweenManager* tweensOf(platform::Component& c) {
  return c.engine().service<platform::TweenManager>();
}

// An endless there-and-back scale loop of `t`; the loop as a whole runs under `loopEase`.
platform::Tween scaleLoop(platform::TweenManager& tw, platform::Transform& t, platform::vec3 there,
                          float out, platform::vec3 back, float in, platform::Ease halfEase,
                          platform::Ease loopEase) {
  // The halves are appended, so they play one after the other and one pass lasts out + in: for
  // AlertWiggleButton 0.6 + 0.85 = 1.45 seconds.
  platform::Timeline seq = tw.sequence();
  seq.append(platform::scaleTo(tw, t, there, out).setEase(halfEase));
  seq.append(platform::scaleTo(tw, t, back, in).setEase(halfEase));
  seq.setLoops(-1).setEase(loopEase).setTarget(&t);
  return seq;
}

platform::Tween fadeGraphic(platform::TweenManager& tw, platform::Graphic* g, float to, float d) {
  // The lambdas hold a Ref instead of the raw pointer because the tween can outlive the graphic;
  // once it is gone, reads give 0 and writes do nothing.
  platform::Ref<platform::Graphic> ref(g);
  return tw
      .to<float>([ref] { return ref ? ref->alpha() : 0.0f; },
                 [ref](const float& a) {
                   if (ref) ref->setAlpha(a);
                 },
                 to, d)
      .setTarget(g);
}

}  // namespace

// ---------------------------------------------------------------- wiggles

void WiggleButton::wiggleButton() {
  // The old loop has to end first, or two loops would write the same scale.
  killExistingTween();
  // A loop killed midway leaves the scale where it was, so the resting scale is restored before
  // the new loop starts. This happens even when there is no tween manager.
  transform().setLocalScale(platform::vec3(originalScale));
  platform::TweenManager* tw = tweensOf(*this);
  if (!tw) return;
  platform::Random& r = engine().random();
  const float out = r.range(0.6f, 0.8f);
  const float in = r.range(0.85f, 1.0f);
  // The scale is uniform: one number fills all three axes. With originalScale 2 and wiggleScale
  // 1.15 the button swings between 2 and 2.3.
  tween =
      scaleLoop(*tw, transform(), platform::vec3(originalScale * wiggleScale), out,
                platform::vec3(originalScale), in, platform::Ease::Linear, platform::Ease::InSine);
}

void WiggleButton::killExistingTween() {
  if (tween.valid()) tween.kill();
  // The handle is emptied so that a later call does not act on the killed tween.
  tween = {};
}

void WiggleButton::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("wiggleScale", wiggleScale);
  v("originalScale", originalScale);
}

void WiggleButton::registerOperations(platform::OperationBuilder<WiggleButton>& b) {
  b.add("wiggleButton", &WiggleButton::wiggleButton);
  b.add("killExistingTween", &WiggleButton::killExistingTween);
}

void AlertWiggleButton::wiggleButton() {
  // Unlike WiggleButton, this returns to a fixed scale of 1 and remembers nothing, so an object
  // placed at another scale ends up looping between upperScale and 1.
  if (tween.valid()) tween.kill();
  if (platform::TweenManager* tw = tweensOf(*this)) {
    tween = scaleLoop(*tw, transform(), platform::vec3(upperScale), 0.6f, platform::vec3(1.0f),
                      0.85f, platform::Ease::Linear, platform::Ease::InSine);
  }
}

void AlertWiggleButton::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("upperScale", upperScale);
}

void StretchAnimation::start() {
  if (platform::TweenManager* tw = tweensOf(*this)) {
    // The current scale is read while the loop is being built, before any tween has moved it, and
    // becomes the end of the way back.
    tween = scaleLoop(*tw, transform(), endScale, 0.5f, transform().localScale(), 0.5f,
                      platform::Ease::Linear, platform::Ease::Linear);
  }
}

void StretchAnimation::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("endScale", endScale);
}

void StretchScaleAnimationEffect::start() {
  if (platform::TweenManager* tw = tweensOf(*this)) {
    // InOutSine slows each half at both of its ends, while the loop as a whole stays linear so
    // that it does not bend that pace again.
    tween = scaleLoop(*tw, transform(), stretchedScale, 1.0f, transform().localScale(), 1.0f,
                      platform::Ease::InOutSine, platform::Ease::Linear);
  }
}

void StretchScaleAnimationEffect::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("stretchedScale", stretchedScale);
}

// ---------------------------------------------------------------- button label

void ButtonText::start() {
  // References that are already set win; the lookups only fill empty ones.
  if (!button) button = TransformUtils::findParent<platform::Button>(&transform(), true);
  if (!text) text = sceneObject().getComponent<platform::Text>();
  // With a label present, its own colour replaces any configured originalColor and becomes the
  // base for every later change.
  if (text) originalColor = text->color;
}

void ButtonText::update() {
  // Comparing with the last applied state means the colour is written only on a change. With the
  // default of true, a button that starts out disabled is caught by the first update.
  if (button && button->interactable() != interactable) setInteractable(button->interactable());
}

void ButtonText::setInteractable(bool b) {
  interactable = b;
  if (!text) return;
  // Starting from the stored colour keeps repeated calls from halving the alpha again: 0.8 becomes
  // 0.4 and goes back to 0.8.
  platform::Color c = originalColor;
  if (!b) c.w *= 0.5f;
  text->color = c;
}

void ButtonText::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("button", button);
  v("text", text);
  v("interactable", interactable);
  v("originalColor", originalColor);
}

// ---------------------------------------------------------------- progress circle

void LoadingProgressCircle::onEnable() {
  // A circle that has completed does not fill again when it is re-enabled; it is only
  // repositioned.
  if (!complete) {
    if (image) image->setFillAmount(0.0f);
    if (platform::TweenManager* tw = tweensOf(*this); tw && image) {
      platform::Ref<LoadingProgressCircle> self(this);
      platform::Ref<platform::Image> img(image.get());
      tween = tw->to<float>([img] { return img ? img->fillAmount : 0.0f; },
                            [img](const float& f) {
                              if (img) img->setFillAmount(f);
                            },
                            1.0f, duration)
                  .setEase(platform::Ease::Linear)
                  .onComplete([self] {
                    if (self) self->handleLoadingComplete();
                  })
                  .setTarget(this);
    }
    gainFocusListeners.invoke();
  }
  // Placed at once, without waiting for the next update, so that it does not first appear at an
  // old position.
  updatePosition();
}

void LoadingProgressCircle::onDisable() {
  // A partly filled circle starts again from empty when it comes back.
  if (tween.valid()) tween.kill();
  tween = {};
  loseFocusListeners.invoke();
}

void LoadingProgressCircle::updatePosition() {
  platform::Transform* followed = followedTransform.get();
  platform::Camera* camera = platform::Camera::main(engine());
  auto* own = sceneObject().getComponent<platform::RectTransform>();
  platform::Canvas* canvas = platform::Canvas::nearest(sceneObject());
  auto* canvasRect =
      canvas ? canvas->sceneObject().getComponent<platform::RectTransform>() : nullptr;
  // If any of the four is missing, the circle keeps its last position.
  if (!followed || !camera || !own || !canvasRect) return;
  own->setAnchoredPosition(
      UIUtils::WorldToCanvasPosition(*canvasRect, *camera, followed->position()));
}

void LoadingProgressCircle::handleLoadingComplete() {
  // Listeners run before the flag changes, so one that reads `complete` here still sees false.
  completionListeners.invoke();
  complete = true;
  if (platform::TweenManager* tw = tweensOf(*this)) {
    // These fades are not stored in `tween`, so onDisable does not kill them.
    if (image) fadeGraphic(*tw, image.get(), 0.0f, 0.5f);
    if (bgImage) fadeGraphic(*tw, bgImage.get(), 0.0f, 0.5f);
  }
}

void LoadingProgressCircle::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("image", image);
  v("bgImage", bgImage);
  v("duration", duration);
  v("completionListeners", completionListeners);
  v("gainFocusListeners", gainFocusListeners);
  v("loseFocusListeners", loseFocusListeners);
  v("complete", complete);
  v("followedTransform", followedTransform);
}

// ---------------------------------------------------------------- gradient

void GradientBackground::start() {
  auto* filter = sceneObject().getComponent<platform::MeshFilter>();
  platform::Mesh* mesh = filter ? filter->mesh() : nullptr;
  // The colour list below has exactly four entries, one per vertex, so a mesh of any other size is
  // refused and left unchanged.
  if (!mesh || mesh->positions.size() != 4) {
    engine().logger().error("GradientBackground: needs a quad of four vertices on " +
                            sceneObject().name());
    return;
  }
  mesh->colors = {topColor, bottomColor, topColor, bottomColor};
  mesh->markChanged();
}

void GradientBackground::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("topColor", topColor);
  v("bottomColor", bottomColor);
}

}  // namespace game
