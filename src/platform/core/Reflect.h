#pragma once
// Field reflection: each class lists its fields once, by name, in declaration order, in a
// visitFields(FieldVisitor&) member. The same list drives loading from JSON, writing back,
// cloning and the remapping of references inside a cloned tree.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/JsonIn.h"
#include "platform/core/JsonOut.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace platform {

// Written files are built as JsonOut trees; read files come in as JsonIn documents.
using Json = JsonOut;

// A loaded file asset (material, texture, clip, data asset...), shared by every user.
class Asset : public Object {
 public:
  std::string assetPath;
  std::string displayName() const override { return assetPath; }
};

// Loading state handed to field readers: the JSON path for error messages, deferred reference
// resolution and asset loading. Implemented by the asset layer.
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  // Throws a load error naming the file and the current JSON path.
  [[noreturn]] virtual void fail(const std::string& message) = 0;
  virtual void pushPath(const std::string& segment) = 0;
  virtual void popPath() = 0;
  // Resolves a reference once the whole tree exists; `assign` receives the target (never null)
  // and returns false when it has the wrong type.
  virtual void resolveReference(const JsonIn& value, const std::type_info& type,
                                std::function<bool(Object*)> assign) = 0;
  virtual std::shared_ptr<Asset> loadAsset(const std::string& path, const std::type_info& type) = 0;
};

class WriteContext {
 public:
  virtual ~WriteContext() = default;
  virtual Json reference(const Object* target) = 0;
  virtual Json assetReference(const Asset* asset) = 0;
};

// Maps objects of a template tree to their counterparts in its clone.
using RemapTable = std::unordered_map<const Object*, Object*>;

struct FieldOps {
  void (*copy)(void* dst, const void* src);
  void (*remap)(void* value, const RemapTable& table);
  void (*read)(void* value, const JsonIn& json, ReadContext& ctx);
  Json (*write)(const void* value, WriteContext& ctx);
};

template <class T, class Enable = void>
struct FieldTraits;

template <class T>
const FieldOps& fieldOps();

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void field(const char* name, void* value, const FieldOps& ops) = 0;
  template <class T>
  void operator()(const char* name, T& value) {
    field(name, &value, fieldOps<std::remove_cv_t<T>>());
  }
};

// ---- enums: stored by name ----
// Specialise with MARIONETTE_ENUM(Type, "Name0", "Name1", ...) in the enum's header; names are in
// numeric order starting at 0.
template <class E>
struct EnumNames;

#define MARIONETTE_ENUM(Type, ...)                          \
  template <>                                               \
  struct platform::EnumNames<Type> {                        \
    static const std::vector<std::string>& names() {        \
      static const std::vector<std::string> n{__VA_ARGS__}; \
      return n;                                             \
    }                                                       \
  }

template <class E>
std::string enumName(E value) {
  const auto& n = EnumNames<E>::names();
  const auto i = static_cast<size_t>(value);
  return i < n.size() ? n[i] : std::to_string(static_cast<int>(value));
}

template <class E>
bool enumFromName(const std::string& name, E& out) {
  const auto& n = EnumNames<E>::names();
  for (size_t i = 0; i < n.size(); ++i) {
    if (n[i] == name) {
      out = static_cast<E>(i);
      return true;
    }
  }
  return false;
}

// ---- helpers for trait implementations ----
std::string jsonKindName(const JsonIn& j);
float readFloat(const JsonIn& j, ReadContext& ctx);
void readFloats(const JsonIn& j, float* out, size_t n, ReadContext& ctx);

template <class T>
struct DefaultCopy {
  static void copy(void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); }
  static void remap(void*, const RemapTable&) {}
};

template <>
struct FieldTraits<bool> : DefaultCopy<bool> {
  static void read(void* v, const JsonIn& j, ReadContext& ctx) {
    if (!j.is_boolean()) ctx.fail("expected a bool, found " + jsonKindName(j));
    *static_cast<bool*>(v) = j.get<bool>();
  }
  static Json write(const void* v, WriteContext&) { return *static_cast<const bool*>(v); }
};

