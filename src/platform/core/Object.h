#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace platform {

class Object;

// Shared between an object and every Ref to it; cleared when the object is destroyed, so a Ref
// reads as none instead of dangling.
struct ObjectHandle {
  Object* object = nullptr;
};

// Thrown when a Ref whose target is gone is dereferenced. Game dispatch catches it like any
// other failure and logs it.
class MissingReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Base of scene objects, components and assets: identity and liveness.
class Object {
 public:
  Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  uint64_t instanceId() const { return id_; }
  // True once destruction has actually happened (a deferred destroy only marks the object).
  bool isDestroyed() const { return handle_->object == nullptr; }
  // True from the moment destruction was requested.
  bool isDestroying() const { return destroying_; }
  virtual std::string displayName() const { return "Object"; }

  const std::shared_ptr<ObjectHandle>& handle() const { return handle_; }

 protected:
  void markDestroying() { destroying_ = true; }
  void releaseHandle() { handle_->object = nullptr; }

 private:
  friend class Engine;
  std::shared_ptr<ObjectHandle> handle_;
  uint64_t id_;
  bool destroying_ = false;
};

// A C++ type's name as written in the source ("platform::SceneObject"), for messages.
std::string readableTypeName(const std::type_info& type);

}  // namespace platform
