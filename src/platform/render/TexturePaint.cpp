/*
 * Stamps discs into a CPU texture and lets counters follow the changes without rescanning it. A
 * brush tip projects its position onto a surface and strokes from its last uv to the new one; each
 * stamp that lands on the texture records its rectangle under a new version number. A counter
 * remembers the version it last saw, asks for the union of rectangles since then and compares only
 * those texels with its reference. Clears, and history that has been dropped, make that union the
 * whole texture.
 */
#include "platform/render/TexturePaint.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(PaintableSurface)
MARIONETTE_REGISTER_COMPONENT(PaintBrushTip)
MARIONETTE_REGISTER_COMPONENT(PaintChangeCounter)

namespace {
// Enough to cover a stroke's worth of stamps between two reads of a counter.
constexpr size_t MAX_PAINT_HISTORY = 256;

uint8_t toByte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

void PaintRegion::include(const PaintRegion& r) {
  // An empty rectangle still has coordinates, usually zeros, and merging them would drag the union
  // to the texture's origin.
  if (r.empty()) return;
  if (empty()) {
    *this = r;
    return;
  }
  x0 = std::min(x0, r.x0);
  y0 = std::min(y0, r.y0);
  x1 = std::max(x1, r.x1);
  y1 = std::max(y1, r.y1);
}

// ---- PaintableTexture ----

PaintableTexture::PaintableTexture(int width, int height, vec4 clear)
    : texture_(std::make_shared<Texture>(ImageData(std::max(width, 1), std::max(height, 1), 4))) {
  texture_->name = "Paint";
  // Clamping stops linear filtering at one edge from mixing in paint from the opposite edge.
  texture_->wrap = TextureWrap::Clamp;
  // The parameter hides the method of the same name, hence the explicit this.
  this->clear(clear);
}

void PaintableTexture::clear(vec4 color) {
  ImageData& img = texture_->mutableImage();
  const uint8_t c[4] = {toByte(color.x), toByte(color.y), toByte(color.z), toByte(color.w)};
  for (size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = c[i % 4];
  texture_->apply();
  // A clear changes everything: no recorded rectangle reaches back past it.
  history_.clear();
  ++version_;
  // One past the clear's own version: a reader at version 4 when the clear makes version 5 sees 4
  // + 1 < 6 and gets the whole texture, while a reader already at 5 gets only later stamps.
  historyStart_ = version_ + 1;
}

// Works in texel units. The radius is scaled by the width on both axes, so the disc stays round in
// texels even when the texture is not square. A stamp wholly off the texture returns an empty
// region and leaves the version alone.
PaintRegion PaintableTexture::stamp(const PaintBrush& brush, vec2 uv) {
  ImageData& img = texture_->mutableImage();
  const float cx = uv.x * img.width;
  const float cy = uv.y * img.height;
  const float r = std::max(brush.radius, 0.0f) * img.width;
  // The upper bounds are exclusive, hence the extra 1, and clipping here keeps the loops below
  // inside the image.
  PaintRegion region{std::max(0, static_cast<int>(std::floor(cx - r))),
                     std::max(0, static_cast<int>(std::floor(cy - r))),
                     std::min(img.width, static_cast<int>(std::ceil(cx + r)) + 1),
                     std::min(img.height, static_cast<int>(std::ceil(cy + r)) + 1)};
  if (region.empty()) return {};
  const uint8_t c[4] = {toByte(brush.color.x), toByte(brush.color.y), toByte(brush.color.z),
                        toByte(brush.color.w)};
  // A texel is painted when its centre lies in the disc; a tiny brush still paints the texel
  // under it.
  const float r2 = std::max(r * r, 0.25f);
  for (int y = region.y0; y < region.y1; ++y) {
    const float dy = y + 0.5f - cy;
    for (int x = region.x0; x < region.x1; ++x) {
      const float dx = x + 0.5f - cx;
      if (dx * dx + dy * dy > r2) continue;
      uint8_t* p = img.at(x, y);
      for (int ch = 0; ch < 4; ++ch) {
        if (brush.channels[ch]) p[ch] = c[ch];
      }
    }
  }
  touched(region);
  return region;
}

// Spaces the discs half a radius apart, but no closer than half a texel of the width. With radius
// 0.05 on a 128-texel width the step is 0.025, so a way of 0.5 takes the first disc plus 20 more.
// The cap of 4096 bounds the work of one call; beyond it the spacing widens. When both ends
// coincide, stamps is 0 and the loop with its division is skipped.
PaintRegion PaintableTexture::stroke(const PaintBrush& brush, vec2 from, vec2 to) {
  const float step = std::max(brush.radius * 0.5f, 0.5f / static_cast<float>(width()));
  const int stamps = std::min(4096, static_cast<int>(std::ceil(glm::distance(from, to) / step)));
  PaintRegion all = stamp(brush, from);
  for (int i = 1; i <= stamps; ++i)
    all.include(stamp(brush, glm::mix(from, to, static_cast<float>(i) / stamps)));
  return all;
}

void PaintableTexture::touched(const PaintRegion& r) {
  texture_->applyRegion(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
  ++version_;
  history_.emplace_back(version_, r);
  if (history_.size() > MAX_PAINT_HISTORY) {
    // Dropping version 7 moves the start to 8, so a reader at 6, who would miss that rectangle,
    // gets the whole texture, while a reader at 7 still gets an exact union.
    historyStart_ = history_.front().first + 1;
    history_.erase(history_.begin());
  }
}

PaintRegion PaintableTexture::changedSince(uint64_t since) const {
  if (since >= version_) return {};
  if (since + 1 < historyStart_) return {0, 0, width(), height()};
  PaintRegion all;
  for (const auto& [v, r] : history_) {
    if (v > since) all.include(r);
  }
  return all;
}

// ---- PaintableSurface ----

void PaintableSurface::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("textureWidth", textureWidth);
  v("textureHeight", textureHeight);
  v("size", size);
  v("clearColor", clearColor);
}

const std::shared_ptr<PaintableTexture>& PaintableSurface::paintTexture() {
  if (!texture_)
    texture_ = std::make_shared<PaintableTexture>(textureWidth, textureHeight, clearColor);
  return texture_;
}

void PaintableSurface::start() {
  if (auto* renderer = sceneObject().getComponent<Renderer>()) {
    // Writes to the material the renderer returns; without a renderer or material the surface can
    // still be painted, but this step shows nothing.
    if (Material* m = renderer->material()) m->mainTexture = paintTexture()->texture();
  }
}

// The object's origin maps to uv (0.5, 0.5); with size.x 2, a local x of 0.5 gives u = 0.75. The
// floor on the extent avoids division by zero. Distance is measured along local y and scaled back
// to world units, so it can be compared with maxDistance.
PaintableSurface::Projection PaintableSurface::project(vec3 worldPoint) const {
  const vec3 local = transform().inverseTransformPoint(worldPoint);
  const vec2 extent = glm::max(size, vec2(1e-6f));
  const vec3 scale = glm::abs(transform().lossyScale());
  return {vec2(local.x / extent.x + 0.5f, local.z / extent.y + 0.5f), std::abs(local.y) * scale.y};
}

// Uses the x extent alone because brush radii are fractions of the width: 0.05 world units on a
// surface 2 units wide give 0.025.
float PaintableSurface::uvRadius(float worldRadius) const {
  const float worldWidth = std::max(size.x * std::abs(transform().lossyScale().x), 1e-6f);
  return worldRadius / worldWidth;
}

// ---- PaintBrushTip ----

void PaintBrushTip::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("surface", surface);
  v("radius", radius);
  v("color", color);
  v("maxDistance", maxDistance);
}

// Forgets the last position so that movement while disabled does not become a stroke on
// re-enabling.
void PaintBrushTip::onEnable() { lastUv_.reset(); }

void PaintBrushTip::lateUpdate() { paintNow(); }

void PaintBrushTip::paintNow() {
  PaintableSurface* s = surface.get();
  if (!s) return;
  const PaintableSurface::Projection p = s->project(transform().position());
  // Lifting the tip off the surface ends the stroke: the next touch starts a new one.
  if (p.distance > maxDistance) {
    lastUv_.reset();
    return;
  }
  PaintBrush brush;
  brush.radius = s->uvRadius(radius);
  brush.color = color;
  // On a first touch both ends are the same uv, giving a single disc. A tip resting on the surface
  // stamps again on every call, which raises the version even if no texel changes.
  s->paintTexture()->stroke(brush, lastUv_.value_or(p.uv), p.uv);
  lastUv_ = p.uv;
}

// ---- PaintChangeCounter ----

void PaintChangeCounter::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("surface", surface);
  v("channel", channel);
  v("tolerance", tolerance);
}