template <>
struct FieldTraits<int> : DefaultCopy<int> {
  static void read(void* v, const JsonIn& j, ReadContext& ctx);
  static Json write(const void* v, WriteContext&) { return *static_cast<const int*>(v); }
};

Json writeFloat(float f);

template <>
struct FieldTraits<float> : DefaultCopy<float> {
  static void read(void* v, const JsonIn& j, ReadContext& ctx) {
    *static_cast<float*>(v) = readFloat(j, ctx);
  }
  static Json write(const void* v, WriteContext&) {
    return writeFloat(*static_cast<const float*>(v));
  }
};

template <>
struct FieldTraits<std::string> : DefaultCopy<std::string> {
  static void read(void* v, const JsonIn& j, ReadContext& ctx) {
    if (!j.is_string()) ctx.fail("expected a string, found " + jsonKindName(j));
    *static_cast<std::string*>(v) = j.get<std::string>();
  }
  static Json write(const void* v, WriteContext&) { return *static_cast<const std::string*>(v); }
};

template <int N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>>
    : DefaultCopy<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static void read(void* v, const JsonIn& j, ReadContext& ctx) {
    readFloats(j, glm::value_ptr(*static_cast<V*>(v)), N, ctx);
  }
  static Json write(const void* v, WriteContext&) {
    const V& x = *static_cast<const V*>(v);
    Json a = Json::array();
    for (int i = 0; i < N; ++i) a.push_back(writeFloat(x[i]));
    return a;
  }
};

// Rotations: written as Euler degrees [x, y, z]; [x, y, z, w] quaternions are accepted too.
template <>
struct FieldTraits<quat> : DefaultCopy<quat> {
  static void read(void* v, const JsonIn& j, ReadContext& ctx);
  static Json write(const void* v, WriteContext& ctx);
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> : DefaultCopy<E> {
  static void read(void* v, const JsonIn& j, ReadContext& ctx) {
    if (!j.is_string()) ctx.fail("expected an enumeration name, found " + jsonKindName(j));
    if (!enumFromName(j.get<std::string>(), *static_cast<E*>(v))) {
      std::string known;
      for (const auto& n : EnumNames<E>::names()) known += (known.empty() ? "" : ", ") + n;
      ctx.fail("unknown enumeration value \"" + j.get<std::string>() + "\" (known: " + known + ")");
    }
  }
  static Json write(const void* v, WriteContext&) { return enumName(*static_cast<const E*>(v)); }
};

// Object and component references: {"path": "Child/Grandchild", "type": "Camera"} inside the
// same file, {"template": "templates/x.json"} for a template, or null.
template <class T>
struct FieldTraits<Ref<T>> {
  static void copy(void* d, const void* s) {
    *static_cast<Ref<T>*>(d) = *static_cast<const Ref<T>*>(s);
  }
  static void remap(void* v, const RemapTable& table) {
    auto& r = *static_cast<Ref<T>*>(v);
    if (T* t = r.get()) {
      auto it = table.find(static_cast<const Object*>(t));
      if (it != table.end()) r.reset(dynamic_cast<T*>(it->second));
    }
  }
  static void read(void* v, const JsonIn& j, ReadContext& ctx) {
    auto* r = static_cast<Ref<T>*>(v);
    r->reset();
    if (j.is_null()) return;
    ctx.resolveReference(j, typeid(T), [r](Object* o) {
      T* t = dynamic_cast<T*>(o);
      if (!t) return false;
      r->reset(t);
      return true;
    });
  }
  static Json write(const void* v, WriteContext& ctx) {
    const T* t = static_cast<const Ref<T>*>(v)->get();
    return t ? ctx.reference(t) : Json();
  }
};

// Shared assets: "path/to/asset" or null.
template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>>
    : DefaultCopy<std::shared_ptr<T>> {
  static void read(void* v, const JsonIn& j, ReadContext& ctx) {
    auto& p = *static_cast<std::shared_ptr<T>*>(v);
    if (j.is_null()) {
      p.reset();
      return;
    }
    if (!j.is_string()) ctx.fail("expected an asset path, found " + jsonKindName(j));
    p = std::dynamic_pointer_cast<T>(ctx.loadAsset(j.get<std::string>(), typeid(T)));
    if (!p) ctx.fail("asset \"" + j.get<std::string>() + "\" has the wrong type");
  }
  static Json write(const void* v, WriteContext& ctx) {
    const auto& p = *static_cast<const std::shared_ptr<T>*>(v);
    return p ? ctx.assetReference(p.get()) : Json();
  }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  using V = std::vector<T>;
  static void copy(void* d, const void* s) {
    auto& dst = *static_cast<V*>(d);
    const auto& src = *static_cast<const V*>(s);
    dst.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) fieldOps<T>().copy(&dst[i], &src[i]);
  }
  static void remap(void* v, const RemapTable& t) {
    for (auto& e : *static_cast<V*>(v)) fieldOps<T>().remap(&e, t);
  }
  static void read(void* v, const JsonIn& j, ReadContext& ctx) {
    if (!j.is_array()) ctx.fail("expected a list, found " + jsonKindName(j));
    auto& out = *static_cast<V*>(v);
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.pushPath("[" + std::to_string(i) + "]");
      fieldOps<T>().read(&out[i], j[i], ctx);
      ctx.popPath();
    }
  }
  static Json write(const void* v, WriteContext& ctx) {
    Json a = Json::array();
    for (const auto& e : *static_cast<const V*>(v)) a.push_back(fieldOps<T>().write(&e, ctx));
    return a;
  }
};

