#include "platform/core/Object.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<uint64_t> nextId{1};
}

Object::Object() : handle_(std::make_shared<ObjectHandle>()), id_(nextId++) {
  handle_->object = this;
}

Object::~Object() { handle_->object = nullptr; }

}  // namespace platform
