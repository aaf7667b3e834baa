/*
 * Turns glTF bytes, as JSON text or as a binary container, into a ModelData in two stages. First
 * the raw bytes are checked for container layout and nesting depth and handed to tinygltf, whose
 * file access and image decoding are replaced by the callbacks here. Then Importer walks the
 * parsed model, range-checks the indices it follows, and converts nodes, textures, materials,
 * meshes and clips, mirroring positions and rotations into the engine's space on the way. Its
 * steps share one growing ModelData, and later ones rely on what earlier ones put there. Broken
 * input ends in an AnimAssetError whose message starts with the source name.
 */
#include "platform/anim/GltfImporter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <iterator>
#include <map>
#include <string_view>

#include "platform/anim/AnimAssetError.h"
#include "platform/anim/GltfShared.h"
#include "platform/anim/TinyGltf.h"
#include "platform/core/SafeFile.h"

namespace platform {

namespace {

// Keeps the bytes of images that come from a URI. Images inside a buffer view are copied later,
// after their view has been bounds-checked: the loader hands us those bytes unchecked.
bool keepEncodedImage(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                      const unsigned char* bytes, int size, void*) {
  if (image->bufferView < 0 && bytes && size > 0) {
    image->image.assign(bytes, bytes + size);
  }
  // Nothing is decoded, so there are no pixel sizes to give. Returning true tells the library that
  // the image is dealt with; the encoded bytes travel on to readTextures.
  image->width = image->height = 0;
  return true;
}

// Assembles the value lowest byte first, so neither the host's byte order nor the alignment of
// `at` matters: bytes 02 00 00 00 give 2. There is no bounds check; the caller must know that at +
// 4 bytes exist.
uint32_t readU32(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}

// tinygltf trusts the chunk lengths more than we like; check the container first. Returns the
// JSON chunk.
std::string_view checkGlbContainer(std::span<const uint8_t> b, const std::string& name) {
  auto fail = [&](const std::string& why) { throw AnimAssetError(name + ": " + why); };
  // Twelve bytes of file header plus eight of the first chunk header. With these present, the
  // fixed reads at offsets 4, 8 and 12 below cannot leave the buffer.
  if (b.size() < 20) fail("truncated binary glTF (" + std::to_string(b.size()) + " bytes)");
  if (readU32(b, 4) != 2) fail("unsupported binary glTF version " + std::to_string(readU32(b, 4)));
  // Held in 64 bits, like `at` and `len`, so that at + 8 + len cannot wrap for a chunk length near
  // the 32-bit maximum.
  const uint64_t total = readU32(b, 8);
  if (total > b.size()) {
    fail("truncated binary glTF: header says " + std::to_string(total) + " bytes, file has " +
         std::to_string(b.size()));
  }
  uint64_t at = 12;
  int chunk = 0;
  // Hops from chunk header to chunk header. With a total of 100 and a JSON chunk of 40 bytes, the
  // headers sit at 12 and 12 + 8 + 40 = 60; a second chunk of 32 bytes then ends exactly at 100
  // and the loop stops. Bytes after the declared total are not looked at.
  while (at < total) {
    if (at + 8 > total) fail("truncated chunk header at byte " + std::to_string(at));
    const uint64_t len = readU32(b, size_t(at));
    const uint32_t type = readU32(b, size_t(at + 4));
    if (at + 8 + len > total) {
      fail("chunk " + std::to_string(chunk) + " runs past the end of the file (truncated)");
    }
    if (chunk == 0 && type != 0x4E4F534Au) fail("first chunk is not JSON");
    at += 8 + len;
    ++chunk;
  }
  if (chunk == 0) fail("no JSON chunk");
  // The JSON text begins right after the two headers, at byte 20, and the walk above has shown
  // that its length fits. The view borrows from `b` and is valid as long as those bytes are.
  return {reinterpret_cast<const char*>(b.data()) + 20, readU32(b, 12)};
}

// Deeper documents are refused before the JSON parser sees them: it recurses once per level and
// a file of nested lists would exhaust the stack. The same limit as the template reader.
constexpr int kMaxJsonDepth = 256;

// Counts open brackets in one flat pass without recursion, and leaves judging the syntax to the
// parser. Brackets inside strings do not count: {"a":"[["} reaches depth 1.
void checkJsonDepth(std::string_view text, const std::string& name) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // A backslash takes the next character with it, so an escaped quote does not end the string.
      // Otherwise the rest of the text would be read with inside and outside swapped, and the
      // count would be wrong.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // Level 256 is still accepted; the bracket that opens level 257 throws.
      if (++depth > kMaxJsonDepth) {
        throw AnimAssetError(name + ": JSON nests deeper than " + std::to_string(kMaxJsonDepth) +
                             " levels (at byte " + std::to_string(i) + ")");
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

// Buffers and images a .gltf names by uri are read through these, never by the library itself:
// only regular files of a sane size inside the model's own folder, so a uri such as "." or
// "../../etc/passwd" is refused with its name instead of being followed.
// The library treats an unreadable image as a warning only; every refusal is kept here and
// reported as an error after the parse.
struct ExternalFiles {
  std::string root;  // empty: a document from memory, which may name no files at all
  // The first refusal, empty while there is none. importGltfMemory looks at it after the parse,
  // whatever the library itself reported.
  std::string refused;

  // Tries the refusals from the cheapest on and opens the file last, so a path outside the folder
  // is turned down before anything is read. `out` is filled on success and left alone otherwise.
  bool read(std::vector<unsigned char>* out, const std::string& path) {
    std::string uri = path;
    // The path arrives with the folder already joined on. For the message it is cut back to what
    // the document says: with root "models/fox", "models/fox/skin.png" is reported as "skin.png".
    if (!root.empty() && uri.rfind(root + "/", 0) == 0) uri = uri.substr(root.size() + 1);
    std::string why;
    if (root.empty()) {
      why = "external files cannot be read here";
    } else if (!resolvesInside(root, path)) {
      why = "lies outside the model's folder";
    } else if (const auto bytes = readRegularFile(path, &why)) {
      out->assign(bytes->begin(), bytes->end());
      return true;
    }
    // Later refusals do not replace the first one, so the error names the file that failed first.
    if (refused.empty()) refused = "uri \"" + uri + "\": " + why;
    return false;
  }
};

// Adapter from the library's plain function pointer to ExternalFiles::read. `user` must be the
// ExternalFiles registered with the callbacks, and that object has to stay alive for the whole
// load.
bool readExternalFile(std::vector<unsigned char>* out, std::string* err, const std::string& path,
                      void* user) {
  auto* files = static_cast<ExternalFiles*>(user);
  if (files->read(out, path)) return true;
  if (err) *err = files->refused;
  return false;
}

// Every uri "exists" so that the reader above decides and names the reason.
bool externalFileExists(const std::string&, void*) { return true; }

// The library's default expands "~" and shell words; a uri is a plain relative path.
std::string keepPath(const std::string& path, void*) { return path; }

// Fills the write slot of the callback table with a function that fails, so the library cannot
// create files through it.
bool refuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err = "writing is not allowed";
  return false;
}

// Converts one parsed model. It keeps references to the model and the name, not copies, so both
// must outlive it; importGltfMemory builds it as a temporary and uses it at once.
class Importer {
 public:
  Importer(const tinygltf::Model& m, const std::string& name) : m_(m), name_(name) {}

