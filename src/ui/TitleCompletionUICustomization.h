#pragma once
// Gives the completion screen the level's own title.

#include <string>

#include "ui/CompletionUICustomization.h"

namespace game {

class TitleCompletionUICustomization : public CompletionUICustomization {
  MARIONETTE_COMPONENT(TitleCompletionUICustomization, CompletionUICustomization)
 public:
  std::string title;
  void customize(BlendShapeCompleteUI* screen) override;
  void visitFields(platform::FieldVisitor& v) override {
    CompletionUICustomization::visitFields(v);
    v("title", title);
  }
};

}  // namespace game
