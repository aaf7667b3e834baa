#pragma once

#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <type_traits>

#include "platform/tween/TweenCore.h"

namespace platform {

// How each value kind is interpolated and offset. Ints round every intermediate value.
template <class T>
struct TweenTraits {
  static T interpolate(const T& a, const T& b, float e) { return a + (b - a) * e; }
  static T offset(const T& start, const T& end, int loopsDone) {
    return (end - start) * static_cast<float>(loopsDone);
  }
  static T add(const T& a, const T& b) { return a + b; }
};

template <>
struct TweenTraits<int> {
  static int interpolate(int a, int b, float e) {
    return static_cast<int>(std::lround(static_cast<double>(a) + static_cast<double>(b - a) * e));
  }
  static int offset(int start, int end, int loopsDone) { return (end - start) * loopsDone; }
  static int add(int a, int b) { return a + b; }
};

// Rotations take the short way; relative means "turned further by"; incremental loops keep
// turning by the same amount.
template <>
struct TweenTraits<glm::quat> {
  static glm::quat interpolate(const glm::quat& a, const glm::quat& b, float e) {
    glm::quat to = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(glm::slerp(a, to, e));
  }
  static glm::quat offset(const glm::quat& start, const glm::quat& end, int loopsDone) {
    const glm::quat step = end * glm::inverse(start);
    glm::quat r(1.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < loopsDone && i < 1000; ++i) r = step * r;
    return r;
  }
  static glm::quat add(const glm::quat& value, const glm::quat& offset) {
    return glm::normalize(offset * value);
  }
};

// A tween of one value through a getter and a setter.
template <class T>
class Tweener final : public TweenCore {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;

  Tweener(Getter get, Setter set, T endValue, float duration)
      : get_(std::move(get)),
        set_(std::move(set)),
        endValue_(endValue),
        duration_(std::isfinite(duration) && duration > 0.0f ? duration : 0.0f) {}

  float loopDuration() const override { return duration_; }

  // The given end value becomes the start and the current value the end; the start is written
  // at once so the target does not show its end value first.
  void makeFrom(bool fromRelative) override {
    T current{};
    if (!read(current)) return;
    if constexpr (std::is_same_v<T, glm::quat>) {
      start_ = fromRelative ? glm::normalize(endValue_ * current) : endValue_;
    } else {
      start_ = fromRelative ? TweenTraits<T>::add(current, endValue_) : endValue_;
    }
    end_ = current;
    captured_ = true;
    write(start_);
  }

  const T& startValue() const { return start_; }
  const T& endValue() const { return end_; }

 protected:
  void startup() override {
    if (captured_) return;
    T current{};
    if (!read(current)) return;
    start_ = current;
    if constexpr (std::is_same_v<T, glm::quat>) {
      end_ = relative ? glm::normalize(endValue_ * current) : endValue_;
    } else {
      end_ = relative ? TweenTraits<T>::add(current, endValue_) : endValue_;
    }
    captured_ = true;
  }

  void apply(float local, int loopIndex) override {
    int increments = 0;
    const float e = easedFraction(local, loopIndex, increments);
    T v = TweenTraits<T>::interpolate(start_, end_, e);
    if (increments != 0)
      v = TweenTraits<T>::add(v, TweenTraits<T>::offset(start_, end_, increments));
    write(v);
  }

 private:
  bool read(T& out) {
    return callAccessor([&] { out = get_(); });
  }
  void write(const T& v) {
    callAccessor([&] { set_(v); });
  }

  Getter get_;
  Setter set_;
  T endValue_;
  T start_{};
  T end_{};
  float duration_;
  bool captured_ = false;
};

}  // namespace platform
