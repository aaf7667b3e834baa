#pragma once
// Private to this library's .cpp files. Every user must see the same configuration, or the
// loader class differs between translation units; images stay encoded (the renderer decodes).

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#include <tiny_gltf.h>
