// The bundled characters as a player sees them: loaded from their glTF files, skinned, animated,
// and with faces that change when their blend shapes do.

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "app/GameHost.h"
#include "platform/anim/AnimAssets.h"
#include "platform/anim/Animator.h"
#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageCompare.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"

using namespace platform;

namespace {

// Loads bundled models and checks that bones and blend shapes exist by name, that shape weights
// change the rendered picture, and that a clip moves a bone. Each test builds a Stage, which
// instantiates the loaded template in an engine of its own and keeps the root and a skinned mesh.
// The picture tests add a render system, camera and light to that engine and step it once before
// each read-back, so a weight has to be set before the step that shows it. Pictures are compared
// with a neutral one to prove a change, and with a stored one to pin the look.
struct Stage {
  Engine engine{EngineConfig{.consoleLog = false}};
  // Must stay below engine: members are initialised in declaration order and the database is built
  // from the engine.
  AssetDatabase db{engine, std::string(MARIONETTE_SOURCE_DIR) + "/assets"};
  SceneObject* character = nullptr;
  SkinnedMeshRenderer* body = nullptr;

  explicit Stage(const std::string& file) {
    SceneObject* proto = db.loadTemplate(file);
    // Without a template both pointers stay null, so a test has to assert on character or body
    // before it goes on.
    if (!proto) return;
    character = engine.instantiate(*proto);
    body = character->getComponentInChildren<SkinnedMeshRenderer>();
  }
  // Scans the mesh's shapes for the name because weights are set by index. Returns -1 when there
  // is no such shape; body must not be null.
  int shape(const std::string& name) const {
    for (int i = 0; i < body->blendShapeCount(); ++i) {
      if (body->getBlendShapeName(i) == name) return i;
    }
    return -1;
  }
};

TEST(BundledCharacters, LoadWithTheirRigShapesAndClips) {
  for (const char* file : {"characters/mannequin_a.glb", "characters/mannequin_b.glb"}) {
    Stage s(file);
    // These assertions end the whole test, so a first file that fails to load keeps the second
    // from being checked. The missing names below are only expectations, and one run lists them
    // all.
    ASSERT_NE(s.character, nullptr) << file;
    ASSERT_NE(s.body, nullptr) << file;
    for (const char* bone : {"mixamorig:Hips", "mixamorig:Head", "mixamorig:LeftHand",
                             "mixamorig:RightHand", "mixamorig:LeftFoot", "mixamorig:RightFoot"}) {
      bool found = false;
      // Walks the tree depth first with its own stack, since a bone can sit at any depth under the
      // root, and stops at the first match.
      std::vector<SceneObject*> stack{s.character};
      while (!stack.empty() && !found) {
        SceneObject* o = stack.back();
        stack.pop_back();
        found = o->name() == bone;
        for (size_t i = 0; i < o->childCount(); ++i) stack.push_back(o->child(i));
      }
      EXPECT_TRUE(found) << file << " lacks " << bone;
    }
    for (const char* shape :
         {"smile", "mouthOpen", "blink", "browUp", "browDown", "belly", "tongueOut", "noseLong",
          "eyesWide", "cheeksPuff", "hairUp", "armsMuscle"}) {
      EXPECT_GE(s.shape(shape), 0) << file << " lacks the blend shape " << shape;
    }
  }
}

// Renders the face of mannequin A from the front, offscreen.
ImageData renderFace(Stage& s, RenderSystem& render) {
  // The picture read back is the one this step draws, so weights and camera changes made since the
  // last step show up here.
  s.engine.step();
  return render.readScreen(4);
}

TEST(BundledCharacters, BlendShapesVisiblyChangeTheFace) {
  MARIONETTE_REQUIRE_GL(window, 160, 160);
  Stage s("characters/mannequin_a.glb");
  ASSERT_NE(s.body, nullptr);
  RenderSystem render(s.engine, window->device());
  // The engine gets the address of a local, so the render system has to stay alive for every later
  // step.
  s.engine.addSystem(&render);
  SceneObject* head = s.character->find("mixamorig:Hips");
  ASSERT_NE(head, nullptr);
  // The head's world position, found by name anywhere below the character.
  vec3 headPos{0, 1.6f, 0};
  // Visits the whole tree without stopping. If no node has the name, headPos keeps its default
  // height of 1.6.
  std::vector<SceneObject*> stack{s.character};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (o->name() == "mixamorig:Head") headPos = o->transform().position();
    for (size_t i = 0; i < o->childCount(); ++i) stack.push_back(o->child(i));
  }
  SceneObject* cam = s.engine.createObject("Camera");
  cam->setTag("MainCamera");
  Camera* camera = cam->addComponent<Camera>();
  // A narrow view fills the square frame with the face: 20 degrees at a distance of 1.2 covers
  // about 2 * 1.2 * tan(10°) = 0.42 units.
  camera->fieldOfView = 20.0f;
  camera->backgroundColor = {0.1f, 0.1f, 0.1f, 1};
  // The characters face +z; look back at the face from in front of it.
  cam->transform().setPosition(headPos + vec3(0, 0.08f, 1.2f));
  // The target is raised by the same 0.08 as the camera, which keeps the view level.
  cam->transform().lookAt(headPos + vec3(0, 0.08f, 0));
  SceneObject* sun = s.engine.createObject("Sun");
  sun->addComponent<Light>();
  sun->transform().setEulerAngles({30, 160, 0});

  const ImageData neutral = renderFace(s, render);
  // The three names are among those the first test requires, so their indexes are used directly.
  s.body->setBlendShapeWeight(s.shape("smile"), 100);
  s.body->setBlendShapeWeight(s.shape("mouthOpen"), 100);
  s.body->setBlendShapeWeight(s.shape("browUp"), 100);
  const ImageData expressive = renderFace(s, render);

