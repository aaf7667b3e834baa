#pragma once
// What the level authoring tools share: the level's camera and light, bone poses saved and put
// back around a trial, finding an object by name, and writing the finished tree as a level
// template.

#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "camera/CameraMultiTarget.h"
#include "input/InputManager.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "story/BlendShapeLevel.h"

namespace leveltool {

using Poses = std::vector<std::tuple<platform::Transform*, platform::vec3, platform::quat>>;

inline void collectPoses(platform::SceneObject& o, Poses& out) {
  out.emplace_back(&o.transform(), o.transform().localPosition(), o.transform().localRotation());
  for (size_t i = 0; i < o.childCount(); ++i) collectPoses(*o.child(i), out);
}

inline void restorePoses(const Poses& poses) {
  for (auto& [t, p, r] : poses) t->setLocalPositionAndRotation(p, r);
}

// The first object of that name in the tree under `root` (itself included).
inline platform::SceneObject* findNamed(platform::SceneObject& root, const std::string& name) {
  std::vector<platform::SceneObject*> open{&root};
  while (!open.empty()) {
    platform::SceneObject* o = open.back();
    open.pop_back();
    if (o->name() == name) return o;
    for (size_t i = 0; i < o->childCount(); ++i) open.push_back(o->child(i));
  }
  return nullptr;
}

// A camera of the level's own, framing its targets, and a light.
inline game::CameraMultiTarget* addCameraAndLight(platform::Engine& engine,
                                                  platform::SceneObject* root,
                                                  platform::Color background) {
  using namespace platform;
  SceneObject* cam = engine.createObject("Main Camera", root);
  cam->setTag("MainCamera");
  cam->transform().setLocalPosition(vec3(0.0f, 1.2f, -4.5f));
  auto* camera = cam->addComponent<Camera>();
  camera->fieldOfView = 40.0f;
  camera->backgroundColor = background;
  auto* framing = cam->addComponent<game::CameraMultiTarget>();
  framing->Pitch = 6.0f;
  framing->PaddingUp = framing->PaddingDown = 0.5f;
  framing->PaddingLeft = framing->PaddingRight = 0.6f;
  framing->_camera.reset(camera);
  SceneObject* light = engine.createObject("Light", root);
  light->transform().setLocalEulerAngles(vec3(40.0f, -30.0f, 0.0f));
  light->addComponent<Light>();
  return framing;
}

// The level's own components come last, on an inactive root: their creation steps would
// otherwise run now. Saved from that inactive root, the template itself is active. `addLevel`
// puts a story level of another kind on the root (default: a plain story level).
inline bool saveLevel(
    platform::Engine& engine, platform::AssetDatabase& db, platform::SceneObject* root,
    const std::string& title, const std::string& file,
    const std::function<game::BlendShapeLevel*(platform::SceneObject*)>& addLevel = {}) {
  root->setActive(false);
  game::BlendShapeLevel* level =
      addLevel ? addLevel(root) : root->addComponent<game::BlendShapeLevel>();
  level->title = title;
  root->addComponent<game::InputManager>();
  const std::string path = "templates/levels/" + file;
  if (!db.saveTemplate(*root, path)) return false;
  std::ifstream in(db.fullPath(path));
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(in);
  in.close();
  j["root"].erase("active");
  std::ofstream(db.fullPath(path)) << j.dump(1) << "\n";
  engine.destroyImmediately(root);
  std::printf("wrote %s\n", path.c_str());
  return true;
}

}  // namespace leveltool
