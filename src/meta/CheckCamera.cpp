#include "meta/CheckCamera.h"

#include "platform/core/SceneObject.h"

MARIONETTE_REGISTER_COMPONENT(game::CheckCamera)

namespace game {

void CheckCamera::update() {
  if (checked_) return;
  checked_ = true;
  // The scene sits in the store's picture frame, which sits in the screen itself.
  const platform::SceneObject* parent = sceneObject().parent();
  const platform::SceneObject* screen = parent ? parent->parent() : nullptr;
  if (!screen || screen->name() != STORE_SCREEN_NAME) return;
  if (CameraMultiTarget* camera = cmt.get()) camera->PaddingUp = STORE_PADDING_UP;
}

void CheckCamera::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("cmt", cmt);
}

}  // namespace game
