#pragma once
// Writing characters as binary glTF, for the authoring commands that generate the bundled ones.

#include <string>

#include "platform/anim/ModelData.h"

namespace platform {

// Writes model data as a binary glTF file (the inverse mirroring of the import). Blend shapes
// become sparse morph targets named in mesh.extras.targetNames. Throws AnimAssetError.
void writeGlbFile(const ModelData& model, const std::string& path);

}  // namespace platform
