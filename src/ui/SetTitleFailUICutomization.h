#pragma once
// Gives the failure screen the level's own title.

#include <string>

#include "ui/FailUICustomization.h"

namespace game {

class SetTitleFailUICutomization : public FailUICustomization {
  MARIONETTE_COMPONENT(SetTitleFailUICutomization, FailUICustomization)
 public:
  std::string title;
  void customize(BlendShapeGameOverUI* screen) override;
  void visitFields(platform::FieldVisitor& v) override {
    FailUICustomization::visitFields(v);
    v("title", title);
  }
};

}  // namespace game
