#pragma once
// The renderer interface. The GL backend draws; the null backend (headless runs) accepts the same
// calls, hands out handles and counts, and never touches GL.

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/ImageData.h"

namespace platform {

using MeshHandle = uint32_t;
using TextureHandle = uint32_t;
using RenderTargetHandle = uint32_t;  // 0 is the screen (the default framebuffer)
using ReadbackHandle = uint32_t;      // 0 is none

// One interleaved vertex layout for every mesh, 3D and UI alike.
struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 0.0f, -1.0f};
  glm::vec2 uv{0.0f};
  glm::vec4 color{1.0f};
};

enum class BufferUsage { Static, Dynamic };
enum class TextureFilter { Nearest, Linear };
enum class TextureWrap { Repeat, Clamp };
// Built-in programs. Lit: one directional light plus ambient. Unlit: texture × colour × vertex
// colour. Both multiply the main texture (tiling and offset applied) by `_Color` and the vertex
// colour.
enum class ShaderProgram { Lit, Unlit };
enum class BlendMode { Opaque, Alpha };

struct TextureDesc {
  int width = 0;
  int height = 0;
  int channels = 4;                 // 1, 3 or 4; one-channel textures read as white with alpha
  const uint8_t* pixels = nullptr;  // rows bottom-up; nullptr leaves the texture undefined
  TextureFilter filter = TextureFilter::Linear;
  TextureWrap wrap = TextureWrap::Repeat;
};

// One directional light plus ambient; `direction` is where the light travels.
struct LightingState {
  glm::vec3 direction{0.0f, -1.0f, 0.0f};
  glm::vec3 color{1.0f};
  float intensity = 0.0f;
  glm::vec3 ambient{0.2f};
};

struct DrawCall {
  MeshHandle mesh = 0;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;  // 0 draws every index from firstIndex on
  ShaderProgram program = ShaderProgram::Unlit;
  glm::mat4 model{1.0f};
  glm::mat4 viewProjection{1.0f};
  glm::vec4 color{1.0f};
  TextureHandle texture = 0;  // 0 is plain white
  glm::vec4 tilingOffset{1.0f, 1.0f, 0.0f, 0.0f};
  BlendMode blend = BlendMode::Opaque;
  bool depthTest = true;
  bool depthWrite = true;
  bool cullBack = false;
  bool scissor = false;
  glm::ivec4 scissorRect{0};  // x, y, width, height in target pixels, bottom-left origin
};

struct RenderPass {
  RenderTargetHandle target = 0;
  glm::ivec4 viewport{0};  // x, y, width, height; zero width means the whole target
  std::optional<glm::vec4> clearColor;
  bool clearDepth = true;
};

struct RenderStats {
  uint64_t drawCalls = 0;
  uint64_t passes = 0;
  uint64_t meshUploads = 0;
  uint64_t textureUploads = 0;
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;

  virtual bool isNull() const = 0;
  virtual std::string description() const = 0;

  // Meshes: triangles over the vertex array. Dynamic meshes are meant to be updated often.
  virtual MeshHandle createMesh(const Vertex* vertices, size_t vertexCount, const uint32_t* indices,
                                size_t indexCount, BufferUsage usage) = 0;
  virtual void updateMesh(MeshHandle mesh, const Vertex* vertices, size_t vertexCount,
                          const uint32_t* indices, size_t indexCount) = 0;
  virtual void destroyMesh(MeshHandle mesh) = 0;

  virtual TextureHandle createTexture(const TextureDesc& desc) = 0;
  // Replaces a sub-rectangle (bottom-left origin) with pixels of the texture's channel count.
  virtual void updateTexture(TextureHandle texture, int x, int y, int width, int height,
                             const uint8_t* pixels) = 0;
  virtual void destroyTexture(TextureHandle texture) = 0;

  // An RGBA8 colour target with a 24-bit depth buffer; its colour is usable as a texture.
  virtual RenderTargetHandle createRenderTarget(int width, int height) = 0;
  virtual TextureHandle renderTargetTexture(RenderTargetHandle target) const = 0;
  virtual glm::ivec2 renderTargetSize(RenderTargetHandle target) const = 0;
  virtual void destroyRenderTarget(RenderTargetHandle target) = 0;

  // Copies a rectangle of `from` (0: the screen) onto the whole of `to`, stretched with linear
  // filtering: halving a picture this way averages each two by two pixels. Ends the current
  // pass's drawing state: begin a pass before drawing again.
  virtual void copyToTarget(RenderTargetHandle from, glm::ivec4 fromRect, RenderTargetHandle to) {
    (void)from, (void)fromRect, (void)to;
  }

  // Size of the screen's framebuffer in pixels.
  virtual glm::ivec2 screenSize() const = 0;
  virtual void setScreenSize(glm::ivec2 size) = 0;

  virtual void beginPass(const RenderPass& pass) = 0;
  virtual void setLighting(const LightingState& lighting) = 0;
  virtual void draw(const DrawCall& call) = 0;

  // Reads a rectangle of the target of the current pass (bottom-left origin, rows bottom-up).
  // Read before presenting: the software renderer cannot read the front buffer.
  virtual ImageData readPixels(int x, int y, int width, int height, int channels = 4) = 0;
  // Read-back without waiting for the drawing: starts copying a rectangle of the current pass's
  // target (RGBA, rows bottom-up, as readPixels reads it) into device memory and returns at once.
  // 0 when the device cannot; readPixels is the way then.
  virtual ReadbackHandle beginReadback(int x, int y, int width, int height) {
    (void)x, (void)y, (void)width, (void)height;
    return 0;
  }
  // Whether the copy has landed. Never waits.
  virtual bool readbackReady(ReadbackHandle handle) {
    (void)handle;
    return true;
  }
  // The copied pixels (width × height × 4 bytes); waits for the copy if it has not landed. They
  // may be read from any thread until releaseReadback, which the owning thread must call.
  // nullptr for an unknown handle.
  virtual const uint8_t* mapReadback(ReadbackHandle handle) {
    (void)handle;
    return nullptr;
  }
  virtual void releaseReadback(ReadbackHandle handle) { (void)handle; }

  // Makes what was drawn to the screen visible in the window's own buffer (multisampled
  // drawing is resolved there); called before each swap.
  virtual void resolveScreen() {}

  const RenderStats& stats() const { return stats_; }
  void resetStats() { stats_ = {}; }
  // Expires with the device, so GPU resources held elsewhere know when their handles died.
  std::weak_ptr<void> lifetime() const { return lifetime_; }

 protected:
  RenderStats stats_;

 private:
  std::shared_ptr<void> lifetime_ = std::make_shared<int>(0);
};

}  // namespace platform
