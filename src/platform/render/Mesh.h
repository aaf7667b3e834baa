#pragma once
// Mesh data on the CPU, uploaded to a RenderDevice on first draw and again after each change.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Reflect.h"
#include "platform/render/RenderDevice.h"

namespace platform {

class Mesh : public Asset {
 public:
  struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
  };

  Mesh() = default;
  ~Mesh() override;
  // A deep copy of the data (not the device buffers).
  std::shared_ptr<Mesh> clone() const;

  std::string name;

  // Edit then call markChanged(); missing normals, uvs or colours default per vertex.
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec4> colors;
  std::vector<uint32_t> indices;
  // One range of `indices` per material; empty means a single sub-mesh over every index.
  std::vector<SubMesh> subMeshes;

  // Meshes rewritten every frame (lines, particles, UI) use dynamic buffers.
  void setDynamic(bool dynamic) { dynamic_ = dynamic; }
  bool dynamic() const { return dynamic_; }
  // Empties the vertex and index data for a rebuild (sub-meshes stay), keeping the capacity.
  void clearGeometry() {
    positions.clear();
    normals.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
  }
  void markChanged() {
    ++version_;
    boundsValid_ = false;
  }
  uint64_t version() const { return version_; }

  size_t subMeshCount() const { return subMeshes.empty() ? 1 : subMeshes.size(); }
  SubMesh subMesh(size_t i) const;
  // Local-space box (min, max). An empty mesh gives a zero box at the origin.
  glm::vec3 boundsMin() const;
  glm::vec3 boundsMax() const;
  void recalculateNormals();

  // The device handle, uploading first when the data changed or the device is new.
  MeshHandle upload(RenderDevice& device);

  static std::shared_ptr<Mesh> cube(float size = 1.0f);
  static std::shared_ptr<Mesh> quad(float width = 1.0f,
                                    float height = 1.0f);  // in the xy plane, facing -z
  static std::shared_ptr<Mesh> plane(float size = 10.0f);  // in the xz plane, facing +y
  static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 24, int rings = 16);

 private:
  void computeBounds() const;
  void release();

  bool dynamic_ = false;
  uint64_t version_ = 1;
  mutable bool boundsValid_ = false;
  mutable glm::vec3 min_{0.0f}, max_{0.0f};
  RenderDevice* device_ = nullptr;
  std::weak_ptr<void> deviceLifetime_;
  MeshHandle handle_ = 0;
  uint64_t uploadedVersion_ = 0;
  std::vector<Vertex> scratch_;
};

}  // namespace platform
