/*
 * Checks components that write to another object: its colour, parent, blend shape weight, layer,
 * placement, bend or title. Tests mostly build the target first, add the component with its fields
 * set in a lambda, enable it, and read the target back. When the change shows is part of what is
 * tested: some components act on enable, some on a direct call, others on a later frame. An extra
 * frame before an expectation can therefore hide a change in timing.
 */
#include "ScriptingFixture.h"
#include "components/PropertySetters.h"
#include "game/TitleHud.h"
#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/render/BendModifier.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

using namespace platform;
using namespace game;

namespace {

class PropertySettersTest : public scripting_test::ScriptingFixture {
 protected:
  // Builds a one-triangle face with two blend shapes. Their order matters: smile is shape 0 and
  // frown is shape 1, and the tests read weights by those numbers.
  SkinnedMeshRenderer* face() {
    auto asset = std::make_shared<MeshAsset>();
    asset->mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    asset->mesh.indices = {0, 1, 2};
    asset->mesh.blendShapes.push_back(BlendShape{"smile", {1}, {{0, 1, 0}}, {}});
    asset->mesh.blendShapes.push_back(BlendShape{"frown", {2}, {{0, -1, 0}}, {}});
    auto* r = engine.createObject("Face")->addComponent<SkinnedMeshRenderer>();
    r->setSharedMesh(asset);
    return r;
  }
};

TEST_F(PropertySettersTest, MaterialColourKeepsIgnoredChannels) {
  auto* renderer = engine.createObject("Box")->addComponent<MeshRenderer>();
  auto material = std::make_shared<Material>();
  material->setColor({0.2f, 0.3f, 0.4f, 0.5f});
  renderer->setSharedMaterial(material);
  auto* setter = add<SetRendererMaterialColor>([&](auto& c) {
    c.renderer.reset(renderer);
    c.color = {1, 0, 0, 1};
    c.ignoreA = true;
  });
  enable(setter);
  // Read with no frame in between, so a setter without a duration has to act during enable. Alpha
  // stays at the 0.5 the material had.
  EXPECT_EQ(renderer->material()->color(), vec4(1, 0, 0, 0.5f));
  EXPECT_EQ(material->color(), vec4(0.2f, 0.3f, 0.4f, 0.5f));  // the shared one is untouched

  // Starts from the (1, 0, 0, 0.5) the first setter left. Red is ignored and stays 1, while green
  // goes from 0 to 1 and alpha from 0.5 to 0.
  auto* slow = add<SetRendererMaterialColor>([&](auto& c) {
    c.renderer.reset(renderer);
    c.color = {0, 1, 0, 0};
    c.ignoreR = true;
    c.duration = 1.0f;
  });
  enable(slow);
  run(0.5f);
  // Halfway through the second, green only has to be under way; the loose bounds leave the shape
  // of the easing open.
  EXPECT_GT(renderer->material()->color().y, 0.1f);
  EXPECT_LT(renderer->material()->color().y, 0.99f);
  // Brings the total to 1.1 s, past the 1 s duration, so the end colour must be hit exactly.
  run(0.6f);
  EXPECT_EQ(renderer->material()->color(), vec4(1, 1, 0, 0));
}

TEST_F(PropertySettersTest, GrandparentBecomesTheParentWhenThereIsOne) {
  SceneObject* top = engine.createObject("Top");
  SceneObject* middle = engine.createObject("Middle", top);
  middle->transform().setPosition({1, 2, 3});
  auto* mover = add<SetGrandparentAsParent>({}, middle);  // three levels deep
  // The middle object is offset by (1, 2, 3). Leaving it out of the chain would shift the mover by
  // that much unless its local position were adjusted.
  const vec3 world = mover->transform().position();
  enable(mover);
  EXPECT_EQ(mover->sceneObject().parent(), top);
  EXPECT_EQ(mover->transform().position(), world);
  // Now directly below a root: no grandparent, nothing happens.
  mover->sceneObject().setActive(false);
  enable(mover);
  // Top has no parent of its own, so a setter that acted anyway would leave the mover without one.
  EXPECT_EQ(mover->sceneObject().parent(), top);
}

TEST_F(PropertySettersTest, BlendShapeWeightFollowsTheRatioAtOnceOrTweened) {
  SkinnedMeshRenderer* r = face();
  auto* setter = add<SetBlendShapeValue>([&](auto& c) {
    c.skinnedMeshRenderer.reset(r);
    c.name = "frown";
  });
  enable(setter);
  setter->setBlendShapeValue(0.5f);
  // A ratio of 0.5 becomes a weight of 50, as weights run on a scale of 100. The shape is found by
  // name, and its neighbour must not move.
  EXPECT_FLOAT_EQ(r->getBlendShapeWeight(1), 50.0f);
  EXPECT_FLOAT_EQ(r->getBlendShapeWeight(0), 0.0f);
  // With the scale at 2 the same ratio now aims at 0.5 * 2 * 100 = 100, so the tween runs from 50
  // to 100.
  setter->blendShapeScale = 2.0f;
  setter->duration = 1.0f;
  setter->setBlendShapeValue(0.5f);
  run(0.5f);
  EXPECT_GT(r->getBlendShapeWeight(1), 50.0f);
  run(0.6f);
  EXPECT_FLOAT_EQ(r->getBlendShapeWeight(1), 100.0f);
  EXPECT_EQ(errorCount(), 0);
}

TEST_F(PropertySettersTest, BlendShapeSetterWithoutRendererOrShapeLogsOnceAndDoesNothing) {
  SkinnedMeshRenderer* r = face();
  struct Case {
    bool withRenderer;
    std::string name;
    int index;
    std::string expected;
  };
  // Each case fails for its own reason; index 5 is beyond the two shapes face() builds.
  for (const Case& k :
       {Case{false, "smile", 0, "no skinned mesh renderer"},
        Case{true, "wink", 0, "no blend shape \"wink\""}, Case{true, "", 5, "no blend shape 5"}}) {
    SCOPED_TRACE(k.expected);
    // Errors add up over the cases, so each is measured against the count before it.
    const int before = errorCount();
    auto* setter = add<SetBlendShapeValue>([&](auto& c) {
      if (k.withRenderer) c.skinnedMeshRenderer.reset(r);
      c.name = k.name;
      c.blendShapeIndex = k.index;
      c.ratio = 0.7f;
    });
    enable(setter);
    // The preset ratio, two calls and some frames give several chances to complain, yet one error
    // in total is allowed.
    setter->setBlendShapeValue(1.0f);
    setter->setBlendShapeValue(0.2f);
    run(0.3f);
    EXPECT_EQ(errorCount(), before + 1);
    EXPECT_NE(lastError().find(k.expected), std::string::npos) << lastError();
    EXPECT_NE(lastError().find("SetBlendShapeValue"), std::string::npos);
    EXPECT_FLOAT_EQ(r->getBlendShapeWeight(0), 0.0f);
    EXPECT_FLOAT_EQ(r->getBlendShapeWeight(1), 0.0f);
  }
}

TEST_F(PropertySettersTest, AssignLayerSetsTheWholeTreeOrRefusesAnInvalidLayer) {
  auto* assign = add<AssignLayer>([](auto& c) { c.layer = 5; });
  SceneObject* child = engine.createObject("Child", &assign->sceneObject());
  SceneObject* grandchild = engine.createObject("Grandchild", child);
  enable(assign);
  EXPECT_EQ(assign->sceneObject().layer(), 5);
  EXPECT_EQ(grandchild->layer(), 5);
  // 32 and -1 lie just outside the valid range 0 to 31. 256 would turn into layer 0 if it were cut
  // down to a byte before the check.
  for (int bad : {32, -1, 256}) {
    SCOPED_TRACE(bad);
    const int before = errorCount();
    assign->sceneObject().setActive(false);
    assign->layer = bad;
    enable(assign);
    EXPECT_EQ(errorCount(), before + 1);
    EXPECT_NE(lastError().find("AssignLayer"), std::string::npos);
    // The 5 from the valid run has to survive: a refused layer changes neither the object nor its
    // child.
    EXPECT_EQ(assign->sceneObject().layer(), 5);
    EXPECT_EQ(child->layer(), 5);
  }
}

TEST_F(PropertySettersTest, ParentingKeepsTheWorldPlacementOrTheLocalPositionOnRequest) {
  Transform* parent = object("Parent", {10, 0, 0});
  Transform* child = object("Child", {1, 1, 1});
  auto* setter = add<SetParent>([&](auto& c) {
    c.parent.reset(parent);
    c.child.reset(child);
  });
  enable(setter);
  setter->setParent();
  EXPECT_EQ(child->parent(), parent);
  // The world position is kept by default, so below a parent at x = 10 the child's local x becomes
  // -9.
  EXPECT_EQ(child->position(), vec3(1, 1, 1));
  // Detaching keeps the child at (1, 1, 1). Kept as a local position under the parent, that gives
  // x = 10 + 1 = 11.
  child->setParent(nullptr);
  setter->keepSameLocalPosition = true;
  setter->setParent();
  EXPECT_EQ(child->position(), vec3(11, 1, 1));
}

TEST_F(PropertySettersTest, TransformationCopiesPlacementAtOnceOnTheFirstFrame) {
  Transform* target = object("Target");
  auto* setter = add<SetTransformation>([&](auto& c) { c.target.reset(target); });
  setter->transform().setPosition({1, 2, 3});
  setter->transform().setLocalEulerAngles({0, 90, 0});
  setter->transform().setLocalScale({2, 2, 2});
  enable(setter);
  // Enabling alone must not copy anything; the first engine step does.
  EXPECT_EQ(target->position(), vec3(0));
  engine.step(scripting_test::FRAME);
  EXPECT_EQ(target->position(), vec3(1, 2, 3));
  EXPECT_NEAR(target->eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(target->localScale(), vec3(2));
}

TEST_F(PropertySettersTest, BendOffsetMovesThePivotAlongX) {
  SceneObject* strip = engine.createObject("Strip");
  // Kept inactive until the mesh, angle and length are set, so the modifier does not start on
  // half-filled data.
  strip->setActive(false);
  auto mesh = std::make_shared<Mesh>();
  mesh->positions = {{0, 0, 0}, {0, 2, 0}};
  mesh->indices = {0, 1, 0};
  strip->addComponent<MeshFilter>()->sharedMesh = mesh;
  auto* bend = strip->addComponent<BendModifier>();
  bend->angle = 45.0f;
  bend->length = 2.0f;
  strip->setActive(true);
  auto* setter = add<SetBendOffset>([&](auto& c) { c.bendModifier.reset(bend); });
  enable(setter);
  // A copy, not a reference, so the comparison below still holds the vertex as it was bent before
  // the offset changed.
  const vec3 before = strip->getComponent<MeshFilter>()->mesh()->positions[1];
  setter->setOffset(1.0f);
  EXPECT_FLOAT_EQ(bend->offset.x, 1.0f);
  EXPECT_NE(strip->getComponent<MeshFilter>()->mesh()->positions[1], before);
}

// Stands in for the gameplay screen's title line.
struct TitleLine : Component, TitleHud {
  std::string shown;
  void setTitle(const std::string& title) override { shown = title; }
};

TEST_F(PropertySettersTest, TitleReachesTheHudOnTheFirstFrameWhenThereIsOne) {
  auto* lonely = add<SetTitle>([](auto& c) { c.title = "Nobody reads this"; });
  enable(lonely);
  frames(1);  // no HUD: nothing to do, nothing logged
  EXPECT_EQ(errorCount(), 0);

  auto* hud = engine.createObject("HUD")->addComponent<TitleLine>();
  // The setter is given only a title, no reference to the HUD, so it has to find one in the scene
  // by itself.
  auto* setter = add<SetTitle>([](auto& c) { c.title = "Push the crate"; });
  enable(setter);
  EXPECT_EQ(hud->shown, "");
  frames(1);
  EXPECT_EQ(hud->shown, "Push the crate");
}

TEST_F(PropertySettersTest, PickUpTakesTheObjectIntoTheHandOnceWhenClose) {
  Transform* hand = object("Hand", {0, 1, 0});
  Transform* ball = object("Ball", {2, 1, 3});
  Transform* grip = object("Grip", {0.1f, 1, 0});
  grip->setLocalEulerAngles({0, 90, 0});
  grip->setLocalScale(vec3(0.5f));
  int picked = 0;
  auto* pick = add<PickUpObjectWhenClose>([&](auto& c) {
    c.hand.reset(hand);
    c.pickedUpObject.reset(ball);
    c.distance = 1.0f;
    // Counting z, the ball would stay at least 3 m away and the move below could never bring it
    // within reach.
    c.ignoreZ = true;  // only the 2 m along x count
  });
  pick->listeners.addListener([&] { ++picked; });
  enable(pick);
  frames(2);
  EXPECT_EQ(picked, 0);
  // Leaves a gap of 0.5 along x, inside the distance of 1; before the move it was 2.
  hand->setPosition({1.5f, 1, 0});
  frames(1);
  EXPECT_EQ(picked, 1);
  EXPECT_EQ(ball->parent(), hand);
  EXPECT_EQ(ball->position(), vec3(2, 1, 3));  // the world placement stays
  // Neither more frames in reach nor a direct call may notify the listener a second time.
  frames(3);
  pick->pickUp();
  EXPECT_EQ(picked, 1);

  // Near a separate marker, and posed by the grip.
  Transform* cup = object("Cup", {5, 5, 5});
  auto* grab = add<PickUpObjectWhenClose>([&](auto& c) {
    c.hand.reset(hand);
    c.pickedUpObject.reset(cup);
    // The cup is far from the hand, but this marker is 0.2 above it and within 0.5, so the marker
    // alone decides the pick-up.
    c.optionalVicinityTarget.reset(object("Handle", {1.5f, 1.2f, 0}));
    c.distance = 0.5f;
    c.pickedUpObjectOrientationWhenPickedUp.reset(grip);
  });
  enable(grab);
  frames(1);
  EXPECT_TRUE(grab->pickedUp);
  EXPECT_EQ(cup->parent(), hand);
  // Unlike the ball, the cup leaves its old placement and takes the grip's position, rotation and
  // scale.
  EXPECT_NEAR(glm::distance(cup->position(), grip->position()), 0.0f, 1e-5f);
  EXPECT_NEAR(cup->eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(cup->localScale(), vec3(0.5f));
}

}  // namespace
