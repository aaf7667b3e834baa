/*
 * Builds a small fixed scene for exercising the renderer: a camera, one directional light, a
 * floor, an opaque cube, a textured sphere, a half-transparent pane and a two-colour line. Every
 * object hangs under the one root that is returned, so the caller can reach the whole scene
 * through it. The solid shapes share one helper that pairs a mesh with a material, and the
 * sphere's texture is generated in memory, so no image file is read here.
 */
#include "authoring/TestScene.h"

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Renderer.h"

namespace platform {

namespace {

std::shared_ptr<Texture> checkerTexture() {
  ImageData image(8, 8, 4);
  // The parity of x + y picks the colour: texel (0, 0) is blue-tinted, (1, 0) white and (1, 1)
  // tinted again.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      image.setPixel(x, y, (x + y) % 2 ? Color(1, 1, 1, 1) : Color(0.55f, 0.6f, 0.9f, 1));
  auto t = std::make_shared<Texture>(std::move(image));
  // Nearest sampling keeps the edges of the 8x8 texels hard when the sphere magnifies them.
  t->filter = TextureFilter::Nearest;
  t->name = "checker";
  return t;
}

SceneObject* meshObject(Engine& engine, SceneObject* parent, const char* name,
                        std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
  SceneObject* o = engine.createObject(name, parent);
  o->addComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  o->addComponent<MeshRenderer>()->setSharedMaterial(std::move(material));
  return o;
}

}  // namespace

SceneObject* buildLitTestScene(Engine& engine) {
  SceneObject* root = engine.createObject("TestScene");

  SceneObject* cameraObject = engine.createObject("Main Camera", root);
  cameraObject->setTag("MainCamera");
  Camera* camera = cameraObject->addComponent<Camera>();
  camera->backgroundColor = {0.93f, 0.78f, 0.62f, 1.0f};
  camera->fieldOfView = 50.0f;
  cameraObject->transform().setPosition({0.0f, 3.0f, -7.0f});
  // Aim only after placing the camera, since the direction depends on its position: 2.4 down over
  // 7 forward, about 19 degrees.
  cameraObject->transform().lookAt({0.0f, 0.6f, 0.0f});

  SceneObject* lightObject = engine.createObject("Directional Light", root);
  Light* light = lightObject->addComponent<Light>();
  light->color = {1.0f, 0.95f, 0.85f, 1.0f};
  light->intensity = 0.9f;
  lightObject->transform().setEulerAngles({50.0f, -30.0f, 0.0f});

  auto floor = std::make_shared<Material>("Standard");
  floor->setColor({0.45f, 0.7f, 0.5f, 1.0f});
  meshObject(engine, root, "Floor", Mesh::plane(8.0f), floor);

  auto red = std::make_shared<Material>("Standard");
  red->setColor({0.9f, 0.25f, 0.2f, 1.0f});
  SceneObject* cube = meshObject(engine, root, "Cube", Mesh::cube(1.2f), red);
  // Half of the 1.2 size, so the cube rests on the floor at y = 0.
  cube->transform().setPosition({-1.3f, 0.6f, 0.5f});
  cube->transform().setEulerAngles({0.0f, 30.0f, 0.0f});

  auto checker = std::make_shared<Material>("Standard");
  checker->mainTexture = checkerTexture();
  checker->mainTextureScale = {2.0f, 1.0f};
  SceneObject* sphere = meshObject(engine, root, "Sphere", Mesh::sphere(0.7f), checker);
  sphere->transform().setPosition({1.2f, 0.7f, 0.2f});

  auto glass = std::make_shared<Material>("Legacy Shaders/Transparent/Diffuse");
  glass->setColor({0.3f, 0.5f, 1.0f, 0.5f});
  SceneObject* pane = meshObject(engine, root, "Pane", Mesh::quad(1.0f, 1.6f), glass);
  // Nearer the camera than the cube and sphere, so they can show through its 0.5 alpha.
  pane->transform().setPosition({0.0f, 0.8f, -1.5f});

  SceneObject* lineObject = engine.createObject("Line", root);
  LineRenderer* line = lineObject->addComponent<LineRenderer>();
  line->setSharedMaterial(std::make_shared<Material>("Unlit/Color"));
  // Raised 0.05 so the line doesn't fight the floor for depth.
  line->positions = {{-2.5f, 0.05f, -1.0f}, {0.0f, 0.05f, -2.0f}, {2.5f, 0.05f, -1.0f}};
  line->startWidth = line->endWidth = 0.15f;
  line->startColor = {1.0f, 1.0f, 0.0f, 1.0f};
  line->endColor = {0.6f, 0.0f, 1.0f, 1.0f};
  return root;
}

}  // namespace platform
