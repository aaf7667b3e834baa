/*
 * Builds the triangles of a sprite element and picks the texture they are drawn with. populateMesh
 * branches on the image type into a filled shape, a nine-part grid or one plain quad. Corners of
 * cut or split shapes take their gradient colour from their place in the full rectangle, so the
 * gradient runs on unbroken across the pieces. The radial case goes through radialFill, which
 * builds a triangle fan around the centre.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace platform {

MARIONETTE_REGISTER_COMPONENT(Image)

void Image::visitFields(FieldVisitor& v) {
  Graphic::visitFields(v);
  v("sprite", sprite);
  v("type", type);
  v("fillMethod", fillMethod);
  v("fillOrigin", fillOrigin);
  v("fillAmount", fillAmount);
  v("fillClockwise", fillClockwise);
}

void Image::registerOperations(OperationBuilder<Image>& ops) {
  ops.add("setFillAmount", &Image::setFillAmount);
}

TextureHandle Image::textureForDrawing(RenderDevice& device) {
  if (sprite && sprite->texture) return sprite->texture->upload(device);
  return Graphic::textureForDrawing(device);
}

// Makes the same choice as textureForDrawing, so the key names the texture that gets drawn; change
// both together.
const void* Image::textureKey() const {
  if (sprite && sprite->texture) return sprite->texture.get();
  return Graphic::textureKey();
}

namespace {

vec2 uvAt(vec2 p, const UiRect& r, vec4 uv) {
  // The lower bound on the size avoids a division by zero for an empty rectangle.
  vec2 t = (p - r.min()) / glm::max(r.size(), vec2(1e-6f));
  return {uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y};
}

Color colorAt(vec2 p, const UiRect& r, Color bottom, Color top) {
  float t = r.height > 0 ? (p.y - r.y) / r.height : 0.0f;
  return glm::mix(bottom, top, clamp01(t));
}

// Point where the ray from the centre at `angle` (radians) leaves the rectangle.
vec2 boundaryPoint(const UiRect& r, float angle) {
  vec2 c = r.center();
  vec2 d(std::cos(angle), std::sin(angle));
  float hw = r.width * 0.5f, hh = r.height * 0.5f;
  // A ray parallel to a side never reaches it, so that distance becomes huge and the other one
  // wins. For a 200 x 100 rectangle at angle 0, tx is 100 and ty is 1e30, which gives the middle
  // of the right edge.
  float tx = std::abs(d.x) > 1e-6f ? hw / std::abs(d.x) : 1e30f;
  float ty = std::abs(d.y) > 1e-6f ? hh / std::abs(d.y) : 1e30f;
  return c + d * std::min(tx, ty);
}

void radialFill(UiMeshBuilder& mesh, const UiRect& r, vec4 uv, Color bottom, Color top,
                float amount, int origin, bool clockwise) {
  if (amount <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return;
  // Origins 0, 1, 2 and 3 start at -90, 0, 90 and 180 degrees: bottom, right, top, left. Other
  // values are clamped into that range.
  const float start = (-90.0f + 90.0f * float(std::clamp(origin, 0, 3))) * DEG2RAD;
  const float sweep = std::min(amount, 1.0f) * 2.0f * PI;
  const float dir = clockwise ? -1.0f : 1.0f;
  // Angles where the fan must bend: the start, each corner inside the sweep, the end.
  std::vector<float> offsets{0.0f};
  const float cornerAngles[4] = {std::atan2(r.height, r.width), std::atan2(r.height, -r.width),
                                 std::atan2(-r.height, -r.width), std::atan2(-r.height, r.width)};
  for (float a : cornerAngles) {
    // Distance from the start to the corner, measured in the fill direction. Adding two full turns
    // keeps the fmod argument positive. In a square filled clockwise from the bottom, the
    // top-right corner gives (45 + 90) * -1 + 720 = 585, so 225 degrees.
    float off = std::fmod((a - start) * dir + 4.0f * PI, 2.0f * PI);
    // Corners that coincide with the start or the end would only add triangles without area.
    if (off > 1e-5f && off < sweep - 1e-5f) offsets.push_back(off);
  }
  offsets.push_back(sweep);
  std::sort(offsets.begin(), offsets.end());
  vec2 c = r.center();
  uint32_t centre = mesh.addVertex(c, uvAt(c, r, uv), colorAt(c, r, bottom, top));
  uint32_t prev = 0;
  for (size_t i = 0; i < offsets.size(); ++i) {
    vec2 p = boundaryPoint(r, start + dir * offsets[i]);
    uint32_t v = mesh.addVertex(p, uvAt(p, r, uv), colorAt(p, r, bottom, top));
    // The first rim vertex has no predecessor. A quarter of a square from the bottom has offsets
    // 0, 45 and 90 degrees, so two triangles.
    if (i > 0) mesh.indices.insert(mesh.indices.end(), {centre, prev, v});
    prev = v;
  }
}

}  // namespace

void Image::populateMesh(UiMeshBuilder& mesh, const UiRect& r, float) {
  const vec4 uv = sprite ? sprite->uvRect() : vec4(0, 0, 1, 1);
  const Color bottom = vertexColor(false), top = vertexColor(true);
  if (type == ImageType::Filled) {
    // fillAmount can also be set directly or through visitFields, past the clamp in setFillAmount.
    float amount = clamp01(fillAmount);
    if (fillMethod == FillMethod::Radial360) {
      radialFill(mesh, r, uv, bottom, top, amount, fillOrigin, fillClockwise);
      return;
    }
    if (amount <= 0.0f) return;
    vec2 lo = r.min(), hi = r.max();
    int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    // Origin 0 keeps the low edge, any other value the high edge. With x from 0 to 200 and amount
    // 0.25, the quad covers 0..50 or 150..200.
    if (fillOrigin == 0)
      hi[axis] = lo[axis] + (hi[axis] - lo[axis]) * amount;
    else
      lo[axis] = hi[axis] - (hi[axis] - lo[axis]) * amount;
    // Measured against the full rectangle, so the sprite is cropped rather than squeezed.
    vec2 uvLo = uvAt(lo, r, uv), uvHi = uvAt(hi, r, uv);
    mesh.addQuad(lo, hi, {uvLo.x, uvLo.y, uvHi.x, uvHi.y}, colorAt(lo, r, bottom, top),
                 colorAt(hi, r, bottom, top));
    return;
  }
  if (type == ImageType::Sliced && sprite && sprite->texture && sprite->border != vec4(0.0f)) {
    // Borders stay their pixel size in canvas units; a rectangle too small shrinks them evenly.
    vec4 b = sprite->border;
    // Borders of 30 + 30 in a width of 40 scale by 2/3 to 20 each, leaving no middle column.
    float sx = b.x + b.z > r.width && b.x + b.z > 0 ? r.width / (b.x + b.z) : 1.0f;
    float sy = b.y + b.w > r.height && b.y + b.w > 0 ? r.height / (b.y + b.w) : 1.0f;
    const float xs[4] = {r.x, r.x + b.x * sx, r.x + r.width - b.z * sx, r.x + r.width};
    const float ys[4] = {r.y, r.y + b.y * sy, r.y + r.height - b.w * sy, r.y + r.height};
    vec4 px = sprite->pixelRect();
    float tw = float(sprite->texture->width()), th = float(sprite->texture->height());
    // Texture columns use the unscaled borders, so a shrunken border still shows all of its
    // artwork.
    const float us[4] = {px.x / tw, (px.x + b.x) / tw, (px.x + px.z - b.z) / tw,
                         (px.x + px.z) / tw};
    const float vs[4] = {px.y / th, (px.y + b.y) / th, (px.y + px.w - b.w) / th,
                         (px.y + px.w) / th};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        // Zero borders and a squeezed-out middle leave cells without area.
        if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
        vec2 lo(xs[i], ys[j]), hi(xs[i + 1], ys[j + 1]);
        mesh.addQuad(lo, hi, {us[i], vs[j], us[i + 1], vs[j + 1]}, colorAt(lo, r, bottom, top),
                     colorAt(hi, r, bottom, top));
      }
    return;
  }
  mesh.addQuad(r.min(), r.max(), uv, bottom, top);
}

}  // namespace platform
