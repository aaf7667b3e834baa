#pragma once
// An ordered list of (receiver, handler) pairs. Adding appends; removing deletes the last pair
// equal to the given receiver and handler; announcing calls the list as it stood when the
// announcement began, so a handler may add or remove listeners for the next announcement.

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/core/Engine.h"

namespace game {

template <class... Args>
class ListenerList {
 public:
  using Handler = std::function<void(Args...)>;

  // A member-function handler; virtual handlers dispatch to the receiver's own override.
  template <class R, class B>
  void add(R* receiver, void (B::*fn)(Args...)) {
    static_assert(std::is_base_of_v<B, R>, "the handler must be a member of the receiver");
    append({keyOf(receiver, fn), [receiver, fn](Args... a) { (receiver->*fn)(a...); }});
  }
  template <class R, class B>
  void remove(R* receiver, void (B::*fn)(Args...)) {
    removeKey(keyOf(receiver, fn));
  }
  // A free-standing handler told apart by (receiver, tag).
  void add(const void* receiver, int tag, Handler handler) {
    append({tagKey(receiver, tag), std::move(handler)});
  }
  void remove(const void* receiver, int tag) { removeKey(tagKey(receiver, tag)); }

  size_t size() const { return entries_ ? entries_->size() : 0; }
  bool empty() const { return size() == 0; }

  // A failing handler is logged and the others still run.
  void announce(Args... args) const {
    if (!entries_) return;
    // The list is copied on write, so holding it here is the snapshot.
    const std::shared_ptr<const std::vector<Entry>> snapshot = entries_;
    for (const auto& e : *snapshot) {
      try {
        e.handler(args...);
      } catch (const std::exception& ex) {
        logFailure(ex.what());
      } catch (...) {
        logFailure("unknown failure");
      }
    }
  }

 private:
  struct Key {
    const void* receiver = nullptr;
    const std::type_info* type = nullptr;
    std::array<unsigned char, 16> bytes{};
    bool operator==(const Key& o) const {
      return receiver == o.receiver && *type == *o.type && bytes == o.bytes;
    }
  };
  struct Entry {
    Key key;
    Handler handler;
  };

  template <class R, class F>
  static Key keyOf(R* receiver, F fn) {
    static_assert(sizeof(F) <= 16, "member-function pointer larger than expected");
    Key k;
    k.receiver = static_cast<const void*>(receiver);
    k.type = &typeid(F);
    std::memcpy(k.bytes.data(), &fn, sizeof(F));
    return k;
  }
  static Key tagKey(const void* receiver, int tag) {
    Key k;
    k.receiver = receiver;
    k.type = &typeid(int);
    std::memcpy(k.bytes.data(), &tag, sizeof(int));
    return k;
  }
  void append(Entry e) {
    auto next = entries_ ? std::make_shared<std::vector<Entry>>(*entries_)
                         : std::make_shared<std::vector<Entry>>();
    next->push_back(std::move(e));
    entries_ = std::move(next);
  }
  void removeKey(const Key& k) {
    if (!entries_) return;
    for (size_t i = entries_->size(); i-- > 0;) {
      if ((*entries_)[i].key == k) {
        auto next = std::make_shared<std::vector<Entry>>(*entries_);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        entries_ = next->empty() ? nullptr : std::move(next);
        return;
      }
    }
  }
  static void logFailure(const char* what) {
    if (platform::Engine* e = platform::Engine::current()) e->logger().exception(what);
  }

  std::shared_ptr<const std::vector<Entry>> entries_;
};

}  // namespace game