  // The order matters. checkBufferViews comes first because later steps take pointers into buffers
  // on the strength of it. readNodes supplies the names, parents and roots that skins and
  // animation tracks use. readMaterials checks its indices against the finished texture list, and
  // readMeshes checks against the finished material list.
  ModelData run() {
    ModelData out;
    out.sourceName = name_;
    checkBufferViews();
    readNodes(out);
    readTextures(out);
    readMaterials(out);
    readMeshes(out);
    readAnimations(out);
    return out;
  }

 private:
  // Callers depend on this not returning: the code after a failed test goes straight on to use the
  // index or size that was tested.
  [[noreturn]] void fail(const std::string& what) const {
    throw AnimAssetError(name_ + ": " + what);
  }

  // Establishes for every view that its buffer exists and that its range lies inside it. With a
  // buffer of 100 bytes and an offset of 40, a length of 60 passes and 61 fails. viewBytes and
  // readTextures add byteOffset to the buffer's data without testing this again.
  void checkBufferViews() const {
    for (size_t i = 0; i < m_.bufferViews.size(); ++i) {
      const tinygltf::BufferView& v = m_.bufferViews[i];
      if (v.buffer < 0 || size_t(v.buffer) >= m_.buffers.size()) {
        fail("bufferView " + std::to_string(i) + " names missing buffer " +
             std::to_string(v.buffer));
      }
      // Each term against what is left, so that huge values cannot wrap the sum.
      const uint64_t size = m_.buffers[size_t(v.buffer)].data.size();
      if (uint64_t(v.byteOffset) > size || uint64_t(v.byteLength) > size - uint64_t(v.byteOffset)) {
        fail("bufferView " + std::to_string(i) + " (offset " + std::to_string(v.byteOffset) +
             ", length " + std::to_string(v.byteLength) + ") lies outside buffer " +
             std::to_string(v.buffer) + " of " + std::to_string(size) + " bytes");
      }
    }
  }

  // Zero stands for a type the importer does not read, which readFloats turns into an error.
  // readIndices filters the types itself before it asks.
  static size_t componentSize(int type) {
    switch (type) {
      case TINYGLTF_COMPONENT_TYPE_BYTE:
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
      case TINYGLTF_COMPONENT_TYPE_SHORT:
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
      case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return 4;
      default:
        return 0;
    }
  }

  // An unknown type gives 0, which matches no count that callers ask for, so they reject it. They
  // compare just this number; VEC4 and MAT2, both 4, look the same to them.
  static int componentCount(int type) {
    switch (type) {
      case TINYGLTF_TYPE_SCALAR:
        return 1;
      case TINYGLTF_TYPE_VEC2:
        return 2;
      case TINYGLTF_TYPE_VEC3:
        return 3;
      case TINYGLTF_TYPE_VEC4:
        return 4;
      case TINYGLTF_TYPE_MAT2:
        return 4;
      case TINYGLTF_TYPE_MAT3:
        return 9;
      case TINYGLTF_TYPE_MAT4:
        return 16;
      default:
        return 0;
    }
  }

  // One component as float, normalised integers mapped to 0..1 or -1..1 as glTF defines.
  static float readComponent(const uint8_t* p, int type, bool normalized) {
    switch (type) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        // Copied instead of read through a cast pointer, since the file's offsets and strides need
        // not leave the value aligned for its type. The integer cases below do the same.
        std::memcpy(&f, p, 4);
        return f;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return normalized ? p[0] / 255.0f : float(p[0]);
      case TINYGLTF_COMPONENT_TYPE_BYTE: {
        const float v = float(int8_t(p[0]));
        // Signed types have one more negative value than positive: -128 / 127 is about -1.008, so
        // it is clamped to -1. The short case treats -32768 the same way.
        return normalized ? std::max(v / 127.0f, -1.0f) : v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t u;
        std::memcpy(&u, p, 2);
        return normalized ? u / 65535.0f : float(u);
      }
      case TINYGLTF_COMPONENT_TYPE_SHORT: {
        int16_t s;
        std::memcpy(&s, p, 2);
        return normalized ? std::max(s / 32767.0f, -1.0f) : float(s);
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t u;
        std::memcpy(&u, p, 4);
        return float(u);
      }
      default:
        return 0.0f;
    }
  }

  // Bytes of `count` elements of `elemSize` through a view with a stride, checked.
  const uint8_t* viewBytes(int viewIndex, uint64_t offset, uint64_t count, uint64_t elemSize,
                           uint64_t& stride, const std::string& what) const {
    // The view's own range was settled by checkBufferViews; what remains is whether the index
    // exists and whether the requested elements fit the view. The step to use between elements
    // goes back through `stride`.
    if (viewIndex < 0 || size_t(viewIndex) >= m_.bufferViews.size()) {
      fail(what + ": bufferView " + std::to_string(viewIndex) + " does not exist");
    }
    const tinygltf::BufferView& v = m_.bufferViews[size_t(viewIndex)];
    // A byteStride of 0 means tightly packed, so elements then follow each other at their own
    // size. Callers pass a non-zero elemSize, which together with the next test keeps the divisor
    // below from being zero.
    stride = v.byteStride ? uint64_t(v.byteStride) : elemSize;
    if (stride < elemSize) fail(what + ": byteStride is smaller than one element");
    if (count > 0) {
      // Compared term by term against what remains: the plain sum wraps for hostile offsets.
      const uint64_t length = v.byteLength;
      // The last element starts (count - 1) strides after the offset and needs elemSize bytes
      // there. For a length of 100, offset 4, element 12 and stride 16, (100 - 4 - 12) / 16 = 5,
      // so up to 6 elements fit; the sixth covers bytes 84 to 95. The first two tests must come
      // first, as they keep the subtractions in the third from wrapping.
      const bool fits = offset <= length && elemSize <= length - offset &&
                        count - 1 <= (length - offset - elemSize) / stride;
      if (!fits) {
        fail(what + ": " + std::to_string(count) + " elements of " + std::to_string(elemSize) +
             " bytes at offset " + std::to_string(offset) + " with stride " +
             std::to_string(stride) + " do not fit bufferView " + std::to_string(viewIndex) +
             " of " + std::to_string(length) + " bytes (out of range)");
      }
    }
    // For a count of 0 the range was not tested, so the pointer must not be read through. The
    // callers' loops run `count` times and therefore do not touch it.
    return m_.buffers[size_t(v.buffer)].data.data() + v.byteOffset + offset;
  }

