/*
 * Builds small scenes in an Engine and checks what the renderers and RenderSystem make of them,
 * from materials, bounds and generated meshes up to finished pixels. Draw order and counts are
 * tested on the null device, which needs no GL; colours, blur and the golden picture need an
 * offscreen window. Where the render system is added to the engine, engine.step() draws the frame
 * and has to come before the screen is read. Elsewhere renderCamera is called directly.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "RenderTestSupport.h"
#include "authoring/TestScene.h"
#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageCompare.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

namespace platform {
namespace {

// The cube is 2 units wide, so its half-size is 1 before scaling. The material may be null when
// only the geometry matters.
MeshRenderer* addCube(Engine& engine, std::shared_ptr<Material> m, const char* name = "Cube") {
  SceneObject* o = engine.createObject(name);
  o->addComponent<MeshFilter>()->sharedMesh = Mesh::cube(2.0f);
  auto* r = o->addComponent<MeshRenderer>();
  r->setSharedMaterial(std::move(m));
  return r;
}

TEST(Renderer, MaterialInstancesAreMadeOnceAndLeaveTheSharedOneAlone) {
  Engine engine({.consoleLog = false});
  auto shared = std::make_shared<Material>();
  shared->setColor("_Color2", {0, 1, 0, 1});
  MeshRenderer* a = addCube(engine, shared, "A");
  MeshRenderer* b = addCube(engine, shared, "B");
  // The first call makes a private copy for this renderer, and later calls must return that same
  // copy. Changing it therefore leaves B and the shared material as they were.
  Material* instance = a->material();
  ASSERT_NE(instance, shared.get());
  EXPECT_EQ(a->material(), instance);
  instance->setColor({1, 0, 0, 1});
  EXPECT_EQ(shared->color(), Color(1.0f));
  EXPECT_EQ(b->sharedMaterial(), shared);
  EXPECT_EQ(instance->getColor("_Color2"), Color(0, 1, 0, 1));  // named colours copied

  b->setSharedMaterials({shared, std::make_shared<Material>("Unlit/Transparent")});
  auto all = b->materials();
  ASSERT_EQ(all.size(), 2u);
  // The copy in the second slot keeps the queue that came with its shader name.
  EXPECT_EQ(all[1]->renderQueue(), RENDER_QUEUE_TRANSPARENT);
  EXPECT_NE(all[0], shared.get());
}

TEST(Renderer, WorldBoundsFollowTheTransform) {
  Engine engine({.consoleLog = false});
  MeshRenderer* r = addCube(engine, nullptr);
  r->transform().setPosition({1, 2, 3});
  r->transform().setLocalScale({2, 1, 1});
  // The half-sizes are (2, 1, 1) after scaling. A quarter turn about y swaps x and z, giving (1,
  // 1, 2).
  r->transform().setEulerAngles({0, 90, 0});
  Bounds b = r->bounds();
  EXPECT_NEAR(b.center.x, 1, 1e-4f);
  EXPECT_NEAR(b.center.z, 3, 1e-4f);
  EXPECT_NEAR(b.extents.x, 1, 1e-4f);  // the stretched x now lies along z
  EXPECT_NEAR(b.extents.y, 1, 1e-4f);
  EXPECT_NEAR(b.extents.z, 2, 1e-4f);
}

TEST(Material, ShaderNamesSetProgramQueueAndFallBack) {
  Material transparent("Legacy Shaders/Transparent/Diffuse");
  EXPECT_EQ(transparent.program(), ShaderProgram::Lit);
  EXPECT_TRUE(transparent.isTransparent());
  // Changing the shader also replaces the queue, so nothing of the transparent one is left.
  transparent.setShader("Legacy Shaders/Diffuse");
  EXPECT_FALSE(transparent.isTransparent());
  EXPECT_EQ(transparent.renderQueue(), RENDER_QUEUE_GEOMETRY);
  // The queue alone makes a material count as transparent here; the shader name is still the
  // opaque one.
  transparent.setRenderQueue(3000);
  EXPECT_TRUE(transparent.isTransparent());
  Material unknown("No Such Shader");
  EXPECT_EQ(unknown.shaderName(), "Standard");
  EXPECT_FALSE(Material::isKnownShader("No Such Shader"));
}

TEST(LineRenderer, GradientWidthAndTiling) {
  Engine engine({.consoleLog = false});
  SceneObject* camObject = engine.createObject("Cam");
  Camera* cam = camObject->addComponent<Camera>();
  camObject->transform().setPosition({0, 0, -10});
  LineRenderer* line = engine.createObject("Line")->addComponent<LineRenderer>();
  line->positions = {{0, 0, 0}, {4, 0, 0}};
  line->startWidth = line->endWidth = 0.5f;
  line->colorGradient = {{{1, 0, 0, 1}, 0.0f}, {{0, 0, 1, 1}, 1.0f}};
  // Halfway between the red and blue keys each channel is the average, so both red and blue are
  // 0.5.
  EXPECT_EQ(line->colorAt(0.5f), Color(0.5f, 0, 0.5f, 1));
  line->textureMode = LineTextureMode::Tile;
  Mesh* mesh = line->meshForDrawing(*cam);
  ASSERT_NE(mesh, nullptr);
  // Each point of the line gives two vertices, one on either side, so vertices 0 and 1 are the two
  // edges at the start and their distance is the width.
  ASSERT_EQ(mesh->positions.size(), 4u);
  EXPECT_NEAR(mesh->positions[1].y - mesh->positions[0].y, 0.5f, 1e-5f);  // faces the camera
  EXPECT_NEAR(mesh->uvs[2].x, 8.0f, 1e-5f);  // 4 units long, 0.5 wide: 8 tiles
  // A single point has no length to draw, which must give no mesh rather than an empty one.
  line->setPositionCount(1);
  EXPECT_EQ(line->meshForDrawing(*cam), nullptr);
}

TEST(ParticleEmitter, BurstsWhenEnabledAndDiesOut) {
  Engine engine({.consoleLog = false});
  SceneObject* o = engine.createObject("Confetti");
  // Switched off before the emitter is added, so that the burst waits until its count and lifetime
  // are set.
  o->setActive(false);
  auto* emitter = o->addComponent<ParticleEmitter>();
  emitter->burstCount = 12;
  emitter->lifetime = 0.5f;
  EXPECT_FALSE(emitter->isPlaying());
  o->setActive(true);
  EXPECT_EQ(emitter->particleCount(), 12);
  Camera* cam = engine.createObject("Cam")->addComponent<Camera>();
  Mesh* quads = emitter->meshForDrawing(*cam);
  ASSERT_NE(quads, nullptr);
  // Each particle is a quad of four vertices: 12 * 4 = 48.
  EXPECT_EQ(quads->positions.size(), 48u);
  // The steps must outlast the 0.5 s lifetime, so 40 of them are enough only if a step is at least
  // 0.0125 s.
  for (int i = 0; i < 40; ++i) engine.step();
  EXPECT_FALSE(emitter->isPlaying());
  // Enabling again must start a new burst, even though the first one has died out.
  o->setActive(false);
  o->setActive(true);
  EXPECT_EQ(emitter->particleCount(), 12);
}

TEST(RenderSystem, HeadlessFramesDrawThroughTheNullDeviceOnly) {
  // Video must be off beforehand, or the same check at the end would blame this test for another
  // one's state.
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  Engine engine({.consoleLog = false});
  NullRenderDevice device({108, 192});
  RenderSystem render(engine, device);
  engine.addSystem(&render);
  SceneObject* scene = buildLitTestScene(engine);
  engine.step();
  EXPECT_EQ(render.lastDrawnRenderers(), 5u);
  uint64_t draws = device.stats().drawCalls;
  // A lower limit, since one renderer may need more than one draw call.
  EXPECT_GE(draws, 5u);

  // A layer outside the camera's culling mask is not drawn.
  scene->find("Cube")->setLayer(3);
  // Clears bit 3 and leaves all other layers visible, so only the cube moved to layer 3 drops out
  // and five renderers become four.
  Camera::main(engine)->cullingMask = ~(1 << 3);
  device.resetStats();
  engine.step();
  EXPECT_EQ(render.lastDrawnRenderers(), 4u);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
}

TEST(RenderGolden, SkinnedMeshesDrawWithTheirMaterialColour) {
  MARIONETTE_REQUIRE_GL(window, 32, 32);
  Engine engine({.consoleLog = false});
  RenderSystem render(engine, window->device());
  engine.addSystem(&render);
  render.settings.ambientLight = Color(1.0f);  // unlit-looking, so the colour reads back exactly
  SceneObject* camObject = engine.createObject("Cam");
  camObject->setTag("MainCamera");
  camObject->addComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
  auto asset = std::make_shared<MeshAsset>();
  // The quad stands 3 units in front of the camera, which stays at the origin, and faces back
  // towards it along -z.
  asset->mesh.positions = {{-5, -5, 3}, {-5, 5, 3}, {5, 5, 3}, {5, -5, 3}};
  asset->mesh.normals.assign(4, vec3(0, 0, -1));
  asset->mesh.indices = {0, 1, 2, 0, 2, 3};
  asset->mesh.submeshes = {{0, 6, 0}};
  asset->materials.resize(1);
  asset->materials[0].baseColor = {0, 1, 0, 1};
  auto* skinned = engine.createObject("Body")->addComponent<SkinnedMeshRenderer>();
  skinned->setSharedMesh(asset);
  engine.step();
  EXPECT_EQ(render.lastDrawnRenderers(), 1u);
  ImageData shot = render.readScreen(4);
  // Compared without tolerance because channels of 0 and 1 are stored exactly in 8 bits.
  EXPECT_EQ(shot.pixel(16, 16), Color(0, 1, 0, 1));
}

TEST(RenderSystem, OpaqueFirstThenQueuesThenTransparentBackToFront) {
  Engine engine({.consoleLog = false});
  NullRenderDevice device({100, 100});
  RenderSystem render(engine, device);
  SceneObject* camObject = engine.createObject("Cam");
  Camera* cam = camObject->addComponent<Camera>();
  auto at = [&](const char* name, float z, std::shared_ptr<Material> m) {
    MeshRenderer* r = addCube(engine, std::move(m), name);
    r->transform().setPosition({0, 0, z});
    return r;
  };
  // Each pane gets its own alpha, which later tells the recorded calls apart.
  auto glass = [](float alpha) {
    auto m = std::make_shared<Material>("Unlit/Transparent");
    m->setColor({1, 1, 1, alpha});
    return m;
  };
  // Near is created before far, so drawing in order of creation would fail the test.
  at("NearGlass", 5, glass(0.1f));
  at("FarGlass", 20, glass(0.2f));
  auto mask = glass(0.3f);
  // The mask is also the nearest object, so sorting by distance alone would draw it last; only its
  // queue can put it ahead of the glass.
  mask->setRenderQueue(2600);  // a mask drawn after opaque, before ordinary transparency
  at("Mask", 1, mask);
  at("Solid", 10, std::make_shared<Material>());
  // Recording has to be on before the camera renders, as the checks read the list of calls.
  device.setRecording(true);
  render.renderCamera(*cam);
  const auto& calls = device.recordedCalls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].blend, BlendMode::Opaque);
  EXPECT_FLOAT_EQ(calls[1].color.w, 0.3f);  // queue 2600
  EXPECT_FLOAT_EQ(calls[2].color.w, 0.2f);  // far glass before near glass
  EXPECT_FLOAT_EQ(calls[3].color.w, 0.1f);
  // Glass must not write depth, or it could hide things drawn after it.
  EXPECT_FALSE(calls[3].depthWrite);
  // A renderer switched off is not drawn.
  engine.createObject("Hidden");
  at("Off", 3, std::make_shared<Material>())->setEnabled(false);
  device.setRecording(true);
  render.renderCamera(*cam);
  // Four calls again, not eight: the recording starts afresh and the disabled cube adds nothing.
  EXPECT_EQ(device.recordedCalls().size(), 4u);
}

TEST(RenderSystem, ScreenshotsEveryNFrames) {
  Engine engine({.consoleLog = false});
  NullRenderDevice device({16, 16});
  RenderSystem render(engine, device);
  engine.addSystem(&render);
  std::string dir = test::outputDir() + "/every";
  // Pictures left by an earlier run would be counted below.
  std::filesystem::remove_all(dir);
  render.setScreenshotEvery(2, dir, "jpg");
  for (int i = 0; i < 5; ++i) engine.step();
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) files += e.path().extension() == ".jpg";
  // Five steps hold two full pairs, and the odd fifth step must not add a picture.
  EXPECT_EQ(files, 2);
}

TEST(RenderGolden, LitSceneMatchesOffscreen) {
  MARIONETTE_REQUIRE_GL(window, 180, 320);
  Engine engine({.consoleLog = false});
  RenderSystem render(engine, window->device());
  engine.addSystem(&render);
  buildLitTestScene(engine);
  // One step draws the frame that readScreen then returns.
  engine.step();
  ImageData shot = render.readScreen(4);
  auto r =
      compareWithGolden(shot, test::goldenDir() + "/lit_scene.png", test::outputDir(), "lit_scene");
  EXPECT_TRUE(r.matches) << r.message;

  // Changing a single pixel of a matching frame must fail the same comparison.
  auto golden = loadImage(test::goldenDir() + "/lit_scene.png", 4);
  ASSERT_TRUE(golden);
  ImageData touched = shot;
  uint8_t* p = touched.at(90, 160);
  // The byte may wrap, but adding 128 modulo 256 changes it by exactly 128 either way, well beyond
  // a rounding difference.
  p[0] = uint8_t(p[0] + 128);
  auto caught = compareImages(*golden, touched);
  EXPECT_FALSE(caught.matches);
  // Exactly one bad pixel also shows that the rest of the frame agrees with the golden picture.
  EXPECT_EQ(caught.badPixels, 1);
}

TEST(RenderGolden, CameraRendersIntoItsTargetTexture) {
  MARIONETTE_REQUIRE_GL(window, 64, 64);
  Engine engine({.consoleLog = false});
  RenderSystem render(engine, window->device());
  SceneObject* camObject = engine.createObject("Cam");
  Camera* cam = camObject->addComponent<Camera>();
  cam->backgroundColor = {0, 0, 0, 0};  // transparent black, as reward scenes use
  // The target is half the window's size, so its centre is (16, 16), not (32, 32).
  cam->targetTexture = std::make_shared<RenderTexture>(32, 32);
  auto unlit = std::make_shared<Material>("Unlit/Color");
  unlit->setColor({0, 1, 0, 1});
  MeshRenderer* cube = addCube(engine, unlit);
  cube->transform().setPosition({0, 0, 5});
  render.renderCamera(*cam);
  render.readScreen();  // reading the screen in between must not disturb the target
  ImageData pixels = render.readTarget(*cam->targetTexture);
  EXPECT_EQ(pixels.pixel(16, 16), Color(0, 1, 0, 1));
  // The cube does not reach the corner, which keeps the background, including its alpha of 0.
  EXPECT_EQ(pixels.pixel(0, 0), Color(0, 0, 0, 0));
}

}  // namespace
}  // namespace platform

#include "platform/render/CameraBlur.h"
#include "platform/render/ShapeRenderer.h"

namespace platform {
namespace {

// A camera with a blur softens a sharp black-white edge into greys on both sides, as far as the
// amount says, and leaves the far parts of each side as they were.
TEST(RenderGolden, CameraBlurSoftensAnEdgeByItsAmount) {
  MARIONETTE_REQUIRE_GL(window, 64, 64);
  Engine engine({.consoleLog = false});
  RenderSystem render(engine, window->device());
  engine.addSystem(&render);
  render.settings.ambientLight = Color(1.0f);
  SceneObject* camObject = engine.createObject("Cam");
  camObject->setTag("MainCamera");
  camObject->addComponent<Camera>()->backgroundColor = {1, 1, 1, 1};
  SceneObject* dark = engine.createObject("Dark");
  // Centred at -5 and 10 wide, the shape ends at x = 0. On a 64-pixel screen that edge falls
  // between columns 31 and 32.
  dark->transform().setPosition(vec3(-5.0f, 0.0f, 5.0f));  // its right face on the middle line
  dark->transform().setLocalScale(vec3(10.0f, 20.0f, 1.0f));
  dark->addComponent<ShapeRenderer>()->color = Color(0, 0, 0, 1);
  // Steps the engine and samples six columns of the middle row, so every call shows the blur
  // settings of that moment. Entries 0 and 5 are far from the edge; entries 1 to 4 are columns 29,
  // 31, 33 and 35, close to it.
  auto row = [&] {
    engine.step();
    ImageData shot = render.readScreen(4);
    std::vector<float> r;
    for (int x : {4, 29, 31, 33, 35, 60}) r.push_back(shot.pixel(x, 32).x);
    return r;
  };
  const std::vector<float> sharp = row();
  EXPECT_LT(sharp[2], 0.05f);
  EXPECT_GT(sharp[3], 0.95f);

  auto* blur = camObject->addComponent<CameraBlur>();
  blur->blurAmount = 1.0f;
  const std::vector<float> soft = row();
  EXPECT_LT(soft[0], 0.05f);
  EXPECT_GT(soft[5], 0.95f);
  // Columns 29, 31 and 33 must be clearly grey. Column 35 lies further out and only has to fall
  // just short of white.
  for (int i : {1, 2, 3}) {
    EXPECT_GT(soft[size_t(i)], 0.08f) << i;
    EXPECT_LT(soft[size_t(i)], 0.92f) << i;
  }
  EXPECT_LT(soft[4], 0.99f);
  EXPECT_LT(soft[1], soft[2]);
  EXPECT_LT(soft[3], soft[4]) << "grey rising across the edge";

  blur->blurAmount = 0.5f;
  const std::vector<float> half = row();
  // At half the amount the pixels beside the edge should lie midway between sharp and fully
  // blurred: 0 and 0.4 would give 0.2, within 0.06.
  EXPECT_NEAR(half[2], (sharp[2] + soft[2]) * 0.5f, 0.06f);
  EXPECT_NEAR(half[3], (sharp[3] + soft[3]) * 0.5f, 0.06f);

  blur->setEnabled(false);
  // A disabled blur must give back exactly the first row, with no tolerance.
  EXPECT_EQ(row(), sharp);
}

}  // namespace
}  // namespace platform
