#pragma once
// What a blend-shape story level asks of the gameplay screen showing it. The screen lives in a
// module above the story; it implements this and the level finds it among the scene's components.

namespace game {

class BlendShapeLevel;

class BlendShapeHud {
 public:
  // The level's current stage changed: show markers for its guide points.
  virtual void updateGuidePoints(BlendShapeLevel* level) = 0;
  virtual void hideContinueButton() = 0;

 protected:
  ~BlendShapeHud() = default;
};

}  // namespace game
