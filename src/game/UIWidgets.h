#pragma once
// Small decorative and helper components of the screens: buttons that wiggle to draw the eye,
// stretching loops, labels that follow their button's state, a progress circle that follows a
// scene object, and a vertical colour gradient on a quad.

#include "platform/core/Engine.h"
#include "platform/core/EventList.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

class WiggleButton : public platform::Component {
  MARIONETTE_COMPONENT(WiggleButton, platform::Component)
 public:
  float wiggleScale = 1.15f;
  platform::Tween tween;
  float originalScale = 1.0f;

  // Restarts the loop from the remembered scale; the two halves' lengths are drawn once per call.
  void wiggleButton();
  void killExistingTween();

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<WiggleButton>& b);

 protected:
  void awake() override { originalScale = transform().localScale().x; }
  void onEnable() override { wiggleButton(); }
  void onDisable() override { killExistingTween(); }
};

class AlertWiggleButton : public platform::Component {
  MARIONETTE_COMPONENT(AlertWiggleButton, platform::Component)
 public:
  float upperScale = 1.15f;
  platform::Tween tween;

  void wiggleButton();
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override { wiggleButton(); }
  void onDisable() override { tween.kill(); }
};

// Loops between its starting scale and endScale, half a second each way.
class StretchAnimation : public platform::Component {
  MARIONETTE_COMPONENT(StretchAnimation, platform::Component)
 public:
  platform::vec3 endScale{1.0f, 1.0f, 1.0f};
  platform::Tween tween;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
  void onDestroy() override { tween.kill(); }
};

// The same with a second each way and eased halves.
class StretchScaleAnimationEffect : public platform::Component {
  MARIONETTE_COMPONENT(StretchScaleAnimationEffect, platform::Component)
 public:
  platform::vec3 stretchedScale{1.0f, 1.0f, 1.0f};
  platform::Tween tween;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
  void onDestroy() override { tween.kill(); }
};

// On a button's label: half as opaque while the button is not interactable.
class ButtonText : public platform::Component {
  MARIONETTE_COMPONENT(ButtonText, platform::Component)
 public:
  platform::Ref<platform::Button> button;
  platform::Ref<platform::Text> text;
  bool interactable = true;
  platform::Color originalColor{1.0f, 1.0f, 1.0f, 1.0f};

  void setInteractable(bool b);
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
  void update() override;
};

// A radial fill that runs once over `duration` while enabled, placed over a scene object.
class LoadingProgressCircle : public platform::Component {
  MARIONETTE_COMPONENT(LoadingProgressCircle, platform::Component)
 public:
  platform::Ref<platform::Image> image;
  platform::Ref<platform::Image> bgImage;
  float duration = 0.0f;
  platform::Tween tween;
  platform::EventList<> completionListeners;
  platform::EventList<> gainFocusListeners;
  platform::EventList<> loseFocusListeners;
  bool complete = false;
  platform::Ref<platform::Transform> followedTransform;

  void updatePosition();
  void handleLoadingComplete();
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
  void onDisable() override;
  void update() override { updatePosition(); }
};

// Colours the four vertices of its quad: 0 and 2 on top, 1 and 3 at the bottom.
class GradientBackground : public platform::Component {
  MARIONETTE_COMPONENT(GradientBackground, platform::Component)
 public:
  platform::Color topColor{1.0f, 1.0f, 1.0f, 1.0f};
  platform::Color bottomColor{0.0f, 0.0f, 0.0f, 1.0f};
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
};

}  // namespace game