  // Reads an accessor as `comps` floats per element, sparse substitution included.
  std::vector<float> readFloats(int index, int comps, const std::string& what) const {
    const tinygltf::Accessor& a = accessor(index, what);
    const std::string where = what + " (accessor " + std::to_string(index) + ")";
    if (componentCount(a.type) != comps) {
      fail(where + ": expected " + std::to_string(comps) + " components per element");
    }
    const size_t cs = componentSize(a.componentType);
    if (cs == 0) fail(where + ": unsupported component type " + std::to_string(a.componentType));
    const uint64_t elem = cs * uint64_t(comps);
    std::vector<float> out;
    // Tested before the allocation: an accessor without a view has no data to back its count, so a
    // tiny file could otherwise ask for any amount of memory.
    if (a.count > (size_t(1) << 28)) fail(where + ": implausible element count");
    // Starts from zeros, so elements that neither the view nor the sparse part supplies have a
    // defined value.
    out.assign(a.count * size_t(comps), 0.0f);
    if (a.bufferView >= 0) {
      uint64_t stride = 0;
      const uint8_t* base = viewBytes(a.bufferView, a.byteOffset, a.count, elem, stride, where);
      for (size_t i = 0; i < a.count; ++i) {
        const uint8_t* e = base + i * stride;
        for (int c = 0; c < comps; ++c) {
          // The result is flat, element after element: with 3 components, component 1 of element 2
          // lands at 2 * 3 + 1 = 7. The source may have gaps between elements, the output has
          // none.
          out[i * size_t(comps) + size_t(c)] =
              readComponent(e + size_t(c) * cs, a.componentType, a.normalized);
        }
      }
    }  // without a view the accessor is all zeros (a sparse one may fill it in below)
    if (a.sparse.isSparse) {
      const auto& sp = a.sparse;
      if (sp.count < 0 || size_t(sp.count) > a.count) fail(where + ": bad sparse count");
      const int it = sp.indices.componentType;
      // readComponent would also accept floats and signed integers here, and a negative or
      // fractional value makes no sense as an element index.
      if (it != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
          it != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
          it != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        fail(where + ": sparse index component type " + std::to_string(it) +
             " is not an unsigned integer type");
      }
      const size_t ics = componentSize(it);
      // Tested before the casts below, which would turn -1 into an enormous offset and make the
      // error message hard to understand.
      if (sp.indices.byteOffset < 0 || sp.values.byteOffset < 0) {
        fail(where + ": negative sparse byteOffset");
      }
      uint64_t istride = 0, vstride = 0;
      const uint8_t* ib = viewBytes(sp.indices.bufferView, uint64_t(sp.indices.byteOffset),
                                    uint64_t(sp.count), ics, istride, where + " sparse indices");
      const uint8_t* vb = viewBytes(sp.values.bufferView, uint64_t(sp.values.byteOffset),
                                    uint64_t(sp.count), elem, vstride, where + " sparse values");
      // Sparse index and value arrays are tightly packed whatever the view's stride says.
      istride = ics;
      // Still inside the checked range: viewBytes has tested the same count with strides at least
      // as large as these.
      vstride = elem;
      // Each sparse entry replaces one whole element of what was read so far. With 3 components,
      // index 5 overwrites out[15] to out[17]; if an index occurs twice, the later entry wins.
      for (int k = 0; k < sp.count; ++k) {
        const auto target =
            uint64_t(readComponent(ib + size_t(k) * istride, sp.indices.componentType, false));
        if (target >= a.count)
          fail(where + ": sparse index " + std::to_string(target) + " is out of range");
        for (int c = 0; c < comps; ++c) {
          out[target * size_t(comps) + size_t(c)] = readComponent(
              vb + size_t(k) * vstride + size_t(c) * cs, a.componentType, a.normalized);
        }
      }
    }
    // Callers depend on finite numbers. A NaN key time, for one, would slip through the ascending
    // test in readAnimations, because comparisons with NaN are false.
    for (float f : out) {
      if (!std::isfinite(f)) fail(where + ": contains a non-finite number");
    }
    return out;
  }

  // Integer counterpart of readFloats, with the same flat layout, used for triangle indices and
  // joint numbers. Values are widened to 32 bits but not range-checked; readSubmesh and readMesh
  // do that, since they know the limits.
  std::vector<uint32_t> readIndices(int index, int comps, const std::string& what) const {
    const tinygltf::Accessor& a = accessor(index, what);
    const std::string where = what + " (accessor " + std::to_string(index) + ")";
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
      fail(where + ": expected unsigned integers");
    }
    // readFloats would round 32-bit indices above 2^24, so read integers directly.
    if (componentCount(a.type) != comps) {
      fail(where + ": expected " + std::to_string(comps) + " components per element");
    }
    if (a.sparse.isSparse) fail(where + ": sparse index data is not supported");
    const size_t cs = componentSize(a.componentType);
    const uint64_t elem = cs * uint64_t(comps);
    std::vector<uint32_t> out;
    if (a.count > (size_t(1) << 28)) fail(where + ": implausible element count");
    out.resize(a.count * size_t(comps));
    if (a.bufferView < 0) return out;  // no view: all zeros
    uint64_t stride = 0;
    const uint8_t* base = viewBytes(a.bufferView, a.byteOffset, a.count, elem, stride, where);
    for (size_t i = 0; i < a.count; ++i) {
      for (int c = 0; c < comps; ++c) {
        const uint8_t* p = base + i * stride + size_t(c) * cs;
        uint32_t v = 0;
        // One of the three sizes applies, because the type test at the top leaves just 1, 2 and 4
        // bytes.
        if (cs == 1) v = p[0];
        if (cs == 2) {
          uint16_t u;
          std::memcpy(&u, p, 2);
          v = u;
        }
        if (cs == 4) std::memcpy(&v, p, 4);
        out[i * size_t(comps) + size_t(c)] = v;
      }
    }
    return out;
  }

  // The place where accessor indices from the file are validated; `what` goes into the message to
  // tell which use was wrong. The reference points into the parsed model.
  const tinygltf::Accessor& accessor(int index, const std::string& what) const {
    if (index < 0 || size_t(index) >= m_.accessors.size()) {
      fail(what + ": accessor " + std::to_string(index) + " does not exist");
    }
    return m_.accessors[size_t(index)];
  }

  // Names for unnamed nodes that no named node already uses; a warning for every name that two
  // nodes share, since tracks on such nodes must bind by path.
  void nameNodes(ModelData& out) const {
    // The first pass collects the names given in the file. emplace keeps an existing entry, so the
    // node with the lowest index owns a shared name. This has to be complete before any name is
    // invented, or an invented one could clash with a later node.
    std::map<std::string, int> firstOfName;
    for (size_t i = 0; i < m_.nodes.size(); ++i) {
      if (!m_.nodes[i].name.empty()) firstOfName.emplace(m_.nodes[i].name, int(i));
    }
    for (size_t i = 0; i < m_.nodes.size(); ++i) {
      std::string name = m_.nodes[i].name;
      if (name.empty()) {
        name = "node" + std::to_string(i);
        // Adds a counter until the name is free: if another node is already called "node3",
        // unnamed node 3 becomes "node3_1".
        for (int k = 1; firstOfName.count(name); ++k)
          name = "node" + std::to_string(i) + "_" + std::to_string(k);
        firstOfName.emplace(name, int(i));
      } else if (const int first = firstOfName[name]; first != int(i)) {
        // Compared with the first owner, so nodes 0, 2 and 5 of one name give two warnings, 0 with
        // 2 and 0 with 5. The names themselves stay as they are.
        out.warnings.push_back("nodes " + std::to_string(first) + " and " + std::to_string(i) +
                               " share the name \"" + name + "\"");
      }
      out.nodes[i].name = std::move(name);
    }
  }

