#pragma once
// A soft-focus pass for one camera: after the camera's scene is drawn, a copy of it is shrunk to
// an eighth by repeated halving (each step averages two by two pixels) and laid back over the
// picture, stretched smooth, with `blurAmount` as its opacity. The interface drawn after the
// cameras stays sharp.

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace platform {

class CameraBlur : public Component {
  MARIONETTE_COMPONENT(CameraBlur, Component)
 public:
  // Kept for the effect's owner; the pass itself needs no shader of its own.
  std::shared_ptr<Material> material;
  float blurAmount = 0.0f;  // 0 sharp, 1 fully blurred

  static constexpr int HALVINGS = 3;

  void visitFields(FieldVisitor& v) override;
};

}  // namespace platform
