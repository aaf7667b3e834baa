#pragma once
// A texture asset: pixels kept on the CPU (readable, for scanners and croppers) and uploaded to the
// device when first drawn or after a change.

#include <memory>
#include <string>

#include "platform/core/Reflect.h"
#include "platform/render/ImageData.h"
#include "platform/render/RenderDevice.h"

namespace platform {

class Texture : public Asset {
 public:
  Texture() = default;
  explicit Texture(ImageData image);
  ~Texture();

  std::string name;
  TextureFilter filter = TextureFilter::Linear;
  TextureWrap wrap = TextureWrap::Repeat;

  int width() const { return image_.width; }
  int height() const { return image_.height; }
  const ImageData& image() const { return image_; }
  // Edit the pixels, then call apply() (or setImage) so the next draw uploads them.
  ImageData& mutableImage() { return image_; }
  void setImage(ImageData image);
  void apply() { ++version_; }
  // Marks a sub-rectangle as changed; the next upload sends only that region.
  void applyRegion(int x, int y, int width, int height);

  TextureHandle upload(RenderDevice& device);

  // nullptr on missing or malformed files.
  static std::shared_ptr<Texture> load(const std::string& path);

 private:
  void release();
  ImageData image_;
  uint64_t version_ = 1;
  uint64_t uploadedVersion_ = 0;
  glm::ivec4 dirty_{0};  // pending region when only part changed
  bool partial_ = false;
  RenderDevice* device_ = nullptr;
  std::weak_ptr<void> deviceLifetime_;
  TextureHandle handle_ = 0;
};

// An offscreen colour + depth target (RGBA8, 24-bit depth). Created on the device on first use.
class RenderTexture : public Asset {
 public:
  RenderTexture(int width, int height) : width_(width), height_(height) {}
  ~RenderTexture();

  int width() const { return width_; }
  int height() const { return height_; }
  // Changing the size recreates the target on the next use.
  void resize(int width, int height);
  RenderTargetHandle target(RenderDevice& device);
  TextureHandle colorTexture(RenderDevice& device);

 private:
  void release();
  int width_, height_;
  RenderDevice* device_ = nullptr;
  std::weak_ptr<void> deviceLifetime_;
  RenderTargetHandle handle_ = 0;
};

}  // namespace platform
