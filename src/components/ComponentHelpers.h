#pragma once
// Small helpers shared by the level scripting components.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/tween/TweenManager.h"

// Lists of flags are stored as JSON lists of bools; std::vector<bool> has no addressable
// elements, so the generic list traits cannot serve it.
template <>
struct platform::FieldTraits<std::vector<bool>> : platform::DefaultCopy<std::vector<bool>> {
  static void read(void* v, const platform::JsonIn& j, platform::ReadContext& ctx) {
    if (!j.is_array()) ctx.fail("expected a list, found " + platform::jsonKindName(j));
    auto& out = *static_cast<std::vector<bool>*>(v);
    out.assign(j.size(), false);
    for (size_t i = 0; i < j.size(); ++i) {
      bool b = false;
      ctx.pushPath("[" + std::to_string(i) + "]");
      FieldTraits<bool>::read(&b, j[i], ctx);
      ctx.popPath();
      out[i] = b;
    }
  }
  static platform::Json write(const void* v, platform::WriteContext&) {
    platform::Json a = platform::Json::array();
    for (bool b : *static_cast<const std::vector<bool>*>(v)) a.push_back(b);
    return a;
  }
};

namespace game::scripting {

// A tween of one value of `owner`, read and written through a reference so that nothing is
// touched once the owner is gone (the tween also dies with it).
template <class T, class Owner, class Get, class Set>
platform::Tween tweenOf(platform::TweenManager& tweens, Owner& owner, Get get, Set set,
                        std::type_identity_t<T> end, float duration) {
  platform::Ref<Owner> ref(&owner);
  platform::Tween t = tweens.to<T>([ref, get]() -> T { return ref ? get(*ref.get()) : T{}; },
                                   [ref, set](const T& v) {
                                     if (Owner* o = ref.get()) set(*o, v);
                                   },
                                   end, duration);
  t.setTarget(&owner);
  return t;
}

inline platform::TweenManager* tweensOf(const platform::Component& c) {
  return c.engine().service<platform::TweenManager>();
}

// Sets the enabled flag of the main component and every additional one; with skipMissing a
// reference that is not set (or whose target is gone) is passed over, otherwise it throws as a
// template error and stops the operation.
inline void setEnabledAll(const platform::Ref<platform::Component>& main,
                          const std::vector<platform::Ref<platform::Component>>& additional,
                          bool enabled, bool skipMissing) {
  auto apply = [&](const platform::Ref<platform::Component>& r) {
    if (skipMissing && !r) return;
    r->setEnabled(enabled);
  };
  apply(main);
  for (const auto& r : additional) apply(r);
}

}  // namespace game::scripting
