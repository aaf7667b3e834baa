#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/core/Reflect.h"
#include "platform/render/Texture.h"

namespace platform {

// A rectangle of a texture used by UI images; `border` (left, bottom, right, top, in texture
// pixels) marks the fixed edges of a sliced image.
struct Sprite : public Asset {
  std::string name;
  std::shared_ptr<Texture> texture;
  glm::vec4 rect{
      0.0f};  // x, y, width, height in texture pixels; zero width means the whole texture
  glm::vec4 border{0.0f};

  glm::vec4 pixelRect() const {
    if (rect.z > 0.0f || !texture) return rect;
    return {0.0f, 0.0f, float(texture->width()), float(texture->height())};
  }
  // uv rectangle (u0, v0, u1, v1).
  glm::vec4 uvRect() const {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return {0, 0, 1, 1};
    glm::vec4 r = pixelRect();
    float w = float(texture->width()), h = float(texture->height());
    return {r.x / w, r.y / h, (r.x + r.z) / w, (r.y + r.w) / h};
  }
};

}  // namespace platform
