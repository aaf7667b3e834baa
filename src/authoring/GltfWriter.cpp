/*
 * Converts a ModelData into a tinygltf model and saves it as one binary glTF file. GlbBuilder
 * appends every block of numbers or image bytes to buffer 0 and hands back view or accessor
 * indices, which writeGlbFile stores in the primitives, skins, images and animations it builds.
 * Textures, materials, nodes and meshes are emitted one for one in source order, so indices held
 * by the source stay valid without remapping. Nodes must come before meshes, because the mesh loop
 * goes back to fill in each node's mesh and skin. Positions, normals, rotations and bind matrices
 * pass through gltfmirror on the way out.
 */
#include "authoring/GltfWriter.h"

#include <cstring>
#include <glm/gtc/type_ptr.hpp>

#include "platform/anim/AnimAssetError.h"
#include "platform/anim/GltfImporter.h"
#include "platform/anim/GltfShared.h"
#include "platform/anim/TinyGltf.h"

namespace platform {

namespace {

// Appends typed data to the single binary buffer and makes views and accessors over it.
class GlbBuilder {
 public:
  // Creates buffer 0, which view() relies on; the model must outlive the builder, which keeps only
  // a reference.
  explicit GlbBuilder(tinygltf::Model& m) : m_(m) { m_.buffers.emplace_back(); }

  // Pads the buffer with zeros to a multiple of 4 before recording the offset, since glTF wants
  // accessor data aligned to its component size. After a 5-byte image the next view starts at 8,
  // while the image's byteLength stays 5. A target of 0 is passed for data that is neither vertex
  // attributes nor indices.
  int view(const void* data, size_t bytes, int target) {
    auto& buf = m_.buffers[0].data;
    while (buf.size() % 4) buf.push_back(0);
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteOffset = buf.size();
    v.byteLength = bytes;
    v.target = target;
    const auto* p = static_cast<const uint8_t*>(data);
    buf.insert(buf.end(), p, p + bytes);
    m_.bufferViews.push_back(v);
    return int(m_.bufferViews.size()) - 1;
  }

  // Elements must be tightly packed, elemBytes apart, because no stride is written. Bounds read
  // the data as floats with comps values per element, so withBounds suits float data only.
  int accessor(const void* data, size_t count, int componentType, int type, size_t elemBytes,
               int target, bool withBounds = false, int comps = 0) {
    tinygltf::Accessor a;
    a.bufferView = view(data, count * elemBytes, target);
    a.componentType = componentType;
    a.type = type;
    a.count = count;
    // An empty array gets no bounds; boundsOf would otherwise leave its inverted starting values
    // in the file.
    if (withBounds && count > 0) boundsOf(static_cast<const float*>(data), count, comps, a);
    m_.accessors.push_back(a);
    return int(m_.accessors.size()) - 1;
  }

  int vec3s(const std::vector<glm::vec3>& v, int target, bool bounds) {
    return accessor(v.data(), v.size(), TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 12,
                    target, bounds, 3);
  }

  // A morph target that stores only the vertices it moves.
  int sparseVec3s(size_t count, const std::vector<uint32_t>& indices,
                  const std::vector<glm::vec3>& values) {
    // Without a base view (-1) glTF takes all count elements as zero and then overwrites the
    // listed ones. Indices and values must have equal length, as sparse.count comes from the
    // indices alone, and glTF requires the indices to be strictly increasing; they are written in
    // the order given.
    tinygltf::Accessor a;
    a.bufferView = -1;
    a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    a.type = TINYGLTF_TYPE_VEC3;
    a.count = count;
    a.sparse.isSparse = true;
    a.sparse.count = int(indices.size());
    a.sparse.indices.bufferView = view(indices.data(), indices.size() * 4, 0);
    a.sparse.indices.byteOffset = 0;
    a.sparse.indices.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    a.sparse.values.bufferView = view(values.data(), values.size() * 12, 0);
    a.sparse.values.byteOffset = 0;
    // Bounds include the implicit zeros, as a reader reconstructing the array would see them.
    std::vector<float> flat(size_t(values.size()) * 3 + 3, 0.0f);
    // Only the values are copied, so the extra last triple stays zero. A single delta (0.1, 0.2,
    // -0.3) gives min (0, 0, -0.3) and max (0.1, 0.2, 0).
    std::memcpy(flat.data(), values.data(), values.size() * 12);
    boundsOf(flat.data(), values.size() + 1, 3, a);
    m_.accessors.push_back(a);
    return int(m_.accessors.size()) - 1;
  }

