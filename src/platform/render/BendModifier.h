#pragma once
// Bends a mesh along its local y axis into an arc in the xy plane, as a strip of paper curls.
// The MeshFilter on the same object is rewritten from the mesh it had when the modifier first
// applied, so settings can change any number of times without the error piling up.

#include <memory>
#include <span>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Mesh;

struct BendSettings {
  float angle = 0.0f;   // degrees turned over `length`; positive curls towards +x
  vec3 offset{0.0f};    // pivot of the bend: nothing below offset.y moves, and the arc's
                        // centre lies on the line x = offset.x + radius
  float length = 1.0f;  // height above the pivot over which the whole angle is turned (> 0)
};

// Writes the bent positions of `in` to `out` (same size). Points above offset.y + length keep
// turning at the same rate; an angle of 0 (or a length of 0 or less) copies them unchanged.
void bendPositions(std::span<const vec3> in, std::span<vec3> out, const BendSettings& settings);

class BendModifier : public Component {
  MARIONETTE_COMPONENT(BendModifier, Component)
 public:
  bool isScriptComponent() const override { return false; }
  void visitFields(FieldVisitor& v) override;

  float angle = 0.0f;
  vec3 offset{0.0f};
  // 0: the mesh's own height above the pivot.
  float length = 0.0f;

  void setOffset(vec3 o);
  void setAngle(float degrees);
  // Rewrites the filter's mesh from the original; harmless without a MeshFilter or mesh.
  void apply();

 protected:
  void awake() override { apply(); }

 private:
  std::shared_ptr<Mesh> original_;
};

}  // namespace platform
