/*
 * Sweeps a half profile along a path into a road mesh with a matching collider.
 * PathHolder::start() runs rebuildRoad(), which has buildRoadMesh() visit the path points and let
 * the RoadSurfaceDefinition write vertices and triangles into one shared RoadVertexContext. For
 * each point the order is fixed: vertices, then lengthwise uvs, then triangles, all counted from
 * the same offset, which only then moves on. The finished mesh goes to the MeshFilter first,
 * because the collider is built from there.
 */
#include "generation/RoadSurface.h"

#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

MARIONETTE_REGISTER_COMPONENT(game::RoadSurfaceDefinition)
MARIONETTE_REGISTER_COMPONENT(game::PathHolder)

namespace game {

using platform::vec2;
using platform::vec3;

// Each normal is the sum of the neighbouring segments turned a quarter left, so a flat run (1, 0)
// gives (0, 1). A single point, or one whose segments cancel out, keeps the default up normal.
void RoadSurfaceDefinition::calculateNormals() {
  normals.assign(points.size(), vec2(0, 1));
  if (points.size() < 2) return;
  for (size_t i = 0; i < points.size(); ++i) {
    vec2 t(0.0f);
    if (i > 0) t += points[i] - points[i - 1];
    if (i + 1 < points.size()) t += points[i + 1] - points[i];
    if (glm::length(t) == 0.0f) continue;
    t = glm::normalize(t);
    normals[i] = vec2(-t.y, t.x);
  }
}

void RoadSurfaceDefinition::populateVertex(RoadVertexContext& c, vec3 point, vec3 normal) {
  const size_t at = size_t(c.offset);
  // Grows the three arrays together, so they stay equally long; a slot that already exists is
  // overwritten.
  if (c.verts.size() <= at) {
    c.verts.resize(at + 1);
    c.normals.resize(at + 1);
    c.uvs.resize(at + 1);
  }
  c.verts[at] = point;
  c.normals[at] = normal;
  ++c.offset;
}

void RoadSurfaceDefinition::populateVertices(RoadVertexContext& c) {
  calculateNormals();
  const int start = c.offset;
  const int n = int(points.size());
  // Ring order fixes the vertex layout that populateTriangles() and the point getters count on:
  // top at -right, top at +right, then the underside in the same order.
  struct Ring {
    float side, drop;
  } rings[] = {{-1, 0}, {1, 0}, {-1, -height}, {1, -height}};
  for (const Ring& r : rings)
    for (int i = 0; i < n; ++i) {
      const vec3 s = c.localRight * r.side;
      const vec3 p = c.pathPointPosition + s * points[size_t(i)].x +
                     c.localUp * (points[size_t(i)].y + r.drop);
      vec3 normal = s * normals[size_t(i)].x + c.localUp * normals[size_t(i)].y;
      if (r.drop != 0.0f) normal = -normal;
      const size_t at = size_t(c.offset);
      populateVertex(c, p, normal);
      // Runs from 0 at the centre to 1 at the edge, so three points get 0, 0.5 and 1. The y part
      // is filled in by buildRoadMesh(), which knows the distance along the path.
      c.uvs[at] = vec2(n > 1 ? float(i) / float(n - 1) : 0.0f, 0.0f);
    }
  const float sides[] = {-1, 1, -1, 1};
  for (int k = 0; k < 4; ++k) {
    // Picks the outermost vertex of ring k and repeats it with a sideways normal, so the wall is
    // not shaded with the normals of the top or underside.
    const vec3 p = c.verts[size_t(start + (k + 1) * n - 1)];
    populateVertex(c, p, c.localRight * sides[k]);
  }
  // Put back so that the caller can still address this point's vertices.
  c.offset = start;
}

// The indices reach into the next point's block before it is written, so the caller must add that
// point afterwards. With three profile points a block is 16 long: this point holds 0 to 15, the
// next 16 to 31.
void RoadSurfaceDefinition::populateTriangles(RoadVertexContext& c) {
  const int n = int(points.size()), o = c.offset, next = o + verticesPerPoint();
  auto strips = [&](std::vector<int>& out, int first, int second, bool reversed) {
    auto tri = [&](int a, int b, int d) {
      // Swapping two corners reverses the winding, which turns the underside to face down.
      if (reversed) std::swap(b, d);
      out.insert(out.end(), {a, b, d});
    };
    const int step = verticesPerPoint();
    // These two triangles bridge the innermost points of both halves; they have no area when the
    // profile starts at x = 0.
    tri(first, first + step, second);
    tri(second, first + step, second + step);
    for (int j = 0; j + 1 < n; ++j) {
      tri(first + step + j + 1, first + step + j, first + j);
      tri(first + j, first + j + 1, first + step + j + 1);
    }
    for (int k = 0; k + 1 < n; ++k) {
      tri(second + k, second + step + k, second + step + k + 1);
      tri(second + step + k + 1, second + k + 1, second + k);
    }
  };
  strips(c.trianglesTop, o, o + n, false);
  strips(c.trianglesBottom, o + 2 * n, o + 3 * n, true);
  c.triOffset = int(c.trianglesTop.size());
  // Side walls join the edge vertices of the two points.
  for (int side = 0; side < 2; ++side) {
    const int top = o + 4 * n + side, bottom = o + 4 * n + 2 + side;
    const int topNext = next + 4 * n + side, bottomNext = next + 4 * n + 2 + side;
    // The two sides need opposite corner orders for both walls to face outwards.
    if (side == 0)
      c.trianglesSide.insert(c.trianglesSide.end(),
                             {top, bottom, topNext, bottom, bottomNext, topNext});
    else
      c.trianglesSide.insert(c.trianglesSide.end(),
                             {top, topNext, bottom, bottom, topNext, bottomNext});
  }
}

vec3 RoadSurfaceDefinition::getLastPoint(const RoadVertexContext& c) const {
  return c.offset > 0 ? c.verts[size_t(c.offset - 1)] : vec3(0.0f);
}
// The four getters return the outermost vertex of rings 0 to 3 in the block at offset: 2, 5, 8 and
// 11 past it for three profile points. at() throws when the block does not exist.
vec3 RoadSurfaceDefinition::getRightTopPoint(const std::vector<vec3>& v, int offset) const {
  return v.at(size_t(offset + int(points.size()) - 1));
}
vec3 RoadSurfaceDefinition::getLeftTopPoint(const std::vector<vec3>& v, int offset) const {
  return v.at(size_t(offset + 2 * int(points.size()) - 1));
}
vec3 RoadSurfaceDefinition::getRightBottomPoint(const std::vector<vec3>& v, int offset) const {
  return v.at(size_t(offset + 3 * int(points.size()) - 1));
}
vec3 RoadSurfaceDefinition::getLeftBottomPoint(const std::vector<vec3>& v, int offset) const {
  return v.at(size_t(offset + 4 * int(points.size()) - 1));
}

std::shared_ptr<platform::Mesh> PathHolder::buildRoadMesh() {
  if (!pathCreator || !surface || surface->points.empty()) return nullptr;
  const platform::VertexPath& path = pathCreator->path();
  if (path.numPoints() < 2) return nullptr;
  const glm::mat4 toLocal = glm::inverse(transform().localToWorldMatrix());
  RoadVertexContext c;
  // A closed path visits its first point again, so the seam has its own vertices whose uv is the
  // full length instead of 0; four points make five blocks.
  const size_t count = path.numPoints() + (path.isClosed() ? 1 : 0);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = i % path.numPoints();
    const vec3 forward = glm::normalize(vec3(toLocal * glm::vec4(path.tangent(at), 0.0f)));
    vec3 right = glm::normalize(vec3(toLocal * glm::vec4(path.normal(at), 0.0f)));
    vec3 up = glm::cross(forward, right);
    // Flipping both vectors keeps the slab upright and leaves up equal to forward cross right, so
    // the winding stays valid.
    if (up.y < 0.0f) {
      right = -right;
      up = -up;
    }
    c.localRight = right;
    c.localUp = up;
    c.pathPointPosition = vec3(toLocal * glm::vec4(path.point(at), 1.0f));
    surface->populateVertices(c);
    const float along = i < path.numPoints() ? path.cumulativeLength(at) : path.length();
    for (int k = 0; k < surface->verticesPerPoint(); ++k) c.uvs[size_t(c.offset + k)].y = along;
    if (i + 1 < count) surface->populateTriangles(c);
    c.offset += surface->verticesPerPoint();
  }
  auto mesh = std::make_shared<platform::Mesh>();
  mesh->name = "Road";
  mesh->positions = std::move(c.verts);
  mesh->normals = std::move(c.normals);
  mesh->uvs = std::move(c.uvs);
  uint32_t first = 0;
  for (const std::vector<int>* part : {&c.trianglesTop, &c.trianglesBottom, &c.trianglesSide}) {
    for (int index : *part) mesh->indices.push_back(uint32_t(index));
    // Each range starts where the previous part's indices ended.
    mesh->subMeshes.push_back({first, uint32_t(part->size())});
    first += uint32_t(part->size());
  }
  mesh->markChanged();
  return mesh;
}