// Plain records with their own visitFields (copyable structs such as curve keys).
template <class T>
concept Visitable = requires(T& t, FieldVisitor& v) {
  t.visitFields(v);
};

void readVisitable(const JsonIn& j, ReadContext& ctx,
                   const std::function<void(FieldVisitor&)>& visit);
Json writeVisitable(WriteContext& ctx, const std::function<void(FieldVisitor&)>& visit);
void copyVisitable(const std::function<void(FieldVisitor&)>& visitDst,
                   const std::function<void(FieldVisitor&)>& visitSrc);
void remapVisitable(const std::function<void(FieldVisitor&)>& visit, const RemapTable& table);

template <class T>
struct FieldTraits<T, std::enable_if_t<Visitable<T> && !std::is_base_of_v<Object, T>>> {
  static void copy(void* d, const void* s) {
    copyVisitable(
        [d](FieldVisitor& v) { static_cast<T*>(d)->visitFields(v); },
        [s](FieldVisitor& v) { const_cast<T*>(static_cast<const T*>(s))->visitFields(v); });
  }
  static void remap(void* x, const RemapTable& t) {
    remapVisitable([x](FieldVisitor& v) { static_cast<T*>(x)->visitFields(v); }, t);
  }
  static void read(void* x, const JsonIn& j, ReadContext& ctx) {
    readVisitable(j, ctx, [x](FieldVisitor& v) { static_cast<T*>(x)->visitFields(v); });
  }
  static Json write(const void* x, WriteContext& ctx) {
    return writeVisitable(
        ctx, [x](FieldVisitor& v) { const_cast<T*>(static_cast<const T*>(x))->visitFields(v); });
  }
};

template <class T>
const FieldOps& fieldOps() {
  static const FieldOps ops{&FieldTraits<T>::copy, &FieldTraits<T>::remap, &FieldTraits<T>::read,
                            &FieldTraits<T>::write};
  return ops;
}

// Visitors shared by loading, writing and cloning.
class FieldCollector : public FieldVisitor {
 public:
  struct Entry {
    const char* name;
    void* value;
    const FieldOps* ops;
  };
  std::vector<Entry> fields;
  void field(const char* name, void* value, const FieldOps& ops) override {
    fields.push_back({name, value, &ops});
  }
};

}  // namespace platform
