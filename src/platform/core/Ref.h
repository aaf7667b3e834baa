#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "platform/core/Object.h"

namespace platform {

// A reference to an object or component that reads as none once its target is destroyed.
// Dereferencing a none reference throws MissingReferenceError.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { reset(target); }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) { reset(other.get()); }

  void reset(T* target = nullptr) {
    if (target) {
      handle_ = static_cast<const Object*>(target)->handle();
      ptr_ = target;
    } else {
      handle_.reset();
      ptr_ = nullptr;
    }
  }

  T* get() const { return alive() ? ptr_ : nullptr; }
  explicit operator bool() const { return alive(); }
  T* operator->() const { return checked(); }
  T& operator*() const { return *checked(); }
  // True when the reference was set at some point (even if the target is gone now).
  bool wasAssigned() const { return handle_ != nullptr; }

  template <class U>
  bool operator==(const Ref<U>& other) const {
    return get() == other.get();
  }
  bool operator==(const T* other) const { return get() == other; }
  bool operator==(std::nullptr_t) const { return !alive(); }

 private:
  bool alive() const { return handle_ && handle_->object != nullptr; }
  T* checked() const {
    if (!alive()) {
      throw MissingReferenceError(
          wasAssigned() ? "The object of type " + std::string(typeName()) +
                              " has been destroyed but you are still trying to "
                              "access it."
                        : "The reference of type " + std::string(typeName()) + " is not assigned.");
    }
    return ptr_;
  }
  // The registered name of a component type; the readable C++ name of other types.
  static std::string typeName() {
    if constexpr (requires { T::TYPE_NAME; }) {
      return T::TYPE_NAME;
    } else {
      return readableTypeName(typeid(T));
    }
  }

  std::shared_ptr<ObjectHandle> handle_;
  T* ptr_ = nullptr;
};

}  // namespace platform
