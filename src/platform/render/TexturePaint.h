#pragma once
// Painting into a texture on the CPU, and counting what has been painted. Paint is stamped in
// discs along the brush's way; the texture uploads only the rectangle a stroke touched. A change
// counter compares one channel of the texture with a reference copy and keeps the number of
// texels that differ up to date incrementally, so reading it every frame costs nothing while no
// paint arrives.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Texture.h"

namespace platform {

struct PaintBrush {
  // Radius in texture coordinates (a fraction of the texture's width).
  float radius = 0.05f;
  vec4 color{1.0f};
  // Channels (r, g, b, a) the brush writes; the others keep their value.
  glm::bvec4 channels{true, true, true, true};
};

// Texel rectangle [x0, x1) × [y0, y1); empty when x0 >= x1.
struct PaintRegion {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  void include(const PaintRegion& r);
};

class PaintableTexture {
 public:
  // RGBA8, filled with `clear`. Sizes below 1 are raised to 1.
  PaintableTexture(int width, int height, vec4 clear = vec4(1.0f));

  int width() const { return texture_->width(); }
  int height() const { return texture_->height(); }
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  const ImageData& image() const { return texture_->image(); }

  // One disc at uv (0..1 across the texture; outside it is clipped). Returns the texels it
  // touched, changed or not.
  PaintRegion stamp(const PaintBrush& brush, vec2 uv);
  // Discs from `from` to `to`, close enough to leave no gaps.
  PaintRegion stroke(const PaintBrush& brush, vec2 from, vec2 to);
  // Back to one colour everywhere.
  void clear(vec4 color);

  // Grows with every stamp and clear; counters use it to notice changes.
  uint64_t version() const { return version_; }
  // The union of everything touched since version `since` (the whole texture when unknown).
  PaintRegion changedSince(uint64_t since) const;

 private:
  void touched(const PaintRegion& r);
  std::shared_ptr<Texture> texture_;
  uint64_t version_ = 1;
  // Touched rectangles of recent versions; older history collapses to "everything".
  std::vector<std::pair<uint64_t, PaintRegion>> history_;
  uint64_t historyStart_ = 1;
};

// A flat surface that takes paint: the rectangle `size` centred on its object in the object's
// local x-z plane, with u along +x and v along +z. It gives its renderer's material the paint
// texture on its first frame, so the paint shows.
class PaintableSurface : public Component {
  MARIONETTE_COMPONENT(PaintableSurface, Component)
 public:
  int textureWidth = 128;
  int textureHeight = 128;
  vec2 size{1.0f};
  vec4 clearColor{1.0f};

  void visitFields(FieldVisitor& v) override;

  // Created on first use with the configured size and colour.
  const std::shared_ptr<PaintableTexture>& paintTexture();
  // Where a world point falls on the surface (uv, unclipped) and how far it is from the plane.
  struct Projection {
    vec2 uv{0.0f};
    float distance = 0.0f;
  };
  Projection project(vec3 worldPoint) const;
  // Brush radius in world units converted to texture coordinates.
  float uvRadius(float worldRadius) const;

 protected:
  void start() override;

 private:
  std::shared_ptr<PaintableTexture> texture_;
};

// A brush tip: every late phase, while it is within `maxDistance` of the surface's plane, it
// paints from where it was last to where it is now.
class PaintBrushTip : public Component {
  MARIONETTE_COMPONENT(PaintBrushTip, Component)
 public:
  Ref<PaintableSurface> surface;
  float radius = 0.05f;  // world units
  vec4 color{1.0f, 0.0f, 0.0f, 1.0f};
  float maxDistance = 0.05f;

  void visitFields(FieldVisitor& v) override;
  // Paints the way from the previous tip position to the current one, if near the surface.
  void paintNow();

 protected:
  void onEnable() override;
  void lateUpdate() override;

 private:
  std::optional<vec2> lastUv_;
};

// Counts texels whose `channel` (0 r .. 3 a) differs from the reference by more than
// `tolerance` (0..255). The reference is the texture as it is on the counter's first frame (or
// when it first sees a texture, if it had none then), or when captureReference() is called (do
// so after changing `channel`).
class PaintChangeCounter : public Component {
  MARIONETTE_COMPONENT(PaintChangeCounter, Component)
 public:
  Ref<PaintableSurface> surface;
  int channel = 0;
  int tolerance = 0;

  void visitFields(FieldVisitor& v) override;

  // Texels that differ now; 0 without a texture.
  int count();
  void captureReference();
  // For counters on textures that no surface holds.
  void setTexture(std::shared_ptr<PaintableTexture> texture);

 protected:
  void start() override;

 private:
  std::shared_ptr<PaintableTexture> source();
  void recount(const PaintableTexture& texture, const PaintRegion& r);
  std::shared_ptr<PaintableTexture> texture_;
  std::weak_ptr<PaintableTexture> counted_;
  std::vector<uint8_t> reference_;
  std::vector<uint8_t> differs_;
  uint64_t countedVersion_ = 0;
  int count_ = 0;
};

}  // namespace platform
