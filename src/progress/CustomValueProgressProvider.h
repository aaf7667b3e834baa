#pragma once
// A value that event lists move: the template sets the start, addProgress moves it within 0..1.

#include "progress/ProgressProvider.h"

namespace game {

class CustomValueProgressProvider : public ProgressProvider {
  MARIONETTE_COMPONENT(CustomValueProgressProvider, ProgressProvider)
 public:
  float progress = 0.0f;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<CustomValueProgressProvider>& b);
  float getProgress() override { return progress; }
  void addProgress(float delta);
};

}  // namespace game
