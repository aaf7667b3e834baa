#pragma once

namespace platform {

class Engine;
class SceneObject;

// A small lit scene (floor, cube, textured sphere, line, directional light, main camera) for the
// window smoke test, the golden images and the frame benchmark. Returns its root.
SceneObject* buildLitTestScene(Engine& engine);

}  // namespace platform