  // What a track on node `n` names: the node's name when that is unique in the file, else its
  // path from the model's root object (the single root node, or the wrapper of several roots),
  // which starts with '/' so that it is always taken as a path.
  static std::string trackTarget(const ModelData& out, int n) {
    // Suppose the single root "Rig" has children "ArmL" and "ArmR", each with a child "Hand".
    // "ArmL" is unique and returned as it is, while its hand becomes "/ArmL/Hand". With several
    // roots the path includes the root's name too. Needs readNodes to be finished, as it reads
    // names, parents and roots.
    const std::string& name = out.nodes[size_t(n)].name;
    const bool unique = std::count_if(out.nodes.begin(), out.nodes.end(),
                                      [&](const ModelNode& o) { return o.name == name; }) == 1;
    const bool singleRoot = out.roots.size() == 1;
    // A single root keeps its plain name even when it is shared, since the loop below would stop
    // at once and give an empty path.
    if (unique || (singleRoot && n == out.roots[0])) return name;
    std::string path;
    // Climbs from the node upwards and puts each name in front. It comes to an end because
    // readNodes has refused parent cycles.
    for (int p = n; p >= 0 && !(singleRoot && p == out.roots[0]); p = out.nodes[size_t(p)].parent) {
      path = "/" + out.nodes[size_t(p)].name + path;
    }
    return path;
  }

