#pragma once
// A looping stage light for level scenery: the object sways about its local z axis while its
// renderer's colour pulses between two colours, each loop with its own random duration.

#include "platform/core/Component.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Timeline.h"

namespace game {

class StrobeLightEffect : public platform::Component {
  MARIONETTE_COMPONENT(StrobeLightEffect, platform::Component)
 public:
  platform::Color fromColor{1.0f, 1.0f, 1.0f, 1.0f};
  platform::Color toColor{1.0f, 1.0f, 1.0f, 0.0f};
  platform::Ref<platform::MeshRenderer> light;
  float range = 10.0f;  // degrees
  float speed = 2.0f;   // seconds

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
  void onDestroy() override;

 private:
  platform::Timeline sway_;
  platform::Timeline pulse_;
};

}  // namespace game
