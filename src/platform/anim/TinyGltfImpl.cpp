// The one translation unit that compiles tinygltf, kept apart so that editing the importer does
// not rebuild the library. Image decoding stays with the renderer, which owns the stb
// implementation, so images are kept as their encoded bytes.
#define TINYGLTF_IMPLEMENTATION
#include "platform/anim/TinyGltf.h"
