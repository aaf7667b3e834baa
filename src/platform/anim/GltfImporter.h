#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/anim/ModelData.h"

namespace platform {

// Reads a glTF 2.0 file (.gltf with its buffers, or .glb) into model data in the engine frame:
// glTF's right-handed data is mirrored along x, so a character facing +z still faces +z and its
// left hand stays its left. Every accessor and buffer view is bounds-checked before it is read.
// Throws AnimAssetError with the file name and the element at fault.
ModelData importGltfFile(const std::string& path);

// The same from bytes in memory; `name` is used in messages and `baseDir` resolves external
// buffers and images of a .gltf.
ModelData importGltfMemory(std::span<const uint8_t> bytes, const std::string& name,
                           const std::string& baseDir = "");

}  // namespace platform
