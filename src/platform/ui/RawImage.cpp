/*
 * Draws one quad with a plain texture or a render target's colour, falling back to Graphic's
 * texture when neither is set.
 */
#include "platform/ui/RawImage.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(RawImage)

void RawImage::visitFields(FieldVisitor& v) {
  Graphic::visitFields(v);
  v("texture", texture);
  v("renderTexture", renderTexture);
  v("uvRect", uvRect);
}

void RawImage::populateMesh(UiMeshBuilder& mesh, const UiRect& r, float) {
  // uvRect holds a corner and a size, while the quad takes two corners: {0.25, 0, 0.5, 1} becomes
  // {0.25, 0, 0.75, 1}.
  mesh.addQuad(r.min(), r.max(), {uvRect.x, uvRect.y, uvRect.x + uvRect.z, uvRect.y + uvRect.w},
               vertexColor(false), vertexColor(true));
}

TextureHandle RawImage::textureForDrawing(RenderDevice& device) {
  if (renderTexture) return renderTexture->colorTexture(device);
  if (texture) return texture->upload(device);
  return Graphic::textureForDrawing(device);
}

// Tests in the same order as textureForDrawing, so the key matches the texture drawn.
const void* RawImage::textureKey() const {
  if (renderTexture) return renderTexture.get();
  if (texture) return texture.get();
  return Graphic::textureKey();
}

}  // namespace platform