 private:
  // Starts from inverted extremes so that the first element replaces both, then widens per
  // component.
  static void boundsOf(const float* f, size_t count, int comps, tinygltf::Accessor& a) {
    a.minValues.assign(size_t(comps), 1e30);
    a.maxValues.assign(size_t(comps), -1e30);
    for (size_t i = 0; i < count; ++i) {
      for (int c = 0; c < comps; ++c) {
        const double v = f[i * size_t(comps) + size_t(c)];
        a.minValues[size_t(c)] = std::min(a.minValues[size_t(c)], v);
        a.maxValues[size_t(c)] = std::max(a.maxValues[size_t(c)], v);
      }
    }
  }
  tinygltf::Model& m_;
};

std::vector<double> toDoubles(const glm::vec3& v) { return {v.x, v.y, v.z}; }

}  // namespace

// The mesh and joint checks throw before anything is written, so a rejected model leaves the file
// at path untouched.
void writeGlbFile(const ModelData& model, const std::string& path) {
  tinygltf::Model m;
  m.asset.version = "2.0";
  m.asset.generator = "marionette";
  GlbBuilder b(m);

  for (const TextureData& t : model.textures) {
    tinygltf::Image img;
    img.name = t.name;
    // glTF requires a mimeType for an image stored in a buffer view, as there is no file name to
    // tell the format.
    img.mimeType = t.mimeType.empty() ? "image/png" : t.mimeType;
    img.bufferView = b.view(t.encoded.data(), t.encoded.size(), 0);
    m.images.push_back(img);
    tinygltf::Texture tex;
    tex.name = t.name;
    tex.source = int(m.images.size()) - 1;
    m.textures.push_back(tex);
  }
  for (const MaterialData& md : model.materials) {
    tinygltf::Material mat;
    mat.name = md.name;
    mat.pbrMetallicRoughness.baseColorFactor = {md.baseColor.x, md.baseColor.y, md.baseColor.z,
                                                md.baseColor.w};
    // Still points at the right texture because the loop above adds exactly one per source entry.
    mat.pbrMetallicRoughness.baseColorTexture.index = md.baseColorTexture;
    // A missing metallicFactor means 1, fully metallic, in glTF, so 0 has to be set. Every
    // material gets these same two factors.
    mat.pbrMetallicRoughness.metallicFactor = 0.0;
    mat.pbrMetallicRoughness.roughnessFactor = 0.8;
    m.materials.push_back(mat);
  }

  for (const ModelNode& n : model.nodes) {
    tinygltf::Node node;
    node.name = n.name;
    node.children = n.children;
    node.translation = toDoubles(gltfmirror::position(n.local.translation));
    const glm::quat r = gltfmirror::rotation(n.local.rotation);
    // glTF stores quaternions as x, y, z, w, whereas glm's constructor takes w first.
    node.rotation = {r.x, r.y, r.z, r.w};
    node.scale = toDoubles(n.local.scale);
    m.nodes.push_back(node);
  }

  for (size_t mi = 0; mi < model.meshes.size(); ++mi) {
    const MeshData& md = model.meshes[mi];
    // validate() returns an empty string for a usable mesh. The accessors below read n elements
    // from each non-empty uvs, colors, joints and weights array, so those must hold one entry per
    // vertex.
    const std::string problem = md.validate();
    if (!problem.empty()) throw AnimAssetError(path + ": mesh \"" + md.name + "\": " + problem);
    const size_t n = md.vertexCount();
    std::vector<glm::vec3> pos(n), nrm;
    for (size_t i = 0; i < n; ++i) pos[i] = gltfmirror::position(md.positions[i]);
    for (const glm::vec3& v : md.normals) nrm.push_back(gltfmirror::position(v));

    // Holds what the submeshes share: each copies this primitive and so refers to the same vertex
    // accessors.
    tinygltf::Primitive prim;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    prim.attributes["POSITION"] = b.vec3s(pos, TINYGLTF_TARGET_ARRAY_BUFFER, true);
    if (!nrm.empty()) prim.attributes["NORMAL"] = b.vec3s(nrm, TINYGLTF_TARGET_ARRAY_BUFFER, false);
    if (!md.uvs.empty()) {
      prim.attributes["TEXCOORD_0"] =
          b.accessor(md.uvs.data(), n, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, 8,
                     TINYGLTF_TARGET_ARRAY_BUFFER);
    }
    if (!md.colors.empty()) {
      prim.attributes["COLOR_0"] = b.accessor(md.colors.data(), n, TINYGLTF_COMPONENT_TYPE_FLOAT,
                                              TINYGLTF_TYPE_VEC4, 16, TINYGLTF_TARGET_ARRAY_BUFFER);
    }
    if (!md.skin.joints.empty()) {
      prim.attributes["JOINTS_0"] =
          b.accessor(md.skin.joints.data(), n, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                     TINYGLTF_TYPE_VEC4, 8, TINYGLTF_TARGET_ARRAY_BUFFER);
      prim.attributes["WEIGHTS_0"] =
          b.accessor(md.skin.weights.data(), n, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4,
                     16, TINYGLTF_TARGET_ARRAY_BUFFER);
    }
    // Built once per mesh and reused by each submesh; names runs parallel, so entry i names target
    // i.
    std::vector<std::map<std::string, int>> targets;
    tinygltf::Value::Array names;
    for (const BlendShape& s : md.blendShapes) {
      std::vector<glm::vec3> d;
      for (const glm::vec3& v : s.deltaPositions) d.push_back(gltfmirror::position(v));
      std::map<std::string, int> t;
      // Position and normal deltas share one vertex list, so both need an entry for each vertex in
      // it.
      t["POSITION"] = b.sparseVec3s(n, s.vertices, d);
      if (!s.deltaNormals.empty()) {
        std::vector<glm::vec3> dn;
        for (const glm::vec3& v : s.deltaNormals) dn.push_back(gltfmirror::position(v));
        t["NORMAL"] = b.sparseVec3s(n, s.vertices, dn);
      }
      targets.push_back(std::move(t));
      names.emplace_back(s.name);
    }

    tinygltf::Mesh mesh;
    mesh.name = md.name;
    std::vector<SubMesh> subs = md.submeshes;
    // A mesh without submeshes becomes one primitive over all its indices, with -1 for no
    // material.
    if (subs.empty()) subs.push_back(SubMesh{0, uint32_t(md.indices.size()), -1});
    for (const SubMesh& sm : subs) {
      tinygltf::Primitive p = prim;
      // Writes just this submesh's slice: start 36 and count 12 store indices 36 to 47 as 48
      // bytes. Their values still count from the mesh's first vertex.
      p.indices = b.accessor(md.indices.data() + sm.indexStart, sm.indexCount,
                             TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, 4,
                             TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
      p.material = sm.materialIndex;
      p.targets = targets;
      mesh.primitives.push_back(p);
    }
    if (!names.empty()) {
      tinygltf::Value::Object extras;
      // glTF has no field of its own for morph target names; targetNames in the extras is the
      // common convention.
      extras["targetNames"] = tinygltf::Value(names);
      mesh.extras = tinygltf::Value(extras);
      mesh.weights.assign(names.size(), 0.0);
    }
    m.meshes.push_back(mesh);

    // Only skinned meshes add a skin, so the numbering differs from the meshes': if mesh 0 has
    // none, mesh 1 gets skin 0.
    int skinIndex = -1;
    if (!md.skin.empty()) {
      tinygltf::Skin skin;
      // JOINTS_0 values index this list, and the inverse bind matrices follow the same order, so
      // no joint may be skipped or moved; an unknown name therefore throws.
      for (const std::string& jn : md.skin.jointNames) {
        const int node = model.findNode(jn);
        if (node < 0) throw AnimAssetError(path + ": skin joint \"" + jn + "\" is not a node");
        skin.joints.push_back(node);
      }
      std::vector<glm::mat4> ibm;
      for (const glm::mat4& mat : md.skin.inverseBindMatrices)
        ibm.push_back(gltfmirror::matrix(mat));
      skin.inverseBindMatrices = b.accessor(ibm.data(), ibm.size(), TINYGLTF_COMPONENT_TYPE_FLOAT,
                                            TINYGLTF_TYPE_MAT4, 64, 0);
      skin.skeleton = md.skin.rootJoint;
      m.skins.push_back(skin);
      skinIndex = int(m.skins.size()) - 1;
    }
    // glTF attaches the skin to the node, not the mesh, and several nodes may show the same mesh.
    for (size_t ni = 0; ni < model.nodes.size(); ++ni) {
      if (model.nodes[ni].mesh == int(mi)) {
        m.nodes[ni].mesh = int(mi);
        m.nodes[ni].skin = skinIndex;
      }
    }
  }

  for (const AnimationClip& clip : model.clips) {
    tinygltf::Animation anim;
    anim.name = clip.name;
    tinygltf::Value::Object extras;
    // glTF animations have no loop flag, so it travels in the extras.
    extras["loop"] = tinygltf::Value(clip.loop);
    anim.extras = tinygltf::Value(extras);
    for (const BoneTrack& tr : clip.tracks) {
      const int node = model.findNode(tr.bone);
      if (node < 0) continue;  // a clip may carry tracks for bones another model has
      // Adds one sampler and the channel that plays it on this node. count is separate from the
      // number of times because cubic spline output holds three values per key: 10 keys need 30.
      auto addChannel = [&](const std::vector<float>& times, CurveInterpolation interp,
                            const void* values, size_t count, int type, size_t elemBytes,
                            const char* pathName) {
        tinygltf::AnimationSampler s;
        // glTF requires min and max on key times, hence the bounds with one component.
        s.input = b.accessor(times.data(), times.size(), TINYGLTF_COMPONENT_TYPE_FLOAT,
                             TINYGLTF_TYPE_SCALAR, 4, 0, true, 1);
        s.output = b.accessor(values, count, TINYGLTF_COMPONENT_TYPE_FLOAT, type, elemBytes, 0);
        s.interpolation = interp == CurveInterpolation::Step          ? "STEP"
                          : interp == CurveInterpolation::CubicSpline ? "CUBICSPLINE"
                                                                      : "LINEAR";
        anim.samplers.push_back(s);
        tinygltf::AnimationChannel ch;
        ch.sampler = int(anim.samplers.size()) - 1;
        ch.target_node = node;
        ch.target_path = pathName;
        anim.channels.push_back(ch);
      };
      if (!tr.translation.empty()) {
        std::vector<glm::vec3> v;
        for (const glm::vec3& e : tr.translation.values) v.push_back(gltfmirror::position(e));
        addChannel(tr.translation.times, tr.translation.interpolation, v.data(), v.size(),
                   TINYGLTF_TYPE_VEC3, 12, "translation");
      }
      if (!tr.rotation.empty()) {
        std::vector<glm::vec4> v;
        for (const glm::quat& e : tr.rotation.values) {
          const glm::quat q = gltfmirror::rotation(e);
          // Written out by component so the file's order does not depend on how glm lays out a
          // quaternion in memory.
          v.emplace_back(q.x, q.y, q.z, q.w);
        }
        addChannel(tr.rotation.times, tr.rotation.interpolation, v.data(), v.size(),
                   TINYGLTF_TYPE_VEC4, 16, "rotation");
      }
      if (!tr.scale.empty()) {
        // Scale needs no mirroring, so the source array is written directly, as with the nodes'
        // scale.
        addChannel(tr.scale.times, tr.scale.interpolation, tr.scale.values.data(),
                   tr.scale.values.size(), TINYGLTF_TYPE_VEC3, 12, "scale");
      }
    }
    m.animations.push_back(anim);
  }

  tinygltf::Scene scene;
  scene.name = "Scene";
  scene.nodes = model.roots;
  m.scenes.push_back(scene);
  m.defaultScene = 0;

  tinygltf::TinyGLTF writer;
  // The flags embed images and buffers, turn pretty printing off and select the binary container.
  if (!writer.WriteGltfSceneToFile(&m, path, true, true, false, true)) {
    throw AnimAssetError(path + ": cannot write file");
  }
}

}  // namespace platform
