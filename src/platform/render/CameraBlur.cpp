/*
 * Registers the blur component and adds its two fields to those the base class visits.
 */
#include "platform/render/CameraBlur.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(platform::CameraBlur)

void CameraBlur::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("material", material);
  v("blurAmount", blurAmount);
}

}  // namespace platform
