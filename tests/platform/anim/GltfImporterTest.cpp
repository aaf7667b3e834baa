/*
 * Feeds the glTF importer documents built in memory and files written to a temporary folder, and
 * checks both the model it returns and the errors it raises. GltfFixture collects bytes and JSON,
 * twoSkinsFixture makes one valid document from it, and most tests damage or extend that document
 * before turning it into bytes. Accessors and nodes are then addressed by the index they got from
 * the order of creation, so that order must hold. Other tests write generated characters to disk
 * and read them back, or check which outside files a document may refer to.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "authoring/CharacterGenerator.h"
#include "authoring/GltfWriter.h"
#include "platform/anim/AnimAssetError.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/GltfImporter.h"
#include "platform/anim/GltfTemplate.h"
#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/core/Engine.h"

namespace platform {
namespace {

using nlohmann::json;

// Joins three bytes into a 24-bit number and writes it as four 6-bit digits: the bytes 1, 2, 3
// give the digits 0, 16, 8, 3, or "AQID". A tail of one byte becomes two digits and two '=', a
// tail of two bytes three digits and one '='.
std::string base64(const std::vector<uint8_t>& data) {
  static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // Written as i + 2 < size rather than i < size - 2, which would wrap around for fewer than two
  // bytes.
  for (; i + 2 < data.size(); i += 3) {
    const uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
    out += {t[v >> 18], t[(v >> 12) & 63], t[(v >> 6) & 63], t[v & 63]};
  }
  if (i + 1 == data.size()) {
    const uint32_t v = uint32_t(data[i]) << 16;
    out += {t[v >> 18], t[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == data.size()) {
    const uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8;
    out += {t[v >> 18], t[(v >> 12) & 63], t[(v >> 6) & 63], '='};
  }
  return out;
}

// Builds small .gltf documents in memory: one buffer, one view and accessor per array.
struct GltfFixture {
  // Has no "buffers" entry on purpose: bytes() adds it once the data is complete. Tests change
  // this JSON directly between building and encoding.
  json doc = {{"asset", {{"version", "2.0"}}},
              {"scenes", json::array({{{"nodes", json::array()}}})},
              {"scene", 0},
              {"nodes", json::array()},
              {"meshes", json::array()},
              {"accessors", json::array()},
              {"bufferViews", json::array()}};
  // Holds the data of all arrays one after another. Views refer to it by offset, so it may only
  // grow at the end.
  std::vector<uint8_t> bin;

  // Appends one array and returns the index of its accessor. Padding comes first, so each array
  // starts at a multiple of 4: after 6 bytes of indices, two zeros are added and the next array
  // begins at 8 bytes past the start of the indices. The padding is not counted in the view's
  // length.
  int add(const void* data, size_t bytes, size_t count, int componentType, const char* type) {
    while (bin.size() % 4) bin.push_back(0);
    const size_t offset = bin.size();
    bin.insert(bin.end(), static_cast<const uint8_t*>(data),
               static_cast<const uint8_t*>(data) + bytes);
    doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
    // The view pushed just above is the last one, so its index is the size minus one.
    doc["accessors"].push_back({{"bufferView", doc["bufferViews"].size() - 1},
                                {"componentType", componentType},
                                {"count", count},
                                {"type", type}});
    return int(doc["accessors"].size()) - 1;
  }
  // 12 is the size of three packed 4-byte floats.
  int vec3(const std::vector<glm::vec3>& v) {
    return add(v.data(), v.size() * 12, v.size(), 5126, "VEC3");
  }
  int u16(const std::vector<uint16_t>& v) {
    return add(v.data(), v.size() * 2, v.size(), 5123, "SCALAR");
  }
  int node(const std::string& name, json extra = json::object()) {
    json n = extra;
    // Set after copying the extra fields, so the given name wins over a name among them.
    n["name"] = name;
    doc["nodes"].push_back(n);
    return int(doc["nodes"].size()) - 1;
  }
  std::vector<uint8_t> bytes() {
    // Works on a copy, so the fixture can be changed and encoded again. A "buffers" entry that a
    // test put into doc would be replaced here.
    json d = doc;
    d["buffers"] = json::array({{{"byteLength", bin.size()},
                                 {"uri", "data:application/octet-stream;base64," + base64(bin)}}});
    const std::string s = d.dump();
    return std::vector<uint8_t>(s.begin(), s.end());
  }
};

// A triangle mesh with two morph targets and no normals, skinned by two skins of two joints.
GltfFixture twoSkinsFixture() {
  GltfFixture f;
  // Accessors are numbered in order of creation: 0 positions, 1 indices, 2 and 3 the morph
  // targets, 4 joints, 5 weights, 6 bind matrices. The tests below rely on these numbers, so new
  // arrays belong after the existing ones.
  const int pos = f.vec3({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  const int idx = f.u16({0, 1, 2});
  const int t0 = f.vec3({{0, 0, 0}, {0, 0, 0}, {0, 0.5f, 0}});
  const int t1 = f.vec3({{1, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  // Four joint slots per vertex: vertex 0 follows joint 0, vertex 1 follows joint 1, and vertex 2
  // is shared half and half through the weights below.
  const std::vector<uint16_t> joints{0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0};
  const int j = f.add(joints.data(), joints.size() * 2, 3, 5123, "VEC4");
  const std::vector<float> weights{1, 0, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0};
  const int w = f.add(weights.data(), weights.size() * 4, 3, 5126, "VEC4");
  std::vector<float> ibm(32, 0.0f);
  // Two 4×4 matrices stored back to back. Steps of 5 walk the diagonal (0, 5, 10, 15), which makes
  // each an identity.
  for (int m = 0; m < 2; ++m)
    for (int d = 0; d < 4; ++d) ibm[size_t(m * 16 + d * 5)] = 1.0f;
  // Entry 12 of a column-major matrix is the x translation. It is the inverse of boneB's and
  // boneD's offset of +1, so the bind pose leaves the mesh in place.
  ibm[16 + 12] = -1.0f;  // joint 1 bound at x = 1 (glTF frame)
  const int ib = f.add(ibm.data(), ibm.size() * 4, 2, 5126, "MAT4");
  f.doc["meshes"].push_back(
      {{"name", "tri"},
       {"extras", {{"targetNames", {"raise", "shift"}}}},
       {"primitives",
        json::array({{{"attributes", {{"POSITION", pos}, {"JOINTS_0", j}, {"WEIGHTS_0", w}}},
                      {"indices", idx},
                      {"targets", json::array({{{"POSITION", t0}}, {{"POSITION", t1}}})}}})}});
  // Nodes are numbered from here: 0 root, 1 to 4 the bones A to D, 5 meshOne, 6 meshTwo. Tests use
  // these numbers to damage or retarget nodes.
  const int root = f.node("root");
  const int a = f.node("boneA");
  const int b = f.node("boneB", {{"translation", {1, 0, 0}}});
  const int c = f.node("boneC");
  const int d = f.node("boneD", {{"translation", {1, 0, 0}}});
  const int m1 = f.node("meshOne", {{"mesh", 0}, {"skin", 0}});
  const int m2 = f.node("meshTwo", {{"mesh", 0}, {"skin", 1}});
  // Children are filled in afterwards, since a node's index is known only once it has been added.
  f.doc["nodes"][size_t(root)]["children"] = {a, c, m1, m2};
  f.doc["nodes"][size_t(a)]["children"] = {b};
  f.doc["nodes"][size_t(c)]["children"] = {d};
  // Both skins share one accessor of bind matrices, which works because the two bone chains have
  // the same layout.
  f.doc["skins"] = json::array({{{"joints", {a, b}}, {"inverseBindMatrices", ib}},
                                {{"joints", {c, d}}, {"inverseBindMatrices", ib}}});
  f.doc["scenes"][0]["nodes"] = {root};
  const std::vector<float> times{0.0f, 1.0f};
  const int in = f.add(times.data(), 8, 2, 5126, "SCALAR");
  // glTF requires min and max on the accessor that holds key times.
  f.doc["accessors"][size_t(in)]["min"] = {0.0};
  f.doc["accessors"][size_t(in)]["max"] = {1.0};
  const int out = f.vec3({{1, 0, 0}, {1, 2, 0}});
  f.doc["animations"] = json::array(
      {{{"name", "lift"},
        {"samplers", json::array({{{"input", in}, {"output", out}, {"interpolation", "STEP"}}})},
        {"channels",
         json::array({{{"sampler", 0}, {"target", {{"node", b}, {"path", "translation"}}}}})}}});
  return f;
}

TEST(GltfImport, SeveralSkinsMorphTargetsAndNoNormals) {
  GltfFixture f = twoSkinsFixture();
  const ModelData m = importGltfMemory(f.bytes(), "two_skins.gltf");
  ASSERT_EQ(m.meshes.size(), 2u);  // one mesh bound to two skins
  // Both nodes name mesh 0 in the document. The importer makes one mesh per pairing with a skin,
  // so the second node has to point at mesh 1.
  EXPECT_EQ(m.nodes[size_t(m.findNode("meshOne"))].mesh, 0);
  EXPECT_EQ(m.nodes[size_t(m.findNode("meshTwo"))].mesh, 1);
  const MeshData& one = m.meshes[0];
  EXPECT_EQ(one.skin.jointNames, (std::vector<std::string>{"boneA", "boneB"}));
  EXPECT_EQ(m.meshes[1].skin.jointNames, (std::vector<std::string>{"boneC", "boneD"}));
  // Mirrored into our frame: x flips, so the bind offset of joint 1 becomes +1.
  EXPECT_FLOAT_EQ(one.skin.inverseBindMatrices[1][3][0], 1.0f);
  EXPECT_FLOAT_EQ(one.positions[1].x, -1.0f);
  EXPECT_EQ(m.nodes[size_t(m.findNode("boneB"))].local.translation, glm::vec3(-1, 0, 0));
  ASSERT_EQ(one.blendShapes.size(), 2u);
  EXPECT_EQ(one.blendShapes[0].name, "raise");
  EXPECT_EQ(one.blendShapes[0].vertices, std::vector<uint32_t>{2});  // stored sparsely
  // The document moves vertex 0 by +1 in x; deltas are mirrored like positions.
  EXPECT_EQ(one.blendShapes[1].deltaPositions[0], glm::vec3(-1, 0, 0));
  // Normals were made from the triangle: the face lies in z = 0.
  ASSERT_EQ(one.normals.size(), 3u);
  // Only the size of z is checked, so the test does not fix which side of the triangle the normal
  // points to.
  EXPECT_NEAR(std::abs(one.normals[0].z), 1.0f, 1e-5f);
  ASSERT_EQ(m.clips.size(), 1u);
  EXPECT_EQ(m.clips[0].name, "lift");
  EXPECT_FLOAT_EQ(m.clips[0].length, 1.0f);
  EXPECT_EQ(m.clips[0].tracks[0].bone, "boneB");
  EXPECT_EQ(m.clips[0].tracks[0].translation.interpolation, CurveInterpolation::Step);
}

// Requires that the import throws AnimAssetError, that the message begins with the document's name
// and that it contains the given part. Another type of exception is not caught here and fails the
// test by itself.
void expectError(std::vector<uint8_t> bytes, const std::string& name, const std::string& part) {
  try {
    importGltfMemory(bytes, name);
    ADD_FAILURE() << "accepted " << name;
  } catch (const AnimAssetError& e) {
    const std::string msg = e.what();
    EXPECT_EQ(msg.rfind(name + ": ", 0), 0u) << msg;
    EXPECT_NE(msg.find(part), std::string::npos) << msg;
  }
}

TEST(GltfImport, DamagedDocumentsGiveClearErrors) {
  {
    // Each block starts from a fresh fixture, so one kind of damage cannot hide or cause the error
    // of the next.
    GltfFixture f = twoSkinsFixture();
    // The view holds 3 positions in 36 bytes, while 1000 would need 12000.
    f.doc["accessors"][0]["count"] = 1000;  // POSITION reads past its view
    expectError(f.bytes(), "oob.gltf", "out of range");
  }
  {
    GltfFixture f = twoSkinsFixture();
    f.doc["accessors"][0]["bufferView"] = 99;
    expectError(f.bytes(), "view.gltf", "bufferView 99");
  }
  {
    GltfFixture f = twoSkinsFixture();
    f.doc["bufferViews"][1]["byteLength"] = 100000;  // view outside the buffer
    expectError(f.bytes(), "bigview.gltf", "lies outside buffer");
  }
  {
    GltfFixture f = twoSkinsFixture();
    // The mesh has three vertices, so 2 is the highest valid index.
    const std::vector<uint16_t> bad{0, 1, 7};
    const int idx = f.u16(bad);
    f.doc["meshes"][0]["primitives"][0]["indices"] = idx;
    expectError(f.bytes(), "indices.gltf", "index 7 is out of range");
  }
  {
    GltfFixture f = twoSkinsFixture();
    // Vertex 1 names joint 5, but the skin lists two joints.
    const std::vector<uint16_t> joints{0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0};
    f.doc["meshes"][0]["primitives"][0]["attributes"]["JOINTS_0"] =
        f.add(joints.data(), joints.size() * 2, 3, 5123, "VEC4");
    expectError(f.bytes(), "joints.gltf", "uses joint 5");
  }
  {
    GltfFixture f = twoSkinsFixture();
    // Node 1 is boneA, itself a child of node 0, so this closes a loop that a walk down the tree
    // would never leave.
    f.doc["nodes"][1]["children"] = {0};  // root under its own child
    expectError(f.bytes(), "cycle.gltf", "node");
  }
  // An object cut off inside its first key, so it is not valid JSON.
  expectError({'{', '"', 'a'}, "garbage.gltf", "cannot parse glTF");
  expectError({}, "empty.gltf", "empty file");
}

// Offsets chosen so that a plain sum wraps around 2^64 and lands inside the buffer.
TEST(GltfImport, HostileOffsetsAndIndexTypesAreRefusedByName) {
  // Couples a change to the fixture with the text its error must contain. The lambdas below
  // capture nothing and therefore convert to this plain function pointer.
  struct Case {
    const char* name;
    void (*damage)(GltfFixture&);
    const char* part;
  };
  const Case cases[] = {
      {"view_wrap.gltf",
       [](GltfFixture& f) { f.doc["bufferViews"][1]["byteOffset"] = uint64_t(-8); },
       "bufferView 1"},
      {"accessor_wrap.gltf",
       [](GltfFixture& f) { f.doc["accessors"][0]["byteOffset"] = uint64_t(-100); },
       "(accessor 0)"},
      {"sparse_negative.gltf",
       [](GltfFixture& f) {
         // The indices block is given a negative number as its offset. It must be caught as
         // signed, before a conversion to an unsigned type turns it into a huge one.
         f.doc["accessors"][0]["sparse"] = {
             {"count", 1},
             {"indices", {{"bufferView", 1}, {"byteOffset", -2}, {"componentType", 5123}}},
             {"values", {{"bufferView", 0}}}};
       },
       "negative sparse byteOffset"},
      {"sparse_signed.gltf",
       [](GltfFixture& f) {
         // Sparse indices must have an unsigned type in glTF; the error has to name the type it
         // found.
         f.doc["accessors"][0]["sparse"] = {
             {"count", 1},
             {"indices", {{"bufferView", 1}, {"componentType", 5122}}},
             {"values", {{"bufferView", 0}}}};
       },
       "sparse index component type 5122"},
      {"deep_extras.gltf",
       [](GltfFixture& f) {
         json deep = json::array();
         // Each pass puts the previous array inside a new one. 300 passes around the first array
         // give 301 levels, beyond the limit of 256 that the error names.
         for (int i = 0; i < 300; ++i) deep = json::array({deep});
         f.doc["extras"] = deep;
       },
       "nests deeper than 256"},
  };
  for (const Case& c : cases) {
    GltfFixture f = twoSkinsFixture();
    c.damage(f);
    expectError(f.bytes(), c.name, c.part);
  }
  // Far past what the parser's recursion survives; refused before it starts.
  std::string deep = R"({"asset":{"version":"2.0"},"extras":)" + std::string(100000, '[') +
                     std::string(100000, ']') + "}";
  expectError(std::vector<uint8_t>(deep.begin(), deep.end()), "deep.gltf", "nests deeper");
}

TEST(GltfImport, AccessorsWithoutViewsAreZerosThatSparseDataMayFill) {
  GltfFixture f = twoSkinsFixture();
  // Morph target 0 without a view: all zeros but vertex 2, set sparsely.
  const std::vector<uint8_t> which{2};
  const std::vector<glm::vec3> value{{0, 0.25f, 0}};
  // The sparse index list holds a single byte, the vertex number 2.
  const int ia = f.add(which.data(), 1, 1, 5121, "SCALAR");
  const int va = f.vec3(value);
  // Taken after both add() calls: they append to the accessors array, which can move its elements
  // and would leave an earlier reference dangling.
  json& target = f.doc["accessors"][2];
  target.erase("bufferView");
  // The sparse block refers to views rather than accessors, so the view numbers are read back from
  // the accessors that add() made.
  target["sparse"] = {
      {"count", 1},
      {"indices",
       {{"bufferView", f.doc["accessors"][size_t(ia)]["bufferView"]}, {"componentType", 5121}}},
      {"values", {{"bufferView", f.doc["accessors"][size_t(va)]["bufferView"]}}}};
  f.doc["accessors"][3].erase("bufferView");  // target 1: no view, no sparse: nothing moves
  const ModelData m = importGltfMemory(f.bytes(), "no_views.gltf");
  const BlendShape& raise = m.meshes[0].blendShapes[0];
  EXPECT_EQ(raise.vertices, std::vector<uint32_t>{2});
  EXPECT_EQ(raise.deltaPositions[0], glm::vec3(0, 0.25f, 0));
  // A target that moves nothing stays in the list with no vertices, so the numbering of the shapes
  // is unchanged.
  EXPECT_TRUE(m.meshes[0].blendShapes[1].vertices.empty());
}

// Two nodes named "boneB" (the second one animated) and an unnamed node beside one named like
// the name an unnamed node would get.
GltfFixture duplicateNamesFixture() {
  GltfFixture f = twoSkinsFixture();
  f.doc["nodes"][3]["name"] = "boneB";  // was boneC, the parent of boneD
  f.doc["nodes"][4]["name"] = "node7";
  // This becomes node 7, so the name made up for it would be "node7", which the line above has
  // just given to node 4.
  const int extra = f.node("");
  // The helper always writes a name, so the field is removed to make the node truly unnamed.
  f.doc["nodes"][size_t(extra)].erase("name");
  f.doc["nodes"][0]["children"].push_back(extra);
  // Points the channel at the boneB under the root instead of node 2, the one under boneA.
  f.doc["animations"][0]["channels"][0]["target"]["node"] = 3;
  return f;
}

TEST(GltfImport, TracksBindToTheirNodeWhenNamesRepeat) {
  GltfFixture f = duplicateNamesFixture();
  const ModelData m = importGltfMemory(f.bytes(), "dupes.gltf");
  EXPECT_EQ(m.nodes[7].name, "node7_1");  // "node7" is taken by a named node
  ASSERT_EQ(m.warnings.size(), 1u);
  EXPECT_NE(m.warnings[0].find("share the name \"boneB\""), std::string::npos) << m.warnings[0];
  // The repeated name is replaced by a path from the root. The other node of that name lies under
  // boneA and would need a longer one.
  EXPECT_EQ(m.clips[0].tracks[0].bone, "/boneB");  // node 3, right under the root
  Engine engine(EngineConfig{.consoleLog = false});
  auto root = buildModelTemplate(engine, m, "dupes");
  // Child counts tell the two apart: node 3 still has its child, while the boneB under boneA has
  // none.
  EXPECT_EQ(root->transform().findTrackTarget(m.clips[0].tracks[0].bone)->childCount(), 1u);
}

TEST(GltfImport, MorphWeightChannelsAndMeshDefaultWeights) {
  GltfFixture f = twoSkinsFixture();
  // glTF gives weights as fractions, the model keeps them as 0 to 100: 0.5 becomes 50 and 0.25
  // becomes 25.
  f.doc["meshes"][0]["weights"] = {0.5, 0.25};
  const std::vector<float> times{0.0f, 2.0f};
  // Laid out key by key: both shapes are 0 at 0 s, then 1 and 0.5 at 2 s.
  const std::vector<float> w{0.0f, 0.0f, 1.0f, 0.5f};  // two shapes per key
  const int in = f.add(times.data(), 8, 2, 5126, "SCALAR");
  const int out = f.add(w.data(), 16, 4, 5126, "SCALAR");
  // Node 5 is meshOne. Its single weights channel is split into one track per shape, as the
  // shapeTracks checks show.
  f.doc["animations"].push_back(
      {{"name", "smile"},
       {"samplers", json::array({{{"input", in}, {"output", out}}})},
       {"channels",
        json::array({{{"sampler", 0}, {"target", {{"node", 5}, {"path", "weights"}}}}})}});
  const ModelData m = importGltfMemory(f.bytes(), "weights.gltf");
  EXPECT_FLOAT_EQ(m.meshes[0].blendShapes[0].defaultWeight, 50.0f);
  EXPECT_FLOAT_EQ(m.meshes[0].blendShapes[1].defaultWeight, 25.0f);
  const AnimationClip& clip = *m.findClip("smile");
  EXPECT_FLOAT_EQ(clip.length, 2.0f);
  ASSERT_EQ(clip.shapeTracks.size(), 2u);
  EXPECT_EQ(clip.shapeTracks[1].object, "meshOne");
  EXPECT_EQ(clip.shapeTracks[1].shape, 1);
  // Halfway through, shape 1 has gone from 0 to 0.25, which is 25 on the 0 to 100 scale.
  EXPECT_FLOAT_EQ(clip.shapeTracks[1].weight.sample(1.0f), 25.0f);

  // The animator plays them on the renderer; the renderer starts from the mesh's defaults.
  Engine engine(EngineConfig{.consoleLog = false});
  AnimationSystem system(engine);
  GltfTemplateOptions options;
  options.controller = std::make_shared<AnimatorControllerAsset>();
  auto controller = std::make_shared<AnimatorController>(AnimatorController::fromJson(
      R"({"format": "marionette-animator", "version": 1,
          "layers": [{"name": "Base Layer", "defaultState": "s", "states": [{"name": "s", "clip": "smile"}]}]})",
      "smile.json"));
  // The clips are bound before the template is built, so the animator receives a controller whose
  // state already has its clip.
  controller->bindClips(m.clips);
  options.controller->controller = controller;
  auto tmpl = buildModelTemplate(engine, m, "weights", options);
  auto* renderer = tmpl->find("meshOne")->getComponent<SkinnedMeshRenderer>();
  EXPECT_FLOAT_EQ(renderer->getBlendShapeWeight(0), 50.0f);
  SceneObject* character = engine.instantiate(*tmpl);
  // Looked up again, because the clone has a renderer of its own and the pointer above belongs to
  // the template.
  renderer = character->find("meshOne")->getComponent<SkinnedMeshRenderer>();
  for (int i = 0; i < 60; ++i) engine.step();  // one second in
  // One frame changes weight 0 by about 0.83 and weight 1 by half of that, so the tolerances leave
  // room for a frame either way.
  EXPECT_NEAR(renderer->getBlendShapeWeight(0), 50.0f, 2.0f);
  EXPECT_NEAR(renderer->getBlendShapeWeight(1), 25.0f, 1.0f);
}

// Gives each test an empty folder of its own process and removes it with its contents afterwards,
// even when an assertion ended the test early.
class GltfFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("anim_gltf_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(GltfFiles, GeneratedMannequinRoundTripsThroughGlb) {
  MannequinStyle style;
  style.name = "Test";
  const ModelData made = makeMannequin(style);
  const std::string path = (dir / "m.glb").string();
  writeGlbFile(made, path);
  const ModelData back = importGltfFile(path);
  ASSERT_EQ(back.meshes.size(), 1u);
  const MeshData& a = made.meshes[0];
  const MeshData& b = back.meshes[0];
  EXPECT_EQ(a.vertexCount(), b.vertexCount());
  // The importer mirrors x, so this and the position check hold only if the writer applies the
  // opposite change, triangle order included.
  EXPECT_EQ(a.indices, b.indices);
  // A sample of every 97th vertex is compared.
  for (size_t i = 0; i < a.vertexCount(); i += 97) {
    EXPECT_NEAR(glm::distance(a.positions[i], b.positions[i]), 0.0f, 1e-6f);
  }
  // Must stop the test on a mismatch, because the loop below indexes both lists by the same
  // number.
  ASSERT_EQ(b.blendShapes.size(), a.blendShapes.size());
  for (size_t s = 0; s < a.blendShapes.size(); ++s) {
    EXPECT_EQ(b.blendShapes[s].name, a.blendShapes[s].name);
    EXPECT_EQ(b.blendShapes[s].vertices.size(), a.blendShapes[s].vertices.size());
  }
  EXPECT_EQ(b.skin.jointNames, a.skin.jointNames);
  for (size_t j = 0; j < a.skin.inverseBindMatrices.size(); ++j) {
    // Column 3 is the translation; the rotation part is not compared here.
    EXPECT_NEAR(glm::distance(a.skin.inverseBindMatrices[j][3], b.skin.inverseBindMatrices[j][3]),
                0.0f, 1e-6f);
  }
  ASSERT_EQ(back.clips.size(), 3u);
  EXPECT_EQ(back.clips[1].name, "wave");
  const BoneTrack& t = back.clips[1].tracks[1];
  const BoneTrack& u = made.clips[1].tracks[1];
  // The dot product of two unit quaternions is 1 when they are equal, and -1 for the same rotation
  // with flipped sign. The sample time of 0.7 s tests the curve rather than just its start.
  EXPECT_NEAR(glm::dot(t.rotation.sample(0.7f), u.rotation.sample(0.7f)), 1.0f, 1e-5f);
  EXPECT_EQ(back.materials.size(), 2u);
  EXPECT_EQ(back.materials[0].baseColor, made.materials[0].baseColor);
}

TEST_F(GltfFiles, TruncatedAndMissingFilesGiveClearErrors) {
  const std::string path = (dir / "m.glb").string();
  writeGlbFile(makeMannequin(MannequinStyle{}), path);
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  // The first cut falls inside the 12-byte GLB header, the others leave the header whole but the
  // data short, down to a single missing byte.
  for (size_t keep : {size_t(10), size_t(100), bytes.size() / 2, bytes.size() - 1}) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(keep));
    expectError(cut, "cut.glb", "truncated");
  }
  // Lengths that lie: the header claims less than the chunks need.
  std::vector<uint8_t> lying = bytes;
  const uint32_t small = 40;
  // Bytes 8 to 11 of a GLB header hold the total length of the file. The data itself stays
  // complete, so this must be reported as a chunk that does not fit and not as a truncated file.
  std::memcpy(lying.data() + 8, &small, 4);
  expectError(lying, "lying.glb", "chunk");
  try {
    importGltfFile((dir / "absent.glb").string());
    ADD_FAILURE();
  } catch (const AnimAssetError& e) {
    EXPECT_NE(std::string(e.what()).find("absent.glb: cannot open file"), std::string::npos);
  }
}

TEST_F(GltfFiles, ExternalUrisMustBeRegularFilesInsideTheModelFolder) {
  std::filesystem::create_directories(dir / "model" / "sub");
  { std::ofstream(dir / "secret.bin") << "0123456789ab"; }
  // The link itself lies inside the model folder but its target does not, so the check has to
  // follow links and not just compare the text of the path.
  std::filesystem::create_symlink(dir / "secret.bin", dir / "model" / "link.bin");
  struct Case {
    const char* uri;
    bool image;
    const char* part;
  };
  // Each case is written out as a real .gltf file, since relative URIs are resolved against the
  // folder that holds the model.
  for (const Case& c :
       {Case{".", true, "directory"}, Case{"sub", true, "directory"},
        Case{"../../etc/passwd", false, "outside"}, Case{"link.bin", false, "outside"},
        Case{"/etc/passwd", false, "cannot open"}}) {  // taken as relative
    GltfFixture f = twoSkinsFixture();
    const std::vector<uint8_t> bytes = f.bytes();
    json d = json::parse(bytes.begin(), bytes.end());
    if (c.image) {
      d["images"] = json::array({{{"uri", c.uri}}});
      // A texture uses the image, so the document really depends on it.
      d["textures"] = json::array({{{"source", 0}}});
    } else {
      // Added to the parsed result because bytes() writes its own "buffers" list. The length of 12
      // matches the content of secret.bin, so a refusal cannot come from a wrong size.
      d["buffers"].push_back({{"byteLength", 12}, {"uri", c.uri}});
    }
    const auto path = dir / "model" / "m.gltf";
    { std::ofstream(path) << d.dump(); }
    try {
      importGltfFile(path.string());
      ADD_FAILURE() << c.uri;
    } catch (const AnimAssetError& e) {
      const std::string msg = e.what();
      // The message must repeat the URI as the document wrote it as well as give the reason.
      EXPECT_NE(msg.find(c.uri), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.part), std::string::npos) << msg;
    }
  }
  // From memory there is no folder to read from.
  GltfFixture f = twoSkinsFixture();
  // An image beside the document can be found only through a folder, which importGltfMemory is not
  // given, so the name alone must lead to an error.
  f.doc["images"] = json::array({{{"uri", "face.png"}}});
  f.doc["textures"] = json::array({{{"source", 0}}});
  expectError(f.bytes(), "memory.gltf", "face.png");
}

TEST_F(GltfFiles, ClipSourcesStayInsideTheAssetsFolderAndDevicesAreNotRead) {
  const auto assets = dir / "assets";
  std::filesystem::create_directories(assets / "animators");
  // A valid file that really exists, so the cases below can fail only because of where it lies.
  writeGlbFile(makeMannequin(MannequinStyle{}), (dir / "outside.glb").string());
  // Writes an animator file with the given clip source and returns its path. Each call overwrites
  // the same file. The stream is a temporary that closes at the end of its statement, so the text
  // is on disk before the path is returned.
  auto controllerWith = [&](const std::string& source) {
    std::ofstream(assets / "animators" / "a.json")
        << R"({"format": "marionette-animator", "version": 1, "clipSource": ")" + source +
               R"(", "layers": [{"name": "Base Layer", "defaultState": "s", "states": [{"name": "s", "clip": "idle"}]}]})";
    return (assets / "animators" / "a.json").string();
  };
  // The same file is reached in two ways: by an absolute path, and by two steps up from
  // assets/animators.
  const std::pair<std::string, std::string> cases[] = {
      {(dir / "outside.glb").string(), "must be a path relative to the animator file"},
      {"../../outside.glb", "leads outside the assets folder"},
  };
  for (const auto& [source, expected] : cases) {
    try {
      loadAnimatorControllerFile(controllerWith(source), assets.string());
      ADD_FAILURE() << source;
    } catch (const AnimAssetError& e) {
      EXPECT_NE(std::string(e.what()).find("/clipSource: \"" + source + "\" " + expected),
                std::string::npos)
          << e.what();
    }
  }
  // Opening a named pipe for reading waits until someone opens it for writing, which nobody does
  // here. The loader has to look at the file type before opening, or this test would hang.
  ASSERT_EQ(::mkfifo((assets / "animators" / "fifo.json").c_str(), 0600), 0);
  try {
    loadAnimatorControllerFile((assets / "animators" / "fifo.json").string(), assets.string());
    ADD_FAILURE();
  } catch (const AnimAssetError& e) {
    EXPECT_NE(std::string(e.what()).find("fifo.json: not a regular file"), std::string::npos)
        << e.what();
  }
}

TEST_F(GltfFiles, BundledCharactersAreSmallAndComplete) {
  const auto written = writeBundledCharacters(dir.string());
  // Two characters and the animator file they share.
  ASSERT_EQ(written.size(), 3u);
  for (const char* name : {"characters/mannequin_a.glb", "characters/mannequin_b.glb"}) {
    const auto p = dir / name;
    EXPECT_LT(std::filesystem::file_size(p), 1000u * 1000u) << name;
    const ModelData m = importGltfFile(p.string());
    for (const std::string& bone : humanoidBoneNames()) EXPECT_GE(m.findNode(bone), 0) << bone;
    std::vector<std::string> shapes;
    for (const BlendShape& s : m.meshes.at(0).blendShapes) shapes.push_back(s.name);
    // The order is checked as well as the names, because renderers address shapes by index.
    EXPECT_EQ(shapes, (std::vector<std::string>{"smile", "mouthOpen", "blink", "browUp", "browDown",
                                                "belly", "tongueOut", "noseLong", "eyesWide",
                                                "cheeksPuff", "hairUp", "armsMuscle"}));
    for (const char* clip : {"idle", "wave", "dance"}) EXPECT_NE(m.findClip(clip), nullptr) << clip;
    // Standing at the origin, about 1.7 units tall.
    glm::vec3 lo(1e9f), hi(-1e9f);
    // Grows a box around all positions. It starts inside out, with the low corner at +1e9 and the
    // high one at -1e9, so the first vertex sets both.
    for (const glm::vec3& p3 : m.meshes[0].positions) {
      lo = glm::min(lo, p3);
      hi = glm::max(hi, p3);
    }
    EXPECT_NEAR(lo.y, 0.0f, 0.03f);
    EXPECT_GT(hi.y, 1.55f);
    EXPECT_LT(hi.y, 1.8f);
  }
  // The two builds differ in size and colour.
  const ModelData a = importGltfFile((dir / "characters/mannequin_a.glb").string());
  const ModelData b = importGltfFile((dir / "characters/mannequin_b.glb").string());
  EXPECT_NE(a.materials[0].baseColor, b.materials[0].baseColor);
  // The head's offset from its parent bone differs between the builds, so the difference in size
  // lies in the skeleton and not only in the mesh.
  EXPECT_NE(a.nodes[size_t(a.findNode("mixamorig:Head"))].local.translation,
            b.nodes[size_t(b.findNode("mixamorig:Head"))].local.translation);
}

}  // namespace
}  // namespace platform