  // Differences of up to 10 in a channel do not count. Of the 160 * 160 = 25600 pixels more than
  // 40 must still differ.
  const ImageCompareResult same = compareImages(neutral, expressive, {.channelTolerance = 10});
  EXPECT_GT(same.badPixels, 40) << "the face barely changed: " << same.message;
  const auto golden = compareWithGolden(
      expressive, platform::test::goldenDir() + "/mannequin_face.png", MARIONETTE_TEST_OUTPUT_DIR,
      "mannequin_face", {.channelTolerance = 12, .allowedBadPixels = 30});
  EXPECT_TRUE(golden.matches) << golden.message;
}

// Every shape a level can ask for, at full weight, against the neutral character: each must
// change a clear part of the picture. The sheet of all of them is the golden image.
TEST(BundledCharacters, EveryPosingShapeReadsAtPhoneSize) {
  MARIONETTE_REQUIRE_GL(window, 96, 96);
  Stage s("characters/mannequin_a.glb");
  ASSERT_NE(s.body, nullptr);
  RenderSystem render(s.engine, window->device());
  s.engine.addSystem(&render);
  SceneObject* cam = s.engine.createObject("Camera");
  cam->setTag("MainCamera");
  Camera* camera = cam->addComponent<Camera>();
  camera->backgroundColor = {0.1f, 0.1f, 0.1f, 1};
  SceneObject* sun = s.engine.createObject("Sun");
  sun->addComponent<Light>();
  sun->transform().setEulerAngles({30, 160, 0});
  struct Shot {
    const char* shape;
    bool body;  // the whole upper body rather than the face
  };
  const Shot shots[] = {{"tongueOut", false},  {"noseLong", false}, {"eyesWide", false},
                        {"cheeksPuff", false}, {"hairUp", false},   {"armsMuscle", true},
                        {"belly", true}};
  // Has to equal the window size above, because whole read-backs are copied into the sheet pixel
  // by pixel.
  const int cell = 96;
  // One column per shot and two rows: seven shots give 672 by 192 pixels, neutral pictures in the
  // first row and shaped ones in the second.
  ImageData sheet(cell * int(std::size(shots)), cell * 2, 4);
  for (size_t i = 0; i < std::size(shots); ++i) {
    const Shot& shot = shots[i];
    SCOPED_TRACE(shot.shape);
    const int index = s.shape(shot.shape);
    ASSERT_GE(index, 0);
    const vec3 look = shot.body ? vec3(0, 1.2f, 0) : vec3(0, 1.64f, 0);
    camera->fieldOfView = shot.body ? 45.0f : 22.0f;
    // The belly pushes forward: seen from the side.
    const bool side = std::string(shot.shape) == "belly";
    cam->transform().setPosition(look +
                                 (side ? vec3(1.4f, 0, 0) : vec3(0, 0, shot.body ? 1.4f : 0.8f)));
    cam->transform().lookAt(look);
    // Each shot takes its own neutral picture, as the camera differs between shots and an earlier
    // neutral would not line up.
    s.body->setBlendShapeWeight(index, 0);
    const ImageData neutral = renderFace(s, render);
    s.body->setBlendShapeWeight(index, 100);
    const ImageData shaped = renderFace(s, render);
    // Back to zero, or this shape would still be visible in the pictures of the next shots.
    s.body->setBlendShapeWeight(index, 0);
    // The limit below is an integer division, 9216 / 50 = 184, so at least 185 pixels have to
    // differ.
    const ImageCompareResult diff = compareImages(neutral, shaped, {.channelTolerance = 10});
    // 2 % of the frame at least: a change a player sees without looking for it.
    EXPECT_GT(diff.badPixels, cell * cell / 50) << diff.message;
    for (int y = 0; y < cell; ++y) {
      for (int x = 0; x < cell; ++x) {
        sheet.setPixel(int(i) * cell + x, y, neutral.pixel(x, y));
        sheet.setPixel(int(i) * cell + x, cell + y, shaped.pixel(x, y));
      }
    }
  }
  const auto golden = compareWithGolden(
      sheet, platform::test::goldenDir() + "/mannequin_shapes.png", MARIONETTE_BINARY_DIR,
      "mannequin_shapes", {.channelTolerance = 12, .allowedBadPixels = 60});
  EXPECT_TRUE(golden.matches) << golden.message;
}

TEST(BundledCharacters, ClipsMoveTheBonesThroughTheAnimator) {
  Stage s("characters/mannequin_a.glb");
  ASSERT_NE(s.character, nullptr);
  auto controller = s.db.loadAsset<AnimatorControllerAsset>("animators/mannequin.json");
  ASSERT_NE(controller, nullptr) << s.engine.logger().history().back().message;
  SceneObject* hand = nullptr;
  std::vector<SceneObject*> stack{s.character};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (o->name() == "mixamorig:RightHand") hand = o;
    for (size_t i = 0; i < o->childCount(); ++i) stack.push_back(o->child(i));
  }
  ASSERT_NE(hand, nullptr);
  // Copied before the animator touches the pose; the distance at the end is measured from here.
  const vec3 rest = hand->transform().position();
  Animator* animator = s.character->getComponent<Animator>();
  // An animator that came with the file is reused, and one is added only when there is none.
  if (!animator) animator = s.character->addComponent<Animator>();
  animator->setController(controller);
  animator->play("wave", 0, 0.5f);
  // A step of zero length applies the pose at the time given to play() without moving on from it.
  animator->update(0.0f);
  EXPECT_GT(glm::distance(rest, hand->transform().position()), 0.1f)
      << "the wave clip moved nothing";
}

}  // namespace
