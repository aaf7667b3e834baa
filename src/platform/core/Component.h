#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Reflect.h"
#include "platform/core/Sequence.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class SceneObject;
class Transform;
class Engine;

// Declares the reflection boilerplate of a component class. Use inside the class body, then
// register once in a .cpp with MARIONETTE_REGISTER_COMPONENT(Class).
#define MARIONETTE_COMPONENT(Class, Base)                                  \
 public:                                                                   \
  using Super = Base;                                                      \
  static constexpr const char* TYPE_NAME = #Class;                         \
  const char* typeName() const override { return TYPE_NAME; }              \
  std::unique_ptr<::platform::Component> createSameType() const override { \
    if constexpr (std::is_abstract_v<Class>) {                             \
      return nullptr;                                                      \
    } else {                                                               \
      return std::make_unique<Class>();                                    \
    }                                                                      \
  }                                                                        \
                                                                           \
 private:

// Base of everything attachable to a scene object. Hooks run as their names say (see Engine.h
// for the frame order); every call into a hook is guarded.
class Component : public Object {
 public:
  using Super = Component;
  static constexpr const char* TYPE_NAME = "Component";
  virtual const char* typeName() const { return TYPE_NAME; }
  virtual std::unique_ptr<Component> createSameType() const { return nullptr; }
  std::string displayName() const override;

  SceneObject& sceneObject() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Engine components (transforms, renderers, cameras, animators, bodies...) count as active
  // whenever their object is; script components also need their enabled flag.
  virtual bool isScriptComponent() const { return true; }
  // Object active in hierarchy and, for script components, enabled.
  bool isActive() const;
  // Object active in hierarchy and enabled: hooks are running.
  bool isActiveAndEnabled() const;

  virtual void visitFields(FieldVisitor& v) { v("enabled", enabled_); }

  // Starts a sequence owned by this component; it runs at once up to its first wait. Refused
  // (logged as an error) when the object is not active.
  SequenceHandle startSequence(Sequence sequence);
  void stopAllSequences();

 protected:
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

 private:
  friend class Engine;
  friend class SceneObject;
  friend struct SequenceState;

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // onEnable ran and onDisable has not
  bool pendingStart_ = false;
  int64_t enabledFrame_ = 0;
  size_t liveSlot_ = 0;
  std::vector<std::shared_ptr<SequenceState>> sequences_;
};

}  // namespace platform
