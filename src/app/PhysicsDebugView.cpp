/*
 * Rebuilds one mesh from the physics world's debug lines whenever it is asked for with a camera, a
 * flat quad per line turned to face that camera, so the result suits that view only.
 */
#include "app/PhysicsDebugView.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

namespace app {

using namespace platform;

// Fixed and large, because the lines are only collected later, in meshForDrawing.
Bounds PhysicsDebugView::localBounds() const { return Bounds{vec3(0.0f), vec3(1.0e4f)}; }

Mesh* PhysicsDebugView::meshForDrawing(const Camera& camera) {
  PhysicsWorld* world = engine().service<PhysicsWorld>();
  if (!world) return nullptr;
  mesh_.setDynamic(true);
  mesh_.positions.clear();
  mesh_.normals.clear();
  mesh_.uvs.clear();
  mesh_.colors.clear();
  mesh_.indices.clear();
  const vec3 eye = camera.transform().position();
  for (const PhysicsWorld::DebugLine& l : world->debugLines()) {
    // A quad per segment, turned toward the camera.
    const vec3 side = safeNormalize(glm::cross(l.to - l.from, eye - l.from)) * (width * 0.5f);
    // Taken before the four corners are added: for the second line it is 4, giving triangles 4, 5,
    // 7 and 4, 7, 6.
    const auto base = static_cast<uint32_t>(mesh_.positions.size());
    mesh_.positions.insert(mesh_.positions.end(),
                           {l.from - side, l.from + side, l.to - side, l.to + side});
    const vec3 n = safeNormalize(eye - l.from);
    mesh_.normals.insert(mesh_.normals.end(), {n, n, n, n});
    mesh_.uvs.insert(mesh_.uvs.end(), {vec2(0, 0), vec2(0, 1), vec2(1, 0), vec2(1, 1)});
    mesh_.colors.insert(mesh_.colors.end(), {l.color, l.color, l.color, l.color});
    mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
  }
  mesh_.markChanged();
  return mesh_.positions.empty() ? nullptr : &mesh_;
}

}  // namespace app
