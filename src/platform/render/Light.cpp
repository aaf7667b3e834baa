/*
 * Registers the Light component and passes its fields to visitors, base-class fields first.
 */
#include "platform/render/Light.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(Light)

void Light::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("color", color);
  v("intensity", intensity);
  v("cullingMask", cullingMask);
}

}  // namespace platform
