#pragma once

#include <unordered_map>
#include <vector>

#include "platform/render/RenderDevice.h"

namespace platform {

// The headless renderer: same interface, no GL call at all. It keeps just enough bookkeeping
// (sizes, the last clear colour) that callers see consistent answers.
class NullRenderDevice : public RenderDevice {
 public:
  explicit NullRenderDevice(glm::ivec2 screenSize = {1080, 1920});

  bool isNull() const override { return true; }
  std::string description() const override { return "null renderer"; }

  MeshHandle createMesh(const Vertex*, size_t, const uint32_t*, size_t, BufferUsage) override;
  void updateMesh(MeshHandle, const Vertex*, size_t, const uint32_t*, size_t) override;
  void destroyMesh(MeshHandle mesh) override;
  TextureHandle createTexture(const TextureDesc& desc) override;
  void updateTexture(TextureHandle, int, int, int, int, const uint8_t*) override;
  void destroyTexture(TextureHandle texture) override;
  RenderTargetHandle createRenderTarget(int width, int height) override;
  TextureHandle renderTargetTexture(RenderTargetHandle target) const override;
  glm::ivec2 renderTargetSize(RenderTargetHandle target) const override;
  void destroyRenderTarget(RenderTargetHandle target) override;
  glm::ivec2 screenSize() const override { return screen_; }
  void setScreenSize(glm::ivec2 size) override { screen_ = size; }
  void beginPass(const RenderPass& pass) override;
  void setLighting(const LightingState&) override {}
  void draw(const DrawCall& call) override;
  ImageData readPixels(int x, int y, int width, int height, int channels) override;

  size_t liveMeshes() const { return meshes_.size(); }
  // Keeps every draw call from now on, for tests that check what was drawn and in which order.
  void setRecording(bool on) {
    recording_ = on;
    recorded_.clear();
  }
  const std::vector<DrawCall>& recordedCalls() const { return recorded_; }
  size_t liveTextures() const { return textures_.size(); }

 private:
  struct Target {
    glm::ivec2 size;
    TextureHandle texture;
  };
  glm::ivec2 screen_;
  uint32_t next_ = 1;
  std::unordered_map<MeshHandle, int> meshes_;
  std::unordered_map<TextureHandle, glm::ivec2> textures_;
  std::unordered_map<RenderTargetHandle, Target> targets_;
  glm::vec4 lastClear_{0.0f};
  bool recording_ = false;
  std::vector<DrawCall> recorded_;
};

}  // namespace platform