  // Works in passes over the nodes: names first, since the errors below quote them, then local
  // transforms, then parent links, and last the cycle test, which needs all the links in place.
  // Node indices stay those of the file, so meshes, skins and channels can use them directly.
  void readNodes(ModelData& out) const {
    out.nodes.resize(m_.nodes.size());
    nameNodes(out);
    for (size_t i = 0; i < m_.nodes.size(); ++i) {
      const tinygltf::Node& n = m_.nodes[i];
      ModelNode& node = out.nodes[i];
      glm::vec3 t(0.0f), s(1.0f);
      glm::quat r(1.0f, 0.0f, 0.0f, 0.0f);
      if (n.matrix.size() == 16) {
        glm::mat4 m;
        // Both glTF and glm store matrices column by column, so the 16 values are copied in order
        // without a transpose.
        for (int k = 0; k < 16; ++k) glm::value_ptr(m)[k] = float(n.matrix[size_t(k)]);
        glm::vec3 skew;
        glm::vec4 persp;
        // Fails for a matrix that cannot be split, such as one with a zero scale on an axis. Skew
        // and perspective are outputs that glm demands; the node keeps translation, rotation and
        // scale.
        if (!glm::decompose(m, s, r, t, skew, persp)) {
          fail("node \"" + node.name + "\" has a matrix that is not a transform");
        }
      } else {
        if (n.translation.size() == 3)
          t = {float(n.translation[0]), float(n.translation[1]), float(n.translation[2])};
        if (n.rotation.size() == 4) {
          // glTF stores x, y, z, w, but this glm constructor takes w first: [0, 0, 0, 1] becomes
          // quat(1, 0, 0, 0), the identity.
          r = glm::quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]),
                        float(n.rotation[2]));
        }
        if (n.scale.size() == 3) s = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
      }
      // One test covers all ten numbers: a NaN or infinity in any term makes the sum non-finite,
      // and opposite infinities add up to NaN.
      if (!std::isfinite(t.x + t.y + t.z + r.x + r.y + r.z + r.w + s.x + s.y + s.z)) {
        fail("node \"" + node.name + "\" has a non-finite transform");
      }
      // Position and rotation pass through the same mirror helpers as vertices, bind matrices and
      // animation keys; a part left out would no longer fit the rest. Scale is taken over as it
      // stands, here and in readAnimations.
      node.local.translation = gltfmirror::position(t);
      node.local.rotation = gltfmirror::normalized(gltfmirror::rotation(r));
      node.local.scale = s;
    }
    for (size_t i = 0; i < m_.nodes.size(); ++i) {
      for (int c : m_.nodes[i].children) {
        if (c < 0 || size_t(c) >= out.nodes.size()) {
          fail("node \"" + out.nodes[i].name + "\" has missing child " + std::to_string(c));
        }
        // A parent that is already set means the child was listed before, by another node or twice
        // by this one. A node that lists itself is caught here too.
        if (out.nodes[size_t(c)].parent >= 0 || size_t(c) == i) {
          fail("node \"" + out.nodes[size_t(c)].name + "\" has more than one parent");
        }
        out.nodes[size_t(c)].parent = int(i);
        out.nodes[i].children.push_back(c);
      }
    }
    // A cycle leaves nodes that never reach a root.
    for (size_t i = 0; i < out.nodes.size(); ++i) {
      // In a tree of n nodes the climb leaves the root after at most n steps. The cap allows n +
      // 1, for instance 4 steps for 3 nodes, so a node that still has a parent afterwards is on a
      // cycle or hangs below one.
      int p = int(i);
      size_t steps = 0;
      while (p >= 0 && steps++ <= out.nodes.size()) p = out.nodes[size_t(p)].parent;
      if (p >= 0) fail("node \"" + out.nodes[i].name + "\" is part of a parent cycle");
      // Roots are collected in ascending index order. Their number decides in trackTarget whether
      // paths leave the root's name out.
      if (out.nodes[i].parent < 0) out.roots.push_back(int(i));
    }
  }

  // Adds one entry per glTF texture, even for a texture without an image, so that the texture
  // numbers in materials remain valid as indices into out.textures.
  void readTextures(ModelData& out) const {
    for (size_t i = 0; i < m_.textures.size(); ++i) {
      const tinygltf::Texture& tex = m_.textures[i];
      TextureData td;
      td.name = tex.name;
      if (tex.source >= 0) {
        if (size_t(tex.source) >= m_.images.size()) {
          fail("texture " + std::to_string(i) + " names missing image " +
               std::to_string(tex.source));
        }
        const tinygltf::Image& img = m_.images[size_t(tex.source)];
        td.uri = img.uri;
        td.mimeType = img.mimeType;
        if (img.bufferView >= 0) {
          if (size_t(img.bufferView) >= m_.bufferViews.size()) {
            fail("image " + std::to_string(tex.source) + " names missing bufferView " +
                 std::to_string(img.bufferView));
          }
          const tinygltf::BufferView& v = m_.bufferViews[size_t(img.bufferView)];
          // Just the view index had to be tested here; checkBufferViews has already shown that
          // this range lies inside its buffer.
          const uint8_t* p = m_.buffers[size_t(v.buffer)].data.data() + v.byteOffset;
          td.encoded.assign(p, p + v.byteLength);
        } else {
          // These are the bytes keepEncodedImage stored during the parse. Both branches give the
          // still encoded file contents, not pixels.
          td.encoded = img.image;
        }
        if (td.name.empty()) td.name = img.name;
      }
      out.textures.push_back(std::move(td));
    }
  }

  // Keeps the order and number of the file's materials, since primitives refer to them by index. A
  // base colour without exactly four values, or a missing texture, leaves the field at
  // MaterialData's default.
  void readMaterials(ModelData& out) const {
    for (const tinygltf::Material& mat : m_.materials) {
      MaterialData md;
      md.name = mat.name;
      const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
      if (f.size() == 4) md.baseColor = {float(f[0]), float(f[1]), float(f[2]), float(f[3])};
      const int t = mat.pbrMetallicRoughness.baseColorTexture.index;
      if (t >= 0) {
        if (size_t(t) >= out.textures.size()) {
          fail("material \"" + mat.name + "\" names missing texture " + std::to_string(t));
        }
        md.baseColorTexture = t;
      }
      out.materials.push_back(std::move(md));
    }
  }

  // Gives exactly `count` non-empty names. Extra entries are cut off, and missing, empty or
  // non-string ones get a numbered name: ["smile", 5] with a count of 3 becomes "smile",
  // "target1", "target2".
  std::vector<std::string> targetNames(const tinygltf::Mesh& mesh, size_t count) const {
    std::vector<std::string> names;
    if (mesh.extras.IsObject() && mesh.extras.Has("targetNames")) {
      const tinygltf::Value& v = mesh.extras.Get("targetNames");
      if (v.IsArray()) {
        for (size_t i = 0; i < v.ArrayLen(); ++i) {
          const tinygltf::Value& e = v.Get(int(i));
          names.push_back(e.IsString() ? e.Get<std::string>() : std::string());
        }
      }
    }
    names.resize(count);
    for (size_t i = 0; i < count; ++i) {
      if (names[i].empty()) names[i] = "target" + std::to_string(i);
    }
    return names;
  }

  // Remembers which accessors a primitive took its vertices from and where they went: `count`
  // vertices from `base` on in the mesh's arrays. Accessor numbers are compared, not contents, so
  // equal data stored twice is not recognised.
  struct SharedVertices {
    std::map<std::string, int> attributes;
    std::vector<std::map<std::string, int>> targets;
    size_t base = 0, count = 0;
  };

  // Appends one primitive's triangles to the mesh's common index list and describes the stretch it
  // added. The primitive numbers its vertices from 0, so `base` is added: with a base of 100,
  // index 2 becomes 102. Without an index accessor the vertices are used in order, three per
  // triangle.
  SubMesh readSubmesh(const tinygltf::Primitive& prim, const std::string& what, size_t base,
                      size_t count, MeshData& md, const ModelData& model) const {
    SubMesh sm;
    sm.indexStart = uint32_t(md.indices.size());
    if (prim.indices >= 0) {
      const std::vector<uint32_t> idx = readIndices(prim.indices, 1, what + " indices");
      if (idx.size() % 3 != 0) fail(what + ": index count is not a multiple of 3");
      for (uint32_t i : idx) {
        // Tested against this primitive's own count before the shift; afterwards, a bad index
        // could quietly point at a vertex of another primitive.
        if (i >= count) {
          fail(what + ": index " + std::to_string(i) + " is out of range for " +
               std::to_string(count) + " vertices");
        }
        md.indices.push_back(uint32_t(base) + i);
      }
    } else {
      if (count % 3 != 0) fail(what + ": vertex count is not a multiple of 3");
      for (size_t i = 0; i < count; ++i) md.indices.push_back(uint32_t(base + i));
    }
    sm.indexCount = uint32_t(md.indices.size()) - sm.indexStart;
    if (prim.material >= 0 && size_t(prim.material) >= model.materials.size()) {
      fail(what + ": material " + std::to_string(prim.material) + " does not exist");
    }
    // A negative number, meaning no material, passes the test above and is kept as it is.
    sm.materialIndex = prim.material;
    return sm;
  }

  // Merges all primitives of a glTF mesh into one MeshData with a submesh for each. Normals, uvs,
  // colours, joints and weights run parallel to the positions, so a primitive that lacks one of
  // them gets filler values instead of leaving a gap. Both indices must have been checked, as
  // readMeshes does; a skinIndex below 0 means no skin.
  MeshData readMesh(int meshIndex, int skinIndex, const ModelData& model) const {
    const tinygltf::Mesh& mesh = m_.meshes[size_t(meshIndex)];
    MeshData md;
    md.name = mesh.name.empty() ? "mesh" + std::to_string(meshIndex) : mesh.name;
    const std::string meshWhat = "mesh \"" + md.name + "\"";
    // The first primitive sets the number of blend shapes. Others must match it, because the
    // shapes belong to the whole mesh.
    const size_t targetCount = mesh.primitives.empty() ? 0 : mesh.primitives[0].targets.size();
    const std::vector<std::string> names = targetNames(mesh, targetCount);
    md.blendShapes.resize(targetCount);
    for (size_t k = 0; k < targetCount; ++k) {
      md.blendShapes[k].name = names[k];
      if (k < mesh.weights.size()) {
        // glTF weights run from 0 to 1, here they run from 0 to 100: 0.25 becomes 25.
        // readWeightChannel scales animated weights the same way.
        const double w = mesh.weights[k] * 100.0;
        if (!std::isfinite(w) || std::abs(w) > 1e6)
          fail(meshWhat + ": weight " + std::to_string(k) + " is not a sane number");
        md.blendShapes[k].defaultWeight = float(w);
      }
    }
    // These flags decide after the loop which of the optional arrays are kept, and whether the
    // normals from the file can be used.
    bool allNormals = true, anyUv = false, anyColor = false, anySkin = false;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;
    std::vector<SharedVertices> shared;

    for (size_t p = 0; p < mesh.primitives.size(); ++p) {
      const tinygltf::Primitive& prim = mesh.primitives[p];
      const std::string what = meshWhat + " primitive " + std::to_string(p);
      // -1 means the file gave no mode, for which glTF prescribes triangles.
      if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES) {
        fail(what + ": only triangle lists are supported (mode " + std::to_string(prim.mode) + ")");
      }
      auto attr = [&](const char* key) {
        auto it = prim.attributes.find(key);
        return it == prim.attributes.end() ? -1 : it->second;
      };
      const int posAcc = attr("POSITION");
      if (posAcc < 0) fail(what + ": has no POSITION");
      if (prim.targets.size() != targetCount) {
        fail(what + ": has " + std::to_string(prim.targets.size()) +
             " morph targets, the first primitive has " + std::to_string(targetCount));
      }
      // Primitives that only differ in indices and material share their vertices.
      const SharedVertices* same = nullptr;
      for (const SharedVertices& sv : shared) {
        if (sv.attributes == prim.attributes && sv.targets == prim.targets) same = &sv;
      }
      if (same) {
        // Adds nothing but indices. The vertices and their blend shape deltas are in place from
        // the earlier primitive, and going on below would store them a second time.
        md.submeshes.push_back(readSubmesh(prim, what, same->base, same->count, md, model));
        continue;
      }
      const std::vector<float> pos = readFloats(posAcc, 3, what + " POSITION");
      const size_t count = pos.size() / 3;
      const size_t base = md.positions.size();
      shared.push_back(SharedVertices{prim.attributes, prim.targets, base, count});
      // Indices are 32 bits wide, and readSubmesh narrows `base` to that size.
      if (base + count > UINT32_MAX) fail(what + ": too many vertices");
      for (size_t i = 0; i < count; ++i) {
        md.positions.push_back(gltfmirror::position({pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]}));
      }
      auto expectCount = [&](const std::vector<float>& v, int comps, const char* key) {
        if (v.size() != count * size_t(comps)) {
          fail(what + " " + key + ": " + std::to_string(v.size() / size_t(comps)) +
               " elements for " + std::to_string(count) + " vertices");
        }
      };
      if (attr("NORMAL") >= 0) {
        const std::vector<float> n = readFloats(attr("NORMAL"), 3, what + " NORMAL");
        expectCount(n, 3, "NORMAL");
        for (size_t i = 0; i < count; ++i) {
          md.normals.push_back(gltfmirror::position({n[i * 3], n[i * 3 + 1], n[i * 3 + 2]}));
        }
      } else {
        // One primitive without normals is enough to have them recomputed after the loop. The
        // zeros keep the array as long as the positions until then.
        allNormals = false;
        md.normals.resize(md.positions.size(), glm::vec3(0.0f));
      }
      uvs.resize(base, glm::vec2(0.0f));
      if (attr("TEXCOORD_0") >= 0) {
        anyUv = true;
        const std::vector<float> t = readFloats(attr("TEXCOORD_0"), 2, what + " TEXCOORD_0");
        expectCount(t, 2, "TEXCOORD_0");
        for (size_t i = 0; i < count; ++i) uvs.emplace_back(t[i * 2], t[i * 2 + 1]);
      }
      // Whether or not there were uvs, the array is now as long as the positions. Colours and skin
      // data below follow the same pattern, with white and full weight on joint 0 as their
      // fillers.
      uvs.resize(base + count, glm::vec2(0.0f));
      colors.resize(base, glm::vec4(1.0f));
      if (attr("COLOR_0") >= 0) {
        anyColor = true;
        const tinygltf::Accessor& ca = accessor(attr("COLOR_0"), what + " COLOR_0");
        // Three-component colours get an alpha of 1 below. Any other type is read as four
        // components, and readFloats rejects it if that is wrong.
        const int comps = ca.type == TINYGLTF_TYPE_VEC3 ? 3 : 4;
        const std::vector<float> c = readFloats(attr("COLOR_0"), comps, what + " COLOR_0");
        expectCount(c, comps, "COLOR_0");
        for (size_t i = 0; i < count; ++i) {
          colors.emplace_back(c[i * size_t(comps)], c[i * size_t(comps) + 1],
                              c[i * size_t(comps) + 2], comps == 4 ? c[i * 4 + 3] : 1.0f);
        }
      }
      colors.resize(base + count, glm::vec4(1.0f));

      md.skin.joints.resize(base, glm::u16vec4(0));
      md.skin.weights.resize(base, glm::vec4(0.0f));
      // Joint data counts only if the node has a skin and both attributes exist. The same mesh on
      // a node without a skin thus comes out as a plain, unskinned mesh.
      if (skinIndex >= 0 && attr("JOINTS_0") >= 0 && attr("WEIGHTS_0") >= 0) {
        anySkin = true;
        const std::vector<uint32_t> j = readIndices(attr("JOINTS_0"), 4, what + " JOINTS_0");
        const std::vector<float> w = readFloats(attr("WEIGHTS_0"), 4, what + " WEIGHTS_0");
        if (j.size() != count * 4) fail(what + " JOINTS_0: count differs from POSITION");
        expectCount(w, 4, "WEIGHTS_0");
        const size_t jointCount = m_.skins[size_t(skinIndex)].joints.size();
        for (size_t i = 0; i < count; ++i) {
          glm::u16vec4 jv(0);
          glm::vec4 wv(w[i * 4], w[i * 4 + 1], w[i * 4 + 2], w[i * 4 + 3]);
          for (int k = 0; k < 4; ++k) {
            if (wv[k] < 0.0f)
              fail(what + " WEIGHTS_0: negative weight at vertex " + std::to_string(i));
            const uint32_t ji = j[i * 4 + size_t(k)];
            // A joint number matters only where its weight is above zero. Unused slots may hold
            // any number, and the line below sets those out of range to 0 so that later lookups
            // stay inside the joint list.
            if (wv[k] > 0.0f && ji >= jointCount) {
              fail(what + " JOINTS_0: vertex " + std::to_string(i) + " uses joint " +
                   std::to_string(ji) + " of a skin with " + std::to_string(jointCount));
            }
            jv[k] = ji < jointCount ? uint16_t(ji) : uint16_t(0);
          }
          const float sum = wv.x + wv.y + wv.z + wv.w;
          // Scales the four weights to a sum of 1: 0.5, 0.5, 0.5, 0.5 becomes 0.25 each. If all
          // are zero, the division is avoided and the vertex follows the joint in its first slot
          // alone.
          wv = sum > 0.0f ? wv / sum : glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
          md.skin.joints.push_back(jv);
          md.skin.weights.push_back(wv);
        }
      }
      md.skin.joints.resize(base + count, glm::u16vec4(0));
      md.skin.weights.resize(base + count, glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));

      md.submeshes.push_back(readSubmesh(prim, what, base, count, md, model));
      for (size_t k = 0; k < targetCount; ++k) {
        const auto& target = prim.targets[k];
        const std::string tw = what + " morph target \"" + names[k] + "\"";
        // A target may move normals and leave positions alone. `dp` then stays all zeros, while an
        // empty `dn` tells the code below that there are no normal deltas.
        std::vector<float> dp(count * 3, 0.0f), dn;
        if (auto it = target.find("POSITION"); it != target.end()) {
          dp = readFloats(it->second, 3, tw + " POSITION");
          expectCount(dp, 3, "morph POSITION");
        }
        if (auto it = target.find("NORMAL"); it != target.end()) {
          dn = readFloats(it->second, 3, tw + " NORMAL");
          expectCount(dn, 3, "morph NORMAL");
        }
        BlendShape& shape = md.blendShapes[k];
        // Normal deltas are all-or-nothing per shape; pad earlier primitives' entries.
        const bool hadNormals = !shape.deltaNormals.empty();
        const bool wantNormals = hadNormals || !dn.empty();
        // If the shape already holds 10 vertices from earlier primitives and this is the first
        // with normal deltas, 10 zero entries go in first. Without them, the new normals would
        // line up with the wrong vertices.
        if (wantNormals && !hadNormals)
          shape.deltaNormals.assign(shape.vertices.size(), glm::vec3(0.0f));
        for (size_t i = 0; i < count; ++i) {
          const glm::vec3 d(dp[i * 3], dp[i * 3 + 1], dp[i * 3 + 2]);
          const glm::vec3 n =
              dn.empty() ? glm::vec3(0.0f) : glm::vec3(dn[i * 3], dn[i * 3 + 1], dn[i * 3 + 2]);
          // Shapes store just the vertices they change: 40 moved out of 1000 give 40 entries. The
          // vertex numbers and deltas are parallel lists, so an entry must be added to all of them
          // or to none.
          if (d == glm::vec3(0.0f) && n == glm::vec3(0.0f)) continue;
          shape.vertices.push_back(uint32_t(base + i));
          shape.deltaPositions.push_back(gltfmirror::position(d));
          if (wantNormals) shape.deltaNormals.push_back(gltfmirror::position(n));
        }
      }
    }
    // An attribute that no primitive had is left empty instead of being stored as an array of
    // fillers.
    if (anyUv) md.uvs = std::move(uvs);
    if (anyColor) md.colors = std::move(colors);
    if (!anySkin) {
      md.skin.joints.clear();
      md.skin.weights.clear();
    }
    // Has to wait until the loop is done, since positions and triangles of all primitives must be
    // in place.
    if (!allNormals) md.recomputeNormals();

    if (skinIndex >= 0) {
      const tinygltf::Skin& skin = m_.skins[size_t(skinIndex)];
      const std::string sw = "skin " + std::to_string(skinIndex);
      for (int j : skin.joints) {
        if (j < 0 || size_t(j) >= model.nodes.size()) {
          fail(sw + ": joint node " + std::to_string(j) + " does not exist");
        }
        // Both lists follow the skin's joint order, which is what the joint numbers in the
        // vertices refer to. Names can be shared by several nodes; the node index is unambiguous.
        md.skin.jointNodes.push_back(j);
        md.skin.jointNames.push_back(model.nodes[size_t(j)].name);
      }
      // Identity is what glTF prescribes when a skin brings no inverse bind matrices.
      md.skin.inverseBindMatrices.assign(skin.joints.size(), glm::mat4(1.0f));
      if (skin.inverseBindMatrices >= 0) {
        const std::vector<float> ibm =
            readFloats(skin.inverseBindMatrices, 16, sw + " inverseBindMatrices");
        // Surplus matrices are tolerated and ignored; too few would make the copy below read past
        // the end.
        if (ibm.size() < skin.joints.size() * 16) {
          fail(sw + ": fewer inverse bind matrices than joints");
        }
        for (size_t j = 0; j < skin.joints.size(); ++j) {
          glm::mat4 m;
          std::memcpy(glm::value_ptr(m), ibm.data() + j * 16, sizeof(float) * 16);
          md.skin.inverseBindMatrices[j] = gltfmirror::matrix(m);
        }
      }
      if (skin.skeleton >= 0) {
        if (size_t(skin.skeleton) >= model.nodes.size())
          fail(sw + ": skeleton node does not exist");
        md.skin.rootJoint = skin.skeleton;
      }
    }
    // Final check of the assembled mesh as a whole; an empty string means that no problem was
    // found.
    const std::string problem = md.validate();
    if (!problem.empty()) fail(meshWhat + ": " + problem);
    return md;
  }

  // Converts each combination of mesh and skin once. Nodes 1 and 4 that both show mesh 0 without a
  // skin share one result, while node 5 with mesh 0 and skin 2 gets its own, because the joint
  // data depends on the skin. Meshes that no node uses are not imported, so the number stored in a
  // node is an index into out.meshes, not the file's mesh number.
  void readMeshes(ModelData& out) const {
    std::map<std::pair<int, int>, int> made;  // (mesh, skin) -> index in out.meshes
    for (size_t i = 0; i < m_.nodes.size(); ++i) {
      const tinygltf::Node& n = m_.nodes[i];
      if (n.mesh < 0) continue;
      if (size_t(n.mesh) >= m_.meshes.size()) {
        fail("node \"" + out.nodes[i].name + "\" names missing mesh " + std::to_string(n.mesh));
      }
      if (n.skin >= 0 && size_t(n.skin) >= m_.skins.size()) {
        fail("node \"" + out.nodes[i].name + "\" names missing skin " + std::to_string(n.skin));
      }
      const auto key = std::make_pair(n.mesh, n.skin);
      auto it = made.find(key);
      if (it == made.end()) {
        out.meshes.push_back(readMesh(n.mesh, n.skin, out));
        it = made.emplace(key, int(out.meshes.size()) - 1).first;
      }
      out.nodes[i].mesh = it->second;
    }
  }

  // glTF keys every morph target of the node's mesh at once: per key N weights (three groups of
  // N for cubic splines: in-tangents, values, out-tangents). One track per shape, scaled to 0..100.
  void readWeightChannel(const ModelData& out, int node, const tinygltf::AnimationSampler& s,
                         const std::vector<float>& times, CurveInterpolation interp,
                         const std::string& cw, AnimationClip& clip) const {
    // The channel's node index was checked by readAnimations. The mesh index is tested again here,
    // since it comes straight from the parsed model.
    const int mesh = m_.nodes[size_t(node)].mesh;
    if (mesh < 0 || size_t(mesh) >= m_.meshes.size())
      fail(cw + ": weights of a node without a mesh");
    const auto& prims = m_.meshes[size_t(mesh)].primitives;
    const size_t shapes = prims.empty() ? 0 : prims[0].targets.size();
    if (shapes == 0) fail(cw + ": weights of a mesh without morph targets");
    const std::vector<float> v = readFloats(s.output, 1, cw + " output");
    const size_t per = interp == CurveInterpolation::CubicSpline ? 3 : 1;
    // With 5 keys and 2 shapes this is 10 numbers, or 30 for a cubic spline. The loop below
    // indexes without further tests and depends on it.
    if (v.size() != times.size() * per * shapes) fail(cw + ": output count does not match input");
    const std::string object = trackTarget(out, node);
    for (size_t k = 0; k < shapes; ++k) {
      BlendShapeTrack t;
      t.object = object;
      t.shape = int(k);
      t.weight.times = times;
      t.weight.interpolation = interp;
      // Picks every `shapes`-th number starting at k. With 2 shapes and 3 linear keys, shape 1
      // takes v[1], v[3] and v[5]. For cubic splines the same step yields in-tangent, value and
      // out-tangent of each key in turn.
      for (size_t e = 0; e < times.size() * per; ++e)
        t.weight.values.push_back(v[e * shapes + k] * 100.0f);
      clip.shapeTracks.push_back(std::move(t));
    }
  }

  // Makes one clip per animation. A glTF channel moves a single property of a node, whereas a
  // BoneTrack holds translation, rotation and scale together, so channels that aim at the same
  // node are gathered into one track. Weight channels go to the clip's shape tracks instead.
  void readAnimations(ModelData& out) const {
    for (size_t a = 0; a < m_.animations.size(); ++a) {
      const tinygltf::Animation& anim = m_.animations[a];
      AnimationClip clip;
      clip.name = anim.name.empty() ? "animation" + std::to_string(a) : anim.name;
      if (anim.extras.IsObject() && anim.extras.Has("loop") && anim.extras.Get("loop").IsBool()) {
        clip.loop = anim.extras.Get("loop").Get<bool>();
      }
      const std::string aw = "animation \"" + clip.name + "\"";
      // Maps a node to the position of its track in clip.tracks. An index stays valid when that
      // vector grows, where a pointer would not.
      std::map<int, size_t> trackOfNode;
      for (size_t c = 0; c < anim.channels.size(); ++c) {
        const tinygltf::AnimationChannel& ch = anim.channels[c];
        const std::string cw = aw + " channel " + std::to_string(c);
        if (ch.target_node < 0 || size_t(ch.target_node) >= out.nodes.size()) {
          fail(cw + ": target node " + std::to_string(ch.target_node) + " does not exist");
        }
        if (ch.sampler < 0 || size_t(ch.sampler) >= anim.samplers.size()) {
          fail(cw + ": sampler " + std::to_string(ch.sampler) + " does not exist");
        }
        const tinygltf::AnimationSampler& s = anim.samplers[size_t(ch.sampler)];
        // Also the result when the file names no interpolation, since linear is the default in
        // glTF.
        CurveInterpolation interp = CurveInterpolation::Linear;
        if (s.interpolation == "STEP")
          interp = CurveInterpolation::Step;
        else if (s.interpolation == "CUBICSPLINE")
          interp = CurveInterpolation::CubicSpline;
        else if (!s.interpolation.empty() && s.interpolation != "LINEAR") {
          fail(cw + ": unknown interpolation \"" + s.interpolation + "\"");
        }
        const std::vector<float> times = readFloats(s.input, 1, cw + " input");
        if (times.empty()) fail(cw + ": no keyframes");
        for (size_t k = 1; k < times.size(); ++k) {
          // Equal neighbouring times are allowed; a step backwards is refused.
          if (times[k] < times[k - 1]) fail(cw + ": keyframe times are not ascending");
        }
        const size_t per = interp == CurveInterpolation::CubicSpline ? 3 : 1;
        if (ch.target_path == "weights") {
          // Handled before the track lookup, so a node with nothing but weight keys gets no empty
          // bone track.
          readWeightChannel(out, ch.target_node, s, times, interp, cw, clip);
          continue;
        }
        auto it = trackOfNode.find(ch.target_node);
        if (it == trackOfNode.end()) {
          BoneTrack t;
          t.bone = trackTarget(out, ch.target_node);
          clip.tracks.push_back(std::move(t));
          it = trackOfNode.emplace(ch.target_node, clip.tracks.size() - 1).first;
        }
        BoneTrack& track = clip.tracks[it->second];
        if (ch.target_path == "translation" || ch.target_path == "scale") {
          const std::vector<float> v = readFloats(s.output, 3, cw + " output");
          // Three components per entry, and three entries per key for cubic splines: 4 keys need
          // 12 numbers, or 36 when cubic.
          if (v.size() != times.size() * per * 3) fail(cw + ": output count does not match input");
          ClipCurve<glm::vec3>& curve =
              ch.target_path == "translation" ? track.translation : track.scale;
          curve.times = times;
          curve.interpolation = interp;
          for (size_t k = 0; k < v.size() / 3; ++k) {
            const glm::vec3 e(v[k * 3], v[k * 3 + 1], v[k * 3 + 2]);
            // Spline tangents pass through here along with the values and are mirrored the same
            // way, so the curve keeps its shape. Scale keys are stored unchanged, as in readNodes.
            curve.values.push_back(ch.target_path == "translation" ? gltfmirror::position(e) : e);
          }
        } else if (ch.target_path == "rotation") {
          const std::vector<float> v = readFloats(s.output, 4, cw + " output");
          if (v.size() != times.size() * per * 4) fail(cw + ": output count does not match input");
          track.rotation.times = times;
          track.rotation.interpolation = interp;
          for (size_t k = 0; k < v.size() / 4; ++k) {
            // The w component comes last in the file and first in this constructor, as in
            // readNodes.
            const glm::quat q(v[k * 4 + 3], v[k * 4], v[k * 4 + 1], v[k * 4 + 2]);
            // Tangents of a cubic curve are not unit quaternions; mirror without normalising.
            track.rotation.values.push_back(per == 3
                                                ? gltfmirror::rotation(q)
                                                : gltfmirror::normalized(gltfmirror::rotation(q)));
          }
        } else {
          fail(cw + ": unknown target path \"" + ch.target_path + "\"");
        }
      }
      // Called once all channels have been added, so that the length can take every curve into
      // account.
      clip.updateLength();
      out.clips.push_back(std::move(clip));
    }
  }

  const tinygltf::Model& m_;
  const std::string& name_;
};

