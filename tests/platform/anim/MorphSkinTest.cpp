/*
 * Runs morphAndSkin and MeshData::validate on one tiny hand-built mesh whose results can be worked
 * out on paper. The tests take a fresh mesh from twoVertexMesh, pass shape weights and joint
 * matrices, and read positions, normals and bounds from a SkinnedVertices that the caller owns.
 * Shape offsets are added first and the joint matrices are blended over the result.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/anim/MorphSkin.h"

namespace platform {
namespace {

// Two vertices on the x axis, one blend shape moving the second up, two joints.
MeshData twoVertexMesh() {
  MeshData m;
  m.positions = {{0, 0, 0}, {1, 0, 0}};
  m.normals = {{0, 1, 0}, {0, 1, 0}};
  // The shape is sparse: it lists vertex 1 alone with offset (0, 1, 0), so vertex 0 must stay put
  // at any weight. The last list is left empty.
  m.blendShapes.push_back(BlendShape{"up", {1}, {{0, 1, 0}}, {}});
  m.skin.jointNames = {"a", "b"};
  m.skin.inverseBindMatrices = {glm::mat4(1.0f), glm::mat4(1.0f)};
  m.skin.joints = {{0, 0, 0, 0}, {0, 1, 0, 0}};
  // Vertex 0 follows joint a alone, while vertex 1 is split evenly between a and b, so moving b by
  // some amount moves vertex 1 by half of it.
  m.skin.weights = {{1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}};
  return m;
}

TEST(MorphSkin, BlendShapeWeightsAreHundredthsAndNotClamped) {
  const MeshData m = twoVertexMesh();
  const glm::mat4 id(1.0f);
  const std::vector<glm::mat4> mats{id, id};
  struct Case {
    float weight;
    float y;
  };
  // With identity matrices the height is the offset times weight / 100, so 50 gives 0.5. The cases
  // 200 and -100 go past both ends of the usual range to show there is no clamping.
  for (Case c : {Case{0, 0}, Case{50, 0.5f}, Case{100, 1}, Case{200, 2}, Case{-100, -1}}) {
    SkinnedVertices out;
    const float w[] = {c.weight};
    morphAndSkin(m, w, mats, out);
    EXPECT_FLOAT_EQ(out.positions[1].y, c.y) << "weight " << c.weight;
    EXPECT_FLOAT_EQ(out.positions[0].y, 0.0f);
  }
}

TEST(MorphSkin, MorphsBeforeSkinningAndBlendsJointMatrices) {
  const MeshData m = twoVertexMesh();
  // Joint b lifted by 2: the half-weighted vertex rises by 1 on top of its morph.
  const std::vector<glm::mat4> mats{glm::mat4(1.0f),
                                    glm::translate(glm::mat4(1.0f), glm::vec3(0, 2, 0))};
  SkinnedVertices out;
  const float w[] = {100.0f};
  morphAndSkin(m, w, mats, out);
  // The morph lifts vertex 1 to 1, then the joints add 0.5 * 0 + 0.5 * 2 = 1, giving 2. The bounds
  // below must come from these moved vertices, since the mesh at rest has a maximum y of 0.
  EXPECT_NEAR(out.positions[1].y, 2.0f, 1e-6f);
  EXPECT_NEAR(out.positions[0].y, 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(out.boundsMax.y, 2.0f);
  EXPECT_FLOAT_EQ(out.boundsMin.x, 0.0f);

  // A rotated joint turns normals too and keeps them unit length.
  const std::vector<glm::mat4> rot{
      glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1)),
      glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1))};
  // An empty weight list is accepted although the mesh has a shape. A quarter turn about z takes
  // the normal (0, 1, 0) to (-1, 0, 0).
  morphAndSkin(m, {}, rot, out);
  EXPECT_NEAR(out.normals[0].x, -1.0f, 1e-6f);
  EXPECT_NEAR(glm::length(out.normals[1]), 1.0f, 1e-6f);
}

TEST(MorphSkin, ReusesTheCallersBufferAndRefusesShortMatrixLists) {
  const MeshData m = twoVertexMesh();
  const std::vector<glm::mat4> mats{glm::mat4(1.0f), glm::mat4(1.0f)};
  SkinnedVertices out;
  morphAndSkin(m, {}, mats, out);
  // An unchanged data pointer after the second call shows that the position storage was not
  // reallocated for a mesh of the same size.
  const glm::vec3* before = out.positions.data();
  morphAndSkin(m, {}, mats, out);
  EXPECT_EQ(before, out.positions.data());

  const std::vector<glm::mat4> one{glm::mat4(1.0f)};
  EXPECT_THROW(morphAndSkin(m, {}, one, out), std::invalid_argument);
}

TEST(MeshData, ValidateNamesTheFirstProblem) {
  MeshData m = twoVertexMesh();
  m.indices = {0, 1, 1};
  EXPECT_EQ(m.validate(), "");
  m.indices = {0, 1, 5};
  EXPECT_NE(m.validate().find("out of range"), std::string::npos);
  // The indices must be valid again, or the range error from above could be reported in place of
  // the joint error.
  m.indices = {0, 1, 1};
  m.skin.joints[1] = {0, 7, 0, 0};
  EXPECT_NE(m.validate().find("joint 7"), std::string::npos);
}

}  // namespace
}  // namespace platform