void PaintChangeCounter::setTexture(std::shared_ptr<PaintableTexture> texture) {
  texture_ = std::move(texture);
  counted_.reset();
}

// A texture set directly takes precedence over the surface, whose texture is created here if it
// does not exist yet.
std::shared_ptr<PaintableTexture> PaintChangeCounter::source() {
  if (texture_) return texture_;
  if (PaintableSurface* s = surface.get()) return s->paintTexture();
  return nullptr;
}

// Paint that arrives before anyone reads the count must still count.
void PaintChangeCounter::start() {
  if (counted_.expired()) captureReference();
}

void PaintChangeCounter::captureReference() {
  std::shared_ptr<PaintableTexture> t = source();
  // Held weakly, so the counter does not keep a texture alive; once it is gone, lock() yields null
  // and count() takes a new reference.
  counted_ = t;
  count_ = 0;
  if (!t) return;
  const ImageData& img = t->image();
  const int ch = std::clamp(channel, 0, 3);
  reference_.resize(size_t(img.width) * img.height);
  for (size_t i = 0; i < reference_.size(); ++i) reference_[i] = img.pixels[i * 4 + ch];
  differs_.assign(reference_.size(), 0);
  countedVersion_ = t->version();
}

int PaintChangeCounter::count() {
  std::shared_ptr<PaintableTexture> t = source();
  if (!t) return 0;
  // A new texture or a changed size makes the stored reference meaningless, so it is retaken and
  // the count restarts from 0.
  if (counted_.lock() != t || reference_.size() != size_t(t->width()) * t->height()) {
    captureReference();
    return 0;
  }
  if (t->version() != countedVersion_) {
    recount(*t, t->changedSince(countedVersion_));
    countedVersion_ = t->version();
  }
  return count_;
}

// Adjusts the total by each texel's change of state: newly different adds 1, back within tolerance
// subtracts 1, unchanged adds 0. Texels may therefore be visited repeatedly without being counted
// twice. The region must lie inside the texture.
void PaintChangeCounter::recount(const PaintableTexture& texture, const PaintRegion& r) {
  const ImageData& img = texture.image();
  const int ch = std::clamp(channel, 0, 3);
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) {
      const size_t i = size_t(y) * img.width + x;
      const uint8_t d =
          std::abs(int(img.pixels[i * 4 + ch]) - int(reference_[i])) > tolerance ? 1 : 0;
      count_ += int(d) - int(differs_[i]);
      differs_[i] = d;
    }
  }
}

}  // namespace platform
