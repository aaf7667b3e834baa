#pragma once

#include <memory>

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace platform {

// Shows a whole texture, or the colour of a render target (a camera's offscreen image).
class RawImage : public Graphic {
  MARIONETTE_COMPONENT(RawImage, Graphic)
 public:
  void visitFields(FieldVisitor& v) override;

  std::shared_ptr<Texture> texture;
  std::shared_ptr<RenderTexture> renderTexture;  // wins over `texture` when set
  vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};           // x, y, width, height

  void populateMesh(UiMeshBuilder& mesh, const UiRect& rect, float pixelsPerUnit) override;
  TextureHandle textureForDrawing(RenderDevice& device) override;
  const void* textureKey() const override;
};

}  // namespace platform