void PathHolder::rebuildRoad() {
  auto mesh = buildRoadMesh();
  // When no mesh can be built, the present mesh and collider stay.
  if (!mesh) return;
  auto* filter = sceneObject().getComponent<platform::MeshFilter>();
  if (!filter) filter = sceneObject().addComponent<platform::MeshFilter>();
  filter->sharedMesh = std::move(mesh);
  recreateMeshCollider();
}

void PathHolder::recreateMeshCollider() {
  // Removed at once: the new collider must not share a frame with the old ones.
  for (platform::Collider* c : sceneObject().getComponents<platform::Collider>())
    engine().destroyImmediately(c);
  auto* collider = sceneObject().addComponent<platform::MeshCollider>();
  if (const auto* filter = sceneObject().getComponent<platform::MeshFilter>();
      filter && filter->sharedMesh)
    collider->setMesh(*filter->sharedMesh);
}

bool PathHolder::isStraightPath() {
  if (!pathCreator) return false;
  const vec3 size = pathCreator->path().bounds().size();
  // True only for a level path parallel to x or z, compared exactly: a size of (0, 0, 20) passes,
  // a diagonal (10, 0, 10) does not.
  return (size.x == 0.0f || size.z == 0.0f) && size.y == 0.0f;
}

}  // namespace game
