#pragma once
// Base of components that offer an authoring action (generate and clear), run by
// `marionette author generate|clear`.

#include "platform/core/Engine.h"

namespace game {

class Generator : public platform::Component {
  MARIONETTE_COMPONENT(Generator, platform::Component)
 public:
  bool clearOnGenerate = false;

  virtual void generate() {}
  virtual void clearGenerated() {}

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("clearOnGenerate", clearOnGenerate);
  }
  static void registerOperations(platform::OperationBuilder<Generator>& b) {
    b.add("generate", &Generator::generate);
    b.add("clearGenerated", &Generator::clearGenerated);
  }
};

}  // namespace game
