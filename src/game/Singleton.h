#pragma once
// The one-of-a-kind game components (GameManager, FeatureFlags, the managers) reach each other
// through `T::Instance`. The pointer is only as good as the engine the component lives in: it is
// cleared when the component is destroyed and when its engine goes away, since an engine's
// teardown frees its objects without running their onDestroy().

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace game {

template <class T>
class Singleton {
 public:
  static inline T* Instance = nullptr;

  // Makes `self` the instance (awake() does this; tests may for a component left inactive).
  static void claim(T* self) {
    Instance = self;
    self->engine().atTeardown(&Instance, [self] {
      if (Instance == self) Instance = nullptr;
    });
  }
  static void release(const T* self) {
    if (Instance == self) Instance = nullptr;
  }

 protected:
  Singleton() = default;
  ~Singleton() = default;
};

}  // namespace game