// Gives the part after the last dot in lower case and without the dot: "fox.GLB" yields "glb", a
// path without a dot an empty string. The lambda takes an unsigned char because std::tolower is
// undefined for negative values.
std::string lowerExtension(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

}  // namespace

// `name` serves for messages and as the model's sourceName. `baseDir` is the folder that external
// buffers and images may come from; if it is empty, any file the document refers to is refused.
ModelData importGltfMemory(std::span<const uint8_t> bytes, const std::string& name,
                           const std::string& baseDir) {
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(&keepEncodedImage, nullptr);
  // Must live until the load is over, as the library holds a plain pointer to it through the
  // callbacks.
  ExternalFiles files{baseDir};
  loader.SetFsCallbacks(tinygltf::FsCallbacks{&externalFileExists, &keepPath, &readExternalFile,
                                              &refuseWrite, &files});
  tinygltf::Model model;
  std::string err, warn;
  bool ok = false;
  // The content decides, not the file extension: binary data in a file called .gltf is still read
  // as binary.
  const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
  try {
    if (binary) {
      // Both checks run before the library sees the bytes; the container check also finds the JSON
      // chunk whose depth is then measured.
      checkJsonDepth(checkGlbContainer(bytes, name), name);
      ok = loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), unsigned(bytes.size()),
                                       baseDir);
    } else {
      if (bytes.empty()) throw AnimAssetError(name + ": empty file");
      checkJsonDepth(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                     name);
      ok = loader.LoadASCIIFromString(&model, &err, &warn,
                                      reinterpret_cast<const char*>(bytes.data()),
                                      unsigned(bytes.size()), baseDir);
    }
  } catch (const AnimAssetError&) {
    // Such an error already starts with the name, so it passes unchanged instead of getting the
    // prefix again below.
    throw;
  } catch (const std::exception& e) {
    throw AnimAssetError(name + ": cannot parse glTF: " + e.what());
  }
  // Looked at before `ok`, because a refused image leaves `ok` true. For a refused buffer it gives
  // the uri and the reason instead of the parser's own text.
  if (!files.refused.empty()) throw AnimAssetError(name + ": " + files.refused);
  if (!ok) {
    while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) err.pop_back();
    throw AnimAssetError(name + ": cannot parse glTF: " + (err.empty() ? "unknown error" : err));
  }
  try {
    return Importer(model, name).run();
  } catch (const AnimAssetError&) {
    throw;
  } catch (const std::exception& e) {
    // Gives other failures during the conversion, such as running out of memory, the same error
    // type and name prefix.
    throw AnimAssetError(name + ": " + e.what());
  }
}

// The file is read before its extension is looked at, so a missing file is reported as such
// whatever it is called. The path also becomes the name used in later messages.
ModelData importGltfFile(const std::string& path) {
  std::string why;
  const auto text = readRegularFile(path, &why);
  if (!text) throw AnimAssetError(path + ": " + why);
  const std::vector<uint8_t> bytes(text->begin(), text->end());
  const std::string ext = lowerExtension(path);
  if (ext != "gltf" && ext != "glb") {
    throw AnimAssetError(path + ": not a glTF file (expected .gltf or .glb)");
  }
  const size_t slash = path.find_last_of('/');
  // The model's own folder is the root for external files: "models/fox.gltf" gives "models", and a
  // bare "fox.gltf" gives the current directory.
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  return importGltfMemory(bytes, path, dir);
}

}  // namespace platform
