#pragma once
// A UI image showing a sprite: simple, nine-sliced, or filled (horizontal, vertical or radial)
// up to a fill amount.

#include <memory>

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace platform {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
  MARIONETTE_COMPONENT(Image, Graphic)
 public:
  void visitFields(FieldVisitor& v) override;
  static void registerOperations(OperationBuilder<Image>& ops);

  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3
  // left.
  int fillOrigin = 0;
  float fillAmount = 1.0f;  // 0..1
  bool fillClockwise = true;

  void setFillAmount(float amount) { fillAmount = clamp01(amount); }
  void populateMesh(UiMeshBuilder& mesh, const UiRect& rect, float pixelsPerUnit) override;
  TextureHandle textureForDrawing(RenderDevice& device) override;
  const void* textureKey() const override;
};

}  // namespace platform

MARIONETTE_ENUM(platform::ImageType, "Simple", "Sliced", "Filled");
MARIONETTE_ENUM(platform::FillMethod, "Horizontal", "Vertical", "Radial360");
