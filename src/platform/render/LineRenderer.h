#pragma once
// A camera-facing strip through a list of points, coloured along its length and optionally tiling
// its texture by length.

#include <vector>

#include "platform/render/Renderer.h"

namespace platform {

enum class LineTextureMode { Stretch, Tile };

struct LineColorKey {
  Color color{1.0f};
  float time = 0.0f;  // 0..1 along the line
};

class LineRenderer : public Renderer {
  MARIONETTE_COMPONENT(LineRenderer, Renderer)
 public:
  void visitFields(FieldVisitor& v) override;

  bool useWorldSpace = true;  // false: positions are in the object's space
  std::vector<vec3> positions;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  float widthMultiplier = 1.0f;
  // Keys sorted by time; empty means startColor → endColor.
  std::vector<LineColorKey> colorGradient;
  Color startColor{1.0f};
  Color endColor{1.0f};
  LineTextureMode textureMode = LineTextureMode::Stretch;

  int positionCount() const { return int(positions.size()); }
  // Growing fills with the origin, as a fresh line does.
  void setPositionCount(int count);
  void setPosition(int index, vec3 p);
  vec3 getPosition(int index) const;
  Color colorAt(float t) const;

  Bounds localBounds() const override;
  mat4 drawMatrix() const override;
  Mesh* meshForDrawing(const Camera& camera) override;

 private:
  Mesh mesh_;
};

}  // namespace platform

MARIONETTE_ENUM(platform::LineTextureMode, "Stretch", "Tile");
