/*
 * Runs the animator components inside a real engine and checks what reaches the scene objects. One
 * fixture drives a two-bone rig with the in-memory test controller; the other writes generated
 * characters to a temporary folder and imports them as templates. Both build the AnimationSystem
 * on the engine, after which engine.step() advances enabled animators, while animator->update()
 * moves a single one by hand. The expectations read bone transforms, state info and skinned
 * vertices after such steps.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AnimTestUtil.h"
#include "authoring/CharacterGenerator.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/GltfTemplate.h"
#include "platform/anim/LegacyAnimation.h"
#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/core/Engine.h"

namespace platform {
namespace {

EngineConfig quietConfig() {
  EngineConfig c;
  c.consoleLog = false;
  return c;
}

// An animator on "rig" over two bones, driven by the test controller.
class AnimatorEngineTest : public ::testing::Test {
 protected:
  // The two children carry the exact names used by the tracks of constantClip and walkClip; under
  // other names the clips would find no bone here to move.
  AnimatorEngineTest() : engine(quietConfig()), system(engine) {
    rig = engine.createObject("rig");
    bone = &engine.createObject("bone", rig)->transform();
    hips = &engine.createObject("mixamorig:Hips", rig)->transform();
    auto asset = std::make_shared<AnimatorControllerAsset>();
    asset->controller = testutil::testController();
    animator = rig->addComponent<Animator>();
    animator->setController(asset);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step();
  }
  std::string current() const { return *animator->getCurrentAnimatorStateInfo().name; }

  // Declared before the system, which is constructed from it: members are destroyed in reverse
  // order, so the system goes first.
  Engine engine;
  AnimationSystem system;
  SceneObject* rig = nullptr;
  Transform* bone = nullptr;
  Transform* hips = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorEngineTest, TriggerBoolAndFloatTransitionsRunInTheFrame) {
  frames(1);
  EXPECT_EQ(current(), "a");
  // Go opens the transition from a to b. Its duration of 0.5 is a fraction of a's 1-second clip,
  // so one frame enters the fade without finishing it.
  animator->setTrigger("Go");
  frames(1);
  EXPECT_TRUE(animator->isInTransition());
  // 40 frames are about 0.67 s, yet well short of the 3 s at which b's exit time (1.5 loops of a
  // 2-second clip) would send it back to a.
  frames(40);  // past the half-second fade
  EXPECT_EQ(current(), "b");
  EXPECT_FLOAT_EQ(bone->localPosition().x, 1.0f);

  // The trigger was used up by the first fade, so after returning to a only Flag can open a way
  // out. That transition has duration 0 and completes within one frame, leaving the bone at clip
  // C's 5.
  animator->play("a", 0, 0.0f);
  animator->setBool("Flag", true);
  frames(1);
  EXPECT_EQ(current(), "c");
  EXPECT_FLOAT_EQ(bone->localPosition().x, 5.0f);

  // While Flag is true, a also has its way to c open, so it is cleared before Level = 0.9 passes
  // the greater-than-0.5 condition for d.
  animator->setBool("Flag", false);
  animator->play("a", 0, 0.0f);
  animator->setFloat("Level", 0.9f);
  EXPECT_FLOAT_EQ(animator->getFloat("Level"), 0.9f);
  frames(1);
  EXPECT_EQ(current(), "d");
  EXPECT_EQ(animator->getCurrentAnimatorStateInfo().fullPathHash,
            Animator::stringToHash("Base Layer.d"));
}

TEST_F(AnimatorEngineTest, CrossFadeStoppedHalfwayShowsTheHalfwayBlend) {
  frames(1);
  // A fade of 0.5 × the 1-second source; 15 frames of 1/60 s is half of it.
  animator->crossFade("b", 0.5f, 0, 0.0f);
  frames(15);
  animator->setEnabled(false);
  // State a holds x = 0 and b holds x = 1, so the bone's x equals the progress of the fade: 0.25 s
  // of 0.5 s gives 0.5.
  EXPECT_NEAR(bone->localPosition().x, 0.5f, 1e-4f);
  frames(10);  // disabled: the system leaves it alone
  EXPECT_NEAR(bone->localPosition().x, 0.5f, 1e-4f);
  EXPECT_TRUE(animator->isInTransition());

  // The frozen form: speed 0, fade positioned by its transition time.
  animator->setEnabled(true);
  // At speed 0 the frames add no time, so the last argument of crossFade alone sets the progress:
  // a quarter of the way from 0 to 1 is x = 0.25.
  animator->setSpeed(0.0f);
  animator->play("a", 0, 0.0f);
  animator->update(0.0f);
  animator->crossFade(Animator::stringToHash("Base Layer.b"), 1.0f, 0, 0.0f, 0.25f);
  frames(3);
  EXPECT_NEAR(bone->localPosition().x, 0.25f, 1e-5f);
}

TEST_F(AnimatorEngineTest, ManualSteppingWorksWhileDisabledAndByZeroChangesNothing) {
  animator->setEnabled(false);
  animator->play("b", 0, 0.0f);
  // Half a second of b's 2-second clip is 0.25 in normalised time.
  animator->update(0.5f);
  EXPECT_FLOAT_EQ(animator->getCurrentAnimatorStateInfo().normalizedTime, 0.25f);
  // Held as copies, so the comparison after the zero step is against the earlier pose.
  const vec3 pos = bone->localPosition();
  const quat rot = bone->localRotation();
  animator->update(0.0f);
  EXPECT_EQ(bone->localPosition(), pos);
  EXPECT_EQ(bone->localRotation(), rot);
  EXPECT_FLOAT_EQ(animator->getCurrentAnimatorStateInfo().normalizedTime, 0.25f);
  frames(5);  // the system does not advance a disabled animator
  EXPECT_FLOAT_EQ(animator->getCurrentAnimatorStateInfo().normalizedTime, 0.25f);
  // Stepping respects speed.
  animator->setSpeed(2.0f);
  // 0.5 s at speed 2 is 1 s of clip time, half of b, which takes 0.25 to 0.75. The reported length
  // stays at 2 and is not divided by the speed.
  animator->update(0.5f);
  EXPECT_FLOAT_EQ(animator->getCurrentAnimatorStateInfo().normalizedTime, 0.75f);
  EXPECT_FLOAT_EQ(animator->getCurrentAnimatorStateInfo().length, 2.0f);
  EXPECT_EQ(animator->animationClips().size(), 5u);
}

TEST_F(AnimatorEngineTest, RootMotionCallbackFiresWithTheRootPosition) {
  // Starting away from the origin shows that rootPosition includes where the object stands, not
  // just the clip's travel.
  rig->transform().setPosition({3, 0, 0});
  animator->play("walk", 0, 0.0f);
  int calls = 0;
  vec3 last(0.0f);
  // The lambda refers to locals of this test by reference, so it may only fire while the test body
  // runs.
  animator->onAnimatorMove = [&](Animator& a) {
    ++calls;
    last = a.rootPosition();
  };
  animator->update(0.25f);
  EXPECT_EQ(calls, 1);
  EXPECT_NEAR(last.z, 0.5f, 1e-5f);  // 2 units per 1-second loop
  EXPECT_FLOAT_EQ(last.x, 3.0f);
  EXPECT_EQ(rig->transform().position(), vec3(3, 0, 0));  // the callback owns the move
  EXPECT_FLOAT_EQ(hips->localPosition().z, 0.0f);         // travel taken out of the bone
  // The callback also runs for frames driven by the system: one manual update and two frames make
  // three calls.
  frames(2);
  EXPECT_EQ(calls, 3);

  // Without a callback, applying root motion moves the animator's object.
  animator->onAnimatorMove = nullptr;
  // The object still stands at z = 0, because the callback never moved it. Another quarter of the
  // loop adds 0.5, so travel already handed to the callback is not applied a second time.
  animator->applyRootMotion = true;
  animator->update(0.25f);
  EXPECT_NEAR(rig->transform().position().z, 0.5f, 1e-4f);
}

// None of these calls may throw or leave state a: an unknown state name, a hash that matches no
// state, an undeclared trigger, and layer 3 of a controller with a single layer.
TEST_F(AnimatorEngineTest, UnknownStatesAndParametersOnlyWarn) {
  frames(1);
  animator->play("nowhere");
  animator->crossFade(12345, 0.5f);
  animator->setTrigger("Nope");
  animator->play("a", 3);
  frames(1);
  EXPECT_EQ(current(), "a");
}

// The bundled characters, written once into a temporary assets folder.
class BundledCharacterTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite. The process id in the folder name keeps test processes that run
  // at the same time out of each other's files.
  static void SetUpTestSuite() {
    dir() = std::filesystem::temp_directory_path() / ("anim_chars_" + std::to_string(::getpid()));
    writeBundledCharacters(dir().string());
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir()); }
  // A function-local static gives the suite hooks and the tests one shared path without a separate
  // definition outside the class.
  static std::filesystem::path& dir() {
    static std::filesystem::path d;
    return d;
  }
  BundledCharacterTest() : engine(quietConfig()), system(engine) {}
  Engine engine;
  AnimationSystem system;
};

TEST_F(BundledCharacterTest, LoadsAsATemplatePlaysClipsAndBlendShapesMoveVertices) {
  GltfTemplateOptions options;
  options.controller = AnimatorControllerAsset::load((dir() / "animators/mannequin.json").string());
  auto tmpl = importGltfTemplate(engine, (dir() / "characters/mannequin_a.glb").string(), options);
  ASSERT_NE(tmpl->find("Body"), nullptr);
  SceneObject* character = engine.instantiate(*tmpl);
  ASSERT_NE(character, nullptr);
  auto* renderer = character->getComponentInChildren<SkinnedMeshRenderer>();
  auto* animator = character->getComponent<Animator>();
  ASSERT_NE(renderer, nullptr);
  ASSERT_NE(animator, nullptr);
  ASSERT_EQ(renderer->blendShapeCount(), 12);
  EXPECT_EQ(renderer->getBlendShapeName(0), "smile");
  EXPECT_EQ(renderer->getBlendShapeName(5), "belly");
  // One past the last shape gives an empty name rather than an error.
  EXPECT_EQ(renderer->getBlendShapeName(12), "");
  // Bones are the clone's own objects.
  ASSERT_EQ(renderer->bones.size(), humanoidBoneNames().size());
  EXPECT_TRUE(renderer->bones[0]->sceneObject().isChildOf(character));

  // Taken as a copy: the loop below reads the renderer's vertices through a reference, and this
  // must keep the unmoved positions.
  const std::vector<vec3> rest = renderer->skinnedVertices().positions;
  const Bounds b = renderer->worldBounds();
  EXPECT_NEAR(b.max().y, 1.7f, 0.05f);

  // Each shape is tried alone at full weight on the 0 to 100 scale and set back to 0, so that
  // movement counted for one shape cannot come from another.
  for (int shape = 0; shape < renderer->blendShapeCount(); ++shape) {
    renderer->setBlendShapeWeight(shape, 100.0f);
    const std::vector<vec3>& moved = renderer->skinnedVertices().positions;
    size_t changed = 0;
    for (size_t i = 0; i < rest.size(); ++i) changed += glm::distance(rest[i], moved[i]) > 1e-4f;
    EXPECT_GT(changed, 5u) << renderer->getBlendShapeName(shape);
    renderer->setBlendShapeWeight(shape, 0.0f);
  }
  renderer->setBlendShapeWeight(0, 150.0f);
  EXPECT_FLOAT_EQ(renderer->getBlendShapeWeight(0), 150.0f);  // not clamped
  renderer->setBlendShapeWeight(0, 0.0f);

  // Idle lowers the T-pose arms; the skinned hand follows its bone.
  Transform* hand = &character
                         ->find(
                             "mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2/"
                             "mixamorig:LeftShoulder/mixamorig:LeftArm/mixamorig:LeftForeArm/"
                             "mixamorig:LeftHand")
                         ->transform();
  const float handY = hand->position().y;
  const uint64_t version = renderer->skinnedVersion();
  engine.step();
  EXPECT_EQ(*animator->getCurrentAnimatorStateInfo().name, "idle");
  EXPECT_LT(hand->position().y, handY - 0.3f);
  // Called before the version is read, so that a rebuild done on request is counted too.
  renderer->skinnedVertices();
  EXPECT_GT(renderer->skinnedVersion(), version);
  const uint64_t settled = renderer->skinnedVersion();
  renderer->skinnedVertices();  // nothing moved since: no rebuild
  EXPECT_EQ(renderer->skinnedVersion(), settled);

  // Fades take a quarter of idle's three seconds, then a fifth of wave's two.
  animator->setTrigger("Wave");
  // The fades last 0.75 s and 0.4 s, so the 60 frames (1 s) given to each outlast them.
  for (int i = 0; i < 60; ++i) engine.step();
  EXPECT_EQ(*animator->getCurrentAnimatorStateInfo().name, "wave");
  animator->setBool("Dance", true);
  for (int i = 0; i < 60; ++i) engine.step();
  EXPECT_EQ(*animator->getCurrentAnimatorStateInfo().name, "dance");
  std::vector<std::string> clipNames;
  for (const auto& c : animator->animationClips()) clipNames.push_back(c->name);
  EXPECT_EQ(clipNames, (std::vector<std::string>{"idle", "wave", "dance"}));
}

TEST_F(BundledCharacterTest, LegacyAnimationPlaysAClipByNameWithItsSpeed) {
  GltfTemplateOptions options;
  options.addLegacyAnimation = true;
  auto tmpl = importGltfTemplate(engine, (dir() / "characters/mannequin_b.glb").string(), options);
  SceneObject* character = engine.instantiate(*tmpl);
  auto* legacy = character->getComponent<LegacyAnimation>();
  ASSERT_NE(legacy, nullptr);
  Transform* rightArm = nullptr;
  // Runs at most once. The loop form skips the body when the hips are missing, which leaves
  // rightArm null for the assertion below instead of dereferencing a null object.
  for (SceneObject* o = character->find("mixamorig:Hips"); o;) {
    rightArm = o->find(
                   "mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2/mixamorig:RightShoulder/"
                   "mixamorig:RightArm")
                   ? &o->find(
                           "mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2/"
                           "mixamorig:RightShoulder/mixamorig:RightArm")
                          ->transform()
                   : nullptr;
    break;
  }
  ASSERT_NE(rightArm, nullptr);
  EXPECT_FALSE(legacy->play("missing"));
  // The speed is set before play and must survive it, as the getSpeed check shows.
  legacy->setSpeed("wave", 0.5f);
  EXPECT_TRUE(legacy->play("wave"));
  EXPECT_FLOAT_EQ(legacy->getSpeed("wave"), 0.5f);
  for (int i = 0; i < 60; ++i) engine.step();  // one second at half speed: the arm is up
  // The bone's local rotation is reduced to its total angle, so the check does not depend on the
  // axis around which the arm is raised.
  EXPECT_GT(glm::degrees(glm::angle(rightArm->localRotation())), 45.0f);
  EXPECT_TRUE(legacy->isPlaying());
}

}  // namespace
}  // namespace platform
