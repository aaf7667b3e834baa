#include "game/UITransition.h"

#include "platform/tween/Ease.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::UITransition)

namespace {

platform::Image* firstImage(platform::SceneObject& o) {
  if (auto* i = o.getComponent<platform::Image>()) return i;
  for (size_t k = 0; k < o.childCount(); ++k) {
    if (auto* i = firstImage(*o.child(k))) return i;
  }
  return nullptr;
}

}  // namespace

void UITransition::transition(const std::function<platform::Sequence()>& action) {
  image = firstImage(sceneObject());
  if (platform::Image* i = image.get()) i->color = platform::Color(glm::vec3(color), 0.0f);
  if (sceneObject().activeInHierarchy()) startSequence(doFade());
  if (action) startSequence(action());
}

// Driven frame by frame on the overlay itself rather than by the tween system, so the overlay
// keeps its timing in every host and its fade ends when the overlay does.
platform::Sequence UITransition::doFade() {
  auto setAlpha = [this](float a) {
    if (platform::Image* i = image.get()) i->setAlpha(a);
  };
  const float peak = color.w;
  if (transitionInDuration <= 0.0f) {
    setAlpha(peak);
  } else {
    setAlpha(0.0f);
    for (float t = 0.0f; t < transitionInDuration;) {
      co_await platform::nextFrame();
      t += engine().time().deltaTime;
      setAlpha(peak * platform::evaluate(platform::Ease::OutSine, t / transitionInDuration));
    }
  }
  opaque_ = true;
  constexpr int kHoldFrames = 3;
  for (int i = 0; i < kHoldFrames; ++i) co_await platform::nextFrame();
  opaque_ = false;
  for (float t = 0.0f; t < transitionOutDuration;) {
    co_await platform::nextFrame();
    t += engine().time().deltaTime;
    setAlpha(peak * (1.0f - platform::evaluate(platform::Ease::InSine, t / transitionOutDuration)));
  }
  if (transitionOutDuration <= 0.0f) co_await platform::nextFrame();
  engine().destroy(&sceneObject());
}

}  // namespace game
