#pragma once
// One flag per axis.

#include "platform/core/Reflect.h"

namespace game {

struct FlagsVector3 {
  bool x = false;
  bool y = false;
  bool z = false;

  void visitFields(platform::FieldVisitor& v) {
    v("x", x);
    v("y", y);
    v("z", z);
  }
};

}  // namespace game
