#pragma once
// The main camera, looked up at most once per frame: a scene-wide search per touch plane and per
// marker would cost more than the game logic of the whole frame.

namespace platform {
class Camera;
class Engine;
}  // namespace platform

namespace game {

class MainCamera {
 public:
  // The engine's main camera; the answer of this frame's first call while that camera stays
  // active and tagged.
  static platform::Camera* get(platform::Engine& engine);
};

}  // namespace game
