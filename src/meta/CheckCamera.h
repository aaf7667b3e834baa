#pragma once
// A reward scene with its own framing camera leaves room above its subject when it is shown
// inside the store screen, whose title bar covers the top of the picture.

#include "camera/CameraMultiTarget.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class CheckCamera : public platform::Component {
  MARIONETTE_COMPONENT(CheckCamera, platform::Component)
 public:
  // The name the store screen's instance carries.
  static constexpr const char* STORE_SCREEN_NAME = "UI Store(Clone)";
  static constexpr float STORE_PADDING_UP = 8.0f;

  platform::Ref<CameraMultiTarget> cmt;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void update() override;

 private:
  bool checked_ = false;
};

}  // namespace game
