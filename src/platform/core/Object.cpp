/*
 * Gives each object a unique id and a shared handle, which the destructor clears so that surviving
 * holders see the object is gone.
 */
#include "platform/core/Object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>

namespace platform {

namespace {
std::atomic<uint64_t> nextId{1};
}

Object::Object() : handle_(std::make_shared<ObjectHandle>()), id_(nextId++) {
  handle_->object = this;
}

Object::~Object() { handle_->object = nullptr; }

std::string readableTypeName(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : type.name();
  // __cxa_demangle allocates with malloc; freeing null is harmless.
  std::free(name);
  return out;
}

}  // namespace platform
