/*
 * Keeps pixels on the CPU and a device copy in step through two counters: setImage() and
 * applyRegion() raise version_, and upload() does transfer work only while uploadedVersion_
 * differs from it. Several edits between two draws therefore cost one transfer. A handle belongs
 * to one device and is held with a weak token of that device's lifetime, which tells whether the
 * device still exists. The render target further down follows the same ownership rule, with a size
 * in place of pixels.
 */
#include "platform/render/Texture.h"

#include <algorithm>

namespace platform {

Texture::Texture(ImageData image) : image_(std::move(image)) {}
Texture::~Texture() { release(); }

// The token is tested before device_ is dereferenced, because the device may have been destroyed
// first; the handle is then simply forgotten.
void Texture::release() {
  if (handle_ && device_ && !deviceLifetime_.expired()) device_->destroyTexture(handle_);
  handle_ = 0;
  device_ = nullptr;
}

void Texture::setImage(ImageData image) {
  bool resized = image.width != image_.width || image.height != image_.height ||
                 image.channels != image_.channels;
  image_ = std::move(image);
  // updateTexture() writes into storage made for the old size and channel count, so a new shape
  // drops the handle and upload() creates another.
  if (resized) release();
  partial_ = false;
  ++version_;
}

void Texture::applyRegion(int x, int y, int width, int height) {
  glm::ivec4 r(x, y, x + width, y + height);
  // With nothing pending the rectangle starts afresh. If a whole-image change is pending, partial_
  // is false and stays so, since narrowing to this rectangle would lose the rest. Pending x ranges
  // 0..4 and 10..12 merge into 0..12.
  if (uploadedVersion_ == version_) {
    dirty_ = r;
    partial_ = true;
  } else if (partial_) {
    dirty_ = glm::ivec4(std::min(dirty_.x, r.x), std::min(dirty_.y, r.y), std::max(dirty_.z, r.z),
                        std::max(dirty_.w, r.w));
  }
  ++version_;
}

TextureHandle Texture::upload(RenderDevice& device) {
  if (device_ != &device || deviceLifetime_.expired()) {
    // When the address matches but the token has expired, the old device is gone, so its handle is
    // zeroed without a destroy call.
    if (device_ != &device) release();
    handle_ = 0;
    device_ = &device;
    deviceLifetime_ = device.lifetime();
    partial_ = false;
  }
  if (handle_ && uploadedVersion_ == version_) return handle_;
  if (image_.empty()) return 0;
  if (!handle_) {
    handle_ = device.createTexture({.width = image_.width,
                                    .height = image_.height,
                                    .channels = image_.channels,
                                    .pixels = image_.pixels.data(),
                                    .filter = filter,
                                    .wrap = wrap});
  } else if (partial_) {
    int x0 = std::clamp(dirty_.x, 0, image_.width), y0 = std::clamp(dirty_.y, 0, image_.height);
    int x1 = std::clamp(dirty_.z, 0, image_.width), y1 = std::clamp(dirty_.w, 0, image_.height);
    if (x1 > x0 && y1 > y0) {
      // Rows of the sub-rectangle are not adjacent in the image, so they are packed tightly before
      // the transfer.
      std::vector<uint8_t> region(size_t(x1 - x0) * (y1 - y0) * image_.channels);
      const size_t rowBytes = size_t(x1 - x0) * image_.channels;
      for (int y = y0; y < y1; ++y)
        std::copy_n(image_.at(x0, y), rowBytes, region.data() + (y - y0) * rowBytes);
      device.updateTexture(handle_, x0, y0, x1 - x0, y1 - y0, region.data());
    }
  } else {
    device.updateTexture(handle_, 0, 0, image_.width, image_.height, image_.pixels.data());
  }
  partial_ = false;
  uploadedVersion_ = version_;
  return handle_;
}

std::shared_ptr<Texture> Texture::load(const std::string& path) {
  auto image = loadImage(path);
  if (!image) return nullptr;
  auto t = std::make_shared<Texture>(std::move(*image));
  t->name = path;
  return t;
}

RenderTexture::~RenderTexture() { release(); }

void RenderTexture::release() {
  if (handle_ && device_ && !deviceLifetime_.expired()) device_->destroyRenderTarget(handle_);
  handle_ = 0;
  device_ = nullptr;
}

void RenderTexture::resize(int width, int height) {
  if (width == width_ && height == height_) return;
  release();
  width_ = width;
  height_ = height;
}

RenderTargetHandle RenderTexture::target(RenderDevice& device) {
  if (device_ != &device || deviceLifetime_.expired()) {
    if (device_ != &device) release();
    handle_ = 0;
    device_ = &device;
    deviceLifetime_ = device.lifetime();
  }
  if (!handle_) handle_ = device.createRenderTarget(width_, height_);
  return handle_;
}

TextureHandle RenderTexture::colorTexture(RenderDevice& device) {
  return device.renderTargetTexture(target(device));
}

}  // namespace platform
