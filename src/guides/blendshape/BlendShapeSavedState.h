#pragma once
// Named blend-shape weights of one skinned mesh, applied at once or over a duration. Levels use
// them to start from a non-neutral face or to snap a face into an expression mid-story; the
// saver captures them from a character at authoring time and restores them at level start.

#include <string>
#include <vector>

#include "game/Generator.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace platform {
class SkinnedMeshRenderer;
}

namespace game {

class BlendShapeModel;

class BlendShapeSavedState : public platform::Component {
  MARIONETTE_COMPONENT(BlendShapeSavedState, platform::Component)
 public:
  platform::Ref<platform::SkinnedMeshRenderer> renderer;
  std::vector<std::string> names;
  std::vector<float> values;
  float duration = 0.0f;
  bool restoreOnEnable = false;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<BlendShapeSavedState>& b);

  void restore();
  void restoreWithDuration(float seconds);
  void restoreImmediately();

 protected:
  void onEnable() override;

 private:
  // Index of each name on the mesh, -1 (logged once per restore) where the mesh lacks it.
  std::vector<int> resolve();
};

// Captures the current weights of every skinned mesh of a character into saved-state children
// (authoring), and at level start puts them back after the guide lines took their targets, then
// re-seats the control points and measures the goals from there.
class BlendShapeSaver : public Generator {
  MARIONETTE_COMPONENT(BlendShapeSaver, Generator)
 public:
  static constexpr int SEARCH_DEPTH = 10;
  platform::Ref<BlendShapeModel> model;

  void visitFields(platform::FieldVisitor& v) override;
  void generate() override;
  void clearGenerated() override;
  void restoreAll();

 protected:
  void start() override;

 private:
  platform::Sequence doRestore();
};

}  // namespace game
