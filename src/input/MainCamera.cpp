/*
 * Answers main-camera lookups from a per-thread cache keyed by engine and frame number, and
 * searches again when the key or the cached camera no longer fits.
 */
#include "input/MainCamera.h"

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"

using namespace platform;

namespace game {

namespace {
struct Cache {
  const Engine* engine = nullptr;
  int64_t frame = -1;
  Ref<Camera> camera;
  bool found = false;
};
thread_local Cache cache;
}  // namespace

Camera* MainCamera::get(Engine& engine) {
  const int64_t frame = engine.time().frameCount;
  if (cache.engine == &engine && cache.frame == frame && cache.found) {
    Camera* c = cache.camera.get();
    if (c && c->isActiveAndEnabled() && c->sceneObject().tag() == "MainCamera") return c;
  }
  Camera* c = Camera::main(engine);
  cache.engine = &engine;
  cache.frame = frame;
  cache.camera.reset(c);
  // A failed search leaves found false, so the next call searches again even within the same
  // frame.
  cache.found = c != nullptr;
  return c;
}

}  // namespace game
