#pragma once

#include <memory>

#include "platform/render/RenderDevice.h"

namespace platform {

// OpenGL 3.3 core / OpenGL ES 3.0 backend. Needs a current context (see Window); the shaders are
// written once and compiled with the version line of the context's flavour.
class GlRenderDevice : public RenderDevice {
 public:
  // Throws std::runtime_error when the context is unusable or a shader fails to compile.
  // samples: multisampling of screen passes (drawn into a buffer of the device's own and resolved
  // into the window's); 0 or 1 for none.
  explicit GlRenderDevice(glm::ivec2 screenSize, int samples = 0);
  ~GlRenderDevice() override;

  void resolveScreen() override;
  // Samples of the screen's drawing buffer; 0 when screen passes draw straight to the window.
  int screenSamples() const;
  bool isNull() const override { return false; }
  std::string description() const override;
  bool isEs() const;

  MeshHandle createMesh(const Vertex* vertices, size_t vertexCount, const uint32_t* indices,
                        size_t indexCount, BufferUsage usage) override;
  void updateMesh(MeshHandle mesh, const Vertex* vertices, size_t vertexCount,
                  const uint32_t* indices, size_t indexCount) override;
  void destroyMesh(MeshHandle mesh) override;
  TextureHandle createTexture(const TextureDesc& desc) override;
  void updateTexture(TextureHandle texture, int x, int y, int width, int height,
                     const uint8_t* pixels) override;
  void destroyTexture(TextureHandle texture) override;
  RenderTargetHandle createRenderTarget(int width, int height) override;
  TextureHandle renderTargetTexture(RenderTargetHandle target) const override;
  glm::ivec2 renderTargetSize(RenderTargetHandle target) const override;
  void destroyRenderTarget(RenderTargetHandle target) override;
  void copyToTarget(RenderTargetHandle from, glm::ivec4 fromRect, RenderTargetHandle to) override;
  glm::ivec2 screenSize() const override;
  void setScreenSize(glm::ivec2 size) override;
  void beginPass(const RenderPass& pass) override;
  void setLighting(const LightingState& lighting) override;
  void draw(const DrawCall& call) override;
  ImageData readPixels(int x, int y, int width, int height, int channels) override;
  // Pixel buffers with fences; without buffer mapping (WebGL) the read-back stays synchronous.
  ReadbackHandle beginReadback(int x, int y, int width, int height) override;
  bool readbackReady(ReadbackHandle handle) override;
  const uint8_t* mapReadback(ReadbackHandle handle) override;
  void releaseReadback(ReadbackHandle handle) override;

  // Compiles the built-in shaders for the given flavour without using them; for checks.
  static bool compileCheck(bool es, std::string* log);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
