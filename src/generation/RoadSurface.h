#pragma once
// Road slabs swept along a path: a half cross-section (from the centre outwards), mirrored to both
// sides, with a top, an underside `height` below it and side walls. PathHolder builds the mesh on
// its own object from its path.

#include <vector>

#include "platform/core/Engine.h"
#include "platform/path/PathComponent.h"

namespace platform {
class Mesh;
}

namespace game {

struct RoadVertexContext {
  std::vector<platform::vec3> verts, normals;
  std::vector<platform::vec2> uvs;
  std::vector<int> trianglesTop, trianglesBottom, trianglesSide;
  int offset = 0;     // next vertex
  int triOffset = 0;  // next top/bottom triangle index
  platform::vec3 localRight{1, 0, 0}, localUp{0, 1, 0}, pathPointPosition{0.0f};
};

class RoadSurfaceDefinition : public platform::Component {
  MARIONETTE_COMPONENT(RoadSurfaceDefinition, platform::Component)
 public:
  std::vector<platform::vec2> points;   // x across, y up, from the centre outwards
  std::vector<platform::vec2> normals;  // computed
  std::vector<platform::vec2> uvs;
  float height = 0.5f;

  void calculateNormals();
  // Vertices per path point: four rings of the profile and four side-wall vertices.
  int verticesPerPoint() const { return 4 * int(points.size()) + 4; }
  // Writes this point's vertices from context.offset on (the offset is left as it was).
  void populateVertices(RoadVertexContext& context);
  // Joins this point's vertices to the next point's (which start verticesPerPoint() later).
  void populateTriangles(RoadVertexContext& context);
  platform::vec3 getLastPoint(const RoadVertexContext& context) const;
  void populateVertex(RoadVertexContext& context, platform::vec3 point, platform::vec3 normal);
  platform::vec3 getRightTopPoint(const std::vector<platform::vec3>& verts, int offset) const;
  platform::vec3 getLeftTopPoint(const std::vector<platform::vec3>& verts, int offset) const;
  platform::vec3 getRightBottomPoint(const std::vector<platform::vec3>& verts, int offset) const;
  platform::vec3 getLeftBottomPoint(const std::vector<platform::vec3>& verts, int offset) const;

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("points", points);
    v("uvs", uvs);
    v("height", height);
  }
};

class PathHolder : public platform::Component {
  MARIONETTE_COMPONENT(PathHolder, platform::Component)
 public:
  platform::Ref<platform::PathComponent> pathCreator;
  platform::Ref<RoadSurfaceDefinition> surface;

  // The road mesh in this object's space: sub-meshes top, underside, sides.
  std::shared_ptr<platform::Mesh> buildRoadMesh();
  // Rebuilds the mesh on this object's MeshFilter (adding one when missing), and its collider.
  void rebuildRoad();
  // Replaces every collider on this object with one mesh collider over the road mesh, so that
  // what drives or falls on the road meets the surface it sees.
  void recreateMeshCollider();
  bool isStraightPath();

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("pathCreator", pathCreator);
    v("surface", surface);
  }

 protected:
  void start() override { rebuildRoad(); }

 public:
  static void registerOperations(platform::OperationBuilder<PathHolder>& b) {
    b.add("recreateMeshCollider", &PathHolder::recreateMeshCollider);
  }
};

}  // namespace game
