#pragma once
// CPU-side 8-bit images. Rows run bottom-up (pixel (0, 0) is the bottom-left), matching texture
// coordinates and GL read-back.

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ImageData {
  int width = 0;
  int height = 0;
  int channels = 4;  // 1, 3 or 4
  std::vector<uint8_t> pixels;

  ImageData() = default;
  ImageData(int w, int h, int c, uint8_t fill = 0);

  bool empty() const { return width <= 0 || height <= 0; }
  uint8_t* at(int x, int y) { return pixels.data() + (size_t(y) * width + x) * channels; }
  const uint8_t* at(int x, int y) const {
    return pixels.data() + (size_t(y) * width + x) * channels;
  }
  // RGBA 0..1; missing channels read as alpha 1 (and grey for one channel).
  glm::vec4 pixel(int x, int y) const;
  void setPixel(int x, int y, glm::vec4 rgba);
  // A copy with `newChannels` channels (3 drops alpha, 4 adds opaque alpha).
  ImageData withChannels(int newChannels) const;
  void flipVertically();
};

// PNG keeps alpha; JPG and PPM drop it. Return false (never throw) when the file cannot be written.
bool savePng(const ImageData& image, const std::string& path);
bool saveJpg(const ImageData& image, const std::string& path, int quality = 90);
bool savePpm(const ImageData& image, const std::string& path);
// Writes by extension (.png, .jpg/.jpeg, .ppm).
bool saveImage(const ImageData& image, const std::string& path);
std::vector<uint8_t> encodePng(const ImageData& image);
std::vector<uint8_t> encodeJpg(const ImageData& image, int quality = 90);
// "P6" header, then rows top to bottom; `headerSize` receives the header's length.
std::vector<uint8_t> encodePpm(const ImageData& image, size_t* headerSize = nullptr);

// Decodes PNG/JPG/...; `channels` 0 keeps the file's own count. nullopt on any malformed input.
std::optional<ImageData> decodeImage(const uint8_t* data, size_t size, int channels = 0);
std::optional<ImageData> loadImage(const std::string& path, int channels = 0);

}  // namespace platform
