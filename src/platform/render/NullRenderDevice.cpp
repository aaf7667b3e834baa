/*
 * Answers the render device calls from small tables and counters, without drawing. Creating a
 * resource enters its handle in a table and destroying it removes the entry, so the live counts
 * follow what callers still hold. All kinds of handle come from one counter that starts at 1,
 * which keeps 0 free for the screen or for none.
 */
#include "platform/render/NullRenderDevice.h"

#include <algorithm>

namespace platform {

NullRenderDevice::NullRenderDevice(glm::ivec2 screenSize) : screen_(screenSize) {}

MeshHandle NullRenderDevice::createMesh(const Vertex*, size_t, const uint32_t*, size_t,
                                        BufferUsage) {
  MeshHandle h = next_++;
  meshes_[h] = 1;
  ++stats_.meshUploads;
  return h;
}

void NullRenderDevice::updateMesh(MeshHandle, const Vertex*, size_t, const uint32_t*, size_t) {
  ++stats_.meshUploads;
}

void NullRenderDevice::destroyMesh(MeshHandle mesh) { meshes_.erase(mesh); }

TextureHandle NullRenderDevice::createTexture(const TextureDesc& desc) {
  TextureHandle h = next_++;
  textures_[h] = {desc.width, desc.height};
  ++stats_.textureUploads;
  return h;
}

void NullRenderDevice::updateTexture(TextureHandle, int, int, int, int, const uint8_t*) {
  ++stats_.textureUploads;
}

void NullRenderDevice::destroyTexture(TextureHandle texture) { textures_.erase(texture); }

// The colour texture takes a handle of its own and counts as a texture upload: on a fresh device
// the target is 1 and its texture 2. destroyRenderTarget() removes both.
RenderTargetHandle NullRenderDevice::createRenderTarget(int width, int height) {
  RenderTargetHandle h = next_++;
  TextureHandle t = createTexture({.width = width, .height = height});
  targets_[h] = {{width, height}, t};
  return h;
}

TextureHandle NullRenderDevice::renderTargetTexture(RenderTargetHandle target) const {
  auto it = targets_.find(target);
  return it == targets_.end() ? 0 : it->second.texture;
}

glm::ivec2 NullRenderDevice::renderTargetSize(RenderTargetHandle target) const {
  if (target == 0) return screen_;
  auto it = targets_.find(target);
  return it == targets_.end() ? glm::ivec2(0) : it->second.size;
}

void NullRenderDevice::destroyRenderTarget(RenderTargetHandle target) {
  auto it = targets_.find(target);
  if (it == targets_.end()) return;
  textures_.erase(it->second.texture);
  targets_.erase(it);
}

// A pass without a clear colour leaves the previous one in place for readPixels().
void NullRenderDevice::beginPass(const RenderPass& pass) {
  ++stats_.passes;
  if (pass.clearColor) lastClear_ = *pass.clearColor;
}

void NullRenderDevice::draw(const DrawCall& call) {
  ++stats_.drawCalls;
  if (recording_) recorded_.push_back(call);
}

// Every pixel is the last clear colour, whichever target was cleared and whatever was drawn since.
// Negative sizes give an empty image.
ImageData NullRenderDevice::readPixels(int, int, int width, int height, int channels) {
  ImageData image(std::max(width, 0), std::max(height, 0), channels);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) image.setPixel(x, y, lastClear_);
  return image;
}

}  // namespace platform
