#pragma once
// Base of everything a canvas draws (images, raw images, text). Every graphic is a pointer target
// unless raycastTarget is off; hit testing never looks at alpha, so fading elements stay clickable.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class Canvas;

struct UiVertex {
  vec2 position{0.0f};  // in the graphic's own space (origin at its pivot)
  vec2 uv{0.0f};
  Color color{1.0f};
};

// Geometry a graphic emits for one frame, in its own space.
struct UiMeshBuilder {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  void clear() {
    vertices.clear();
    indices.clear();
  }
  uint32_t addVertex(vec2 p, vec2 uv, Color c) {
    vertices.push_back({p, uv, c});
    return uint32_t(vertices.size() - 1);
  }
  // uv = (u0, v0, u1, v1); colours at the bottom and top edges.
  void addQuad(vec2 min, vec2 max, vec4 uv, Color bottom, Color top);
  void addQuad(vec2 min, vec2 max, vec4 uv, Color c) { addQuad(min, max, uv, c, c); }
};

class Graphic : public Component {
  MARIONETTE_COMPONENT(Graphic, Component)
 public:
  void visitFields(FieldVisitor& v) override;
  static void registerOperations(OperationBuilder<Graphic>& ops);

  Color color{1.0f};
  bool raycastTarget = true;
  // Optional. Its "_Color" multiplies the graphic's colour; a "_Color2" makes the graphic a
  // vertical gradient from "_Color" (bottom) to "_Color2" (top).
  std::shared_ptr<Material> material;

  // The graphic's own copy of its material, made on first call (a plain "UI/Default" one when
  // it had none), so changes do not reach other users of the shared material.
  Material* ownMaterial();
  float alpha() const { return color.w; }
  void setAlpha(float a) { color.w = a; }
  void setColor(vec3 rgb) { color = Color(rgb, color.w); }

  RectTransform& rectTransform() const;
  Canvas* canvas() const;

  // Multiplier set by selectables (button colour tint) on top of the colour.
  Color tint{1.0f};

  // Colour of the bottom and top edges for this frame.
  Color vertexColor(bool top) const;
  // Geometry in the graphic's own space; pixelsPerUnit is the canvas scale (for crisp text).
  virtual void populateMesh(UiMeshBuilder& mesh, const UiRect& rect, float pixelsPerUnit) = 0;
  // Texture to draw with (0 = white), and an identity for batching that needs no device.
  virtual TextureHandle textureForDrawing(RenderDevice& device);
  virtual const void* textureKey() const;
  // Whether a screen point (pixels) falls inside the rectangle. Alpha is not considered.
  bool containsScreenPoint(vec2 screen) const;

 private:
  bool ownsMaterial_ = false;
};

}  // namespace platform
