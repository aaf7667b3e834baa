/*
 * Converts bottom-up 8-bit images to and from PNG, JPG and PPM, and changes their channel count.
 * Encoders check the image with valid, take a top-down copy from topDown and collect the file in
 * memory; the save functions then write those bytes, treating an empty vector as failure. Loading
 * runs the other way: loadImage reads the whole file, and decodeImage lets stb decode it and flips
 * the rows back. The stb function bodies are compiled here, so the two IMPLEMENTATION macros must
 * not be defined in another source file of the same program.
 */
#include "platform/render/ImageData.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform {

// Negative sizes allocate nothing, yet width and height keep the values given, which empty() then
// reports. The size_t product keeps large images from overflowing int.
ImageData::ImageData(int w, int h, int c, uint8_t fill)
    : width(w), height(h), channels(c), pixels(size_t(std::max(w, 0)) * std::max(h, 0) * c, fill) {}

glm::vec4 ImageData::pixel(int x, int y) const {
  // at() does no range check, so x and y must lie inside the image.
  const uint8_t* p = at(x, y);
  switch (channels) {
    case 1:
      return {p[0] / 255.0f, p[0] / 255.0f, p[0] / 255.0f, 1.0f};
    case 3:
      return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
    default:
      return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  }
}

void ImageData::setPixel(int x, int y, glm::vec4 rgba) {
  uint8_t* p = at(x, y);
  // Clamping comes first because converting an out-of-range float to uint8_t is undefined. Adding
  // 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
  auto b = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  // A grey image stores the red component alone, not the weighted brightness that withChannels(1)
  // computes.
  if (channels == 1) {
    p[0] = b(rgba.x);
    return;
  }
  for (int c = 0; c < channels; ++c) p[c] = b(rgba[c]);
}

ImageData ImageData::withChannels(int newChannels) const {
  if (newChannels == channels) return *this;
  ImageData out(width, height, newChannels);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* s = at(x, y);
      uint8_t* d = out.at(x, y);
      // Every source is first widened to RGBA, with grey repeated in all three colours and missing
      // alpha set to 255, so one path serves each target count.
      uint8_t rgba[4] = {s[0], channels >= 3 ? s[1] : s[0], channels >= 3 ? s[2] : s[0],
                         channels == 4 ? s[3] : uint8_t(255)};
      if (newChannels == 1) {
        // The weights add up to 256, so the shift keeps white at 255, while pure green gives 255 *
        // 150 >> 8 = 149.
        d[0] = uint8_t((rgba[0] * 77 + rgba[1] * 150 + rgba[2] * 29) >> 8);
      } else {
        for (int c = 0; c < newChannels; ++c) d[c] = rgba[c];
      }
    }
  return out;
}

void ImageData::flipVertically() {
  const size_t row = size_t(width) * channels;
  // Stopping at half the height keeps rows from being swapped back. With 5 rows, 0 and 4 trade
  // places, then 1 and 3, and row 2 stays.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(pixels.begin() + y * row, pixels.begin() + (y + 1) * row,
                     pixels.begin() + (height - 1 - y) * row);
}

namespace {

// The fields are public and can fall out of step, so the buffer length must match exactly before
// an encoder reads through the raw pointer.
bool valid(const ImageData& image) {
  return !image.empty() && (image.channels == 1 || image.channels == 3 || image.channels == 4) &&
         image.pixels.size() == size_t(image.width) * image.height * image.channels;
}

// Encoders want rows top-down; a flipped copy keeps the shared image (and stb's global flip
// setting) untouched, so writer threads never race.
ImageData topDown(const ImageData& image, int channels) {
  ImageData copy = image.withChannels(channels);
  copy.flipVertically();
  return copy;
}

// stb may deliver a file in several pieces, so each call appends to the vector passed as context.
void appendToVector(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so the file is closed even after a short write. Buffered data may only
  // fail to reach the disk at this point, so its result counts too.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

}  // namespace

std::vector<uint8_t> encodePng(const ImageData& image) {
  std::vector<uint8_t> out;
  if (!valid(image)) return out;
  ImageData rows = topDown(image, image.channels);
  // The last argument is the row stride in bytes; rows are packed without padding. On failure the
  // partial output is dropped so that callers see an empty vector.
  if (!stbi_write_png_to_func(appendToVector, &out, rows.width, rows.height, rows.channels,
                              rows.pixels.data(), rows.width * rows.channels))
    out.clear();
  return out;
}

bool savePng(const ImageData& image, const std::string& path) {
  std::vector<uint8_t> bytes = encodePng(image);
  return !bytes.empty() && writeFile(path, bytes);
}

std::vector<uint8_t> encodeJpg(const ImageData& image, int quality) {
  std::vector<uint8_t> out;
  if (!valid(image)) return out;
  ImageData rows = topDown(image, 3);
  if (!stbi_write_jpg_to_func(appendToVector, &out, rows.width, rows.height, 3, rows.pixels.data(),
                              std::clamp(quality, 1, 100)))
    out.clear();
  return out;
}

std::vector<uint8_t> encodePpm(const ImageData& image, size_t* headerSize) {
  // Set before validation, so a rejected image leaves a defined length of 0. For 640x480 the
  // header takes 15 bytes and the pixels start at bytes[15].
  if (headerSize) *headerSize = 0;
  if (!valid(image)) return {};
  ImageData rows = topDown(image, 3);
  std::string header =
      "P6\n" + std::to_string(rows.width) + " " + std::to_string(rows.height) + "\n255\n";
  std::vector<uint8_t> bytes(header.begin(), header.end());
  bytes.insert(bytes.end(), rows.pixels.begin(), rows.pixels.end());
  if (headerSize) *headerSize = header.size();
  return bytes;
}

bool saveJpg(const ImageData& image, const std::string& path, int quality) {
  std::vector<uint8_t> bytes = encodeJpg(image, quality);
  return !bytes.empty() && writeFile(path, bytes);
}

bool savePpm(const ImageData& image, const std::string& path) {
  std::vector<uint8_t> bytes = encodePpm(image);
  return !bytes.empty() && writeFile(path, bytes);
}

bool saveImage(const ImageData& image, const std::string& path) {
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  auto endsWith = [&](const char* s) {
    std::string e(s);
    return lower.size() >= e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
  };
  if (endsWith(".jpg") || endsWith(".jpeg")) return saveJpg(image, path);
  if (endsWith(".ppm")) return savePpm(image, path);
  // Any other extension, or none, is written as PNG under the path given.
  return savePng(image, path);
}

std::optional<ImageData> decodeImage(const uint8_t* data, size_t size, int channels) {
  // stb takes the length as an int, hence the upper limit. Two channels are refused because
  // ImageData holds 1, 3 or 4.
  if (!data || size == 0 || size > size_t(0x7fffffff) || channels < 0 || channels == 2 ||
      channels > 4)
    return std::nullopt;
  int w = 0, h = 0, fileChannels = 0;
  if (!stbi_info_from_memory(data, int(size), &w, &h, &fileChannels)) return std::nullopt;
  // Grey with alpha has no matching layout here, so a two-channel file is expanded to RGBA; other
  // counts are kept when the caller passes 0.
  int want = channels ? channels : (fileChannels == 2 ? 4 : fileChannels);
  stbi_uc* decoded = stbi_load_from_memory(data, int(size), &w, &h, &fileChannels, want);
  if (!decoded) return std::nullopt;
  ImageData image;
  image.width = w;
  image.height = h;
  image.channels = want;
  // The pixels are copied into the vector because stb's buffer must go back through
  // stbi_image_free.
  image.pixels.assign(decoded, decoded + size_t(w) * h * want);
  stbi_image_free(decoded);
  image.flipVertically();
  return image;
}

std::optional<ImageData> loadImage(const std::string& path, int channels) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  // An empty file arrives with size 0 and is rejected like any other undecodable data.
  return decodeImage(bytes.data(), bytes.size(), channels);
}

}  // namespace platform
