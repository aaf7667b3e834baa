#pragma once
// Names of component types, their base types and the operations that event lists may call.
// Filled before main: by each library's registerTypes() (RegisterTypes.cpp in its folder), which
// every program calls for the libraries it links, and by MARIONETTE_REGISTER_COMPONENT in programs
// (test doubles); read-only afterwards.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class Component;

enum class ArgKind { None, Bool, Int, Float, String, Vector3, Object };

// An argument passed to a bindable operation: from the event list itself or a static one.
using OpArg = std::variant<std::monostate, bool, int, float, std::string, vec3, Ref<Object>>;

struct OperationInfo {
  std::string name;
  ArgKind kind = ArgKind::None;
  std::function<void(Object& target, const OpArg& arg)> call;
};

struct TypeInfo {
  std::string name;
  std::string baseName;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
  std::vector<OperationInfo> operations;
};

// Converts an argument to the kind an operation takes (int <-> float, bool <-> int); throws
// std::invalid_argument when it cannot.
OpArg coerceArg(const OpArg& arg, ArgKind kind);
ArgKind argKindOf(const OpArg& arg);

template <class T>
class OperationBuilder {
 public:
  explicit OperationBuilder(TypeInfo& info) : info_(info) {}
  OperationBuilder& add(const char* name, void (T::*fn)()) {
    return addRaw(name, ArgKind::None, [fn](T& t, const OpArg&) { (t.*fn)(); });
  }
  OperationBuilder& add(const char* name, void (T::*fn)(bool)) {
    return addRaw(name, ArgKind::Bool, [fn](T& t, const OpArg& a) { (t.*fn)(std::get<bool>(a)); });
  }
  OperationBuilder& add(const char* name, void (T::*fn)(int)) {
    return addRaw(name, ArgKind::Int, [fn](T& t, const OpArg& a) { (t.*fn)(std::get<int>(a)); });
  }
  OperationBuilder& add(const char* name, void (T::*fn)(float)) {
    return addRaw(name, ArgKind::Float,
                  [fn](T& t, const OpArg& a) { (t.*fn)(std::get<float>(a)); });
  }
  OperationBuilder& add(const char* name, void (T::*fn)(const std::string&)) {
    return addRaw(name, ArgKind::String,
                  [fn](T& t, const OpArg& a) { (t.*fn)(std::get<std::string>(a)); });
  }
  OperationBuilder& add(const char* name, void (T::*fn)(vec3)) {
    return addRaw(name, ArgKind::Vector3,
                  [fn](T& t, const OpArg& a) { (t.*fn)(std::get<vec3>(a)); });
  }
  OperationBuilder& addRaw(const char* name, ArgKind kind,
                           std::function<void(T&, const OpArg&)> fn) {
    info_.operations.push_back(
        {name, kind, [fn](Object& o, const OpArg& a) { fn(dynamic_cast<T&>(o), a); }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

class TypeRegistry {
 public:
  static TypeRegistry& global();

  template <class T>
  bool registerComponent() {
    TypeInfo info;
    info.name = T::TYPE_NAME;
    info.baseName = T::Super::TYPE_NAME;
    if constexpr (!std::is_abstract_v<T>) {
      info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    }
    if constexpr (requires(OperationBuilder<T> & b) { T::registerOperations(b); }) {
      OperationBuilder<T> b(info);
      T::registerOperations(b);
    }
    add(std::move(info));
    return true;
  }

  void add(TypeInfo info);
  const TypeInfo* find(const std::string& name) const;
  // Searches the type and then its bases.
  const OperationInfo* findOperation(const std::string& typeName, const std::string& op) const;
  bool isSubtype(const std::string& typeName, const std::string& baseName) const;
  std::vector<std::string> typeNames() const;

 private:
  std::unordered_map<std::string, TypeInfo> types_;
};

#define MARIONETTE_CONCAT_INNER(a, b) a##b
#define MARIONETTE_CONCAT(a, b) MARIONETTE_CONCAT_INNER(a, b)
#ifdef MARIONETTE_IN_LIBRARY
// In our libraries the line names a component type that the library's RegisterTypes.cpp
// registers (a test checks that every type so named is registered); here it only checks the type.
#define MARIONETTE_REGISTER_COMPONENT(Class)                           \
  namespace {                                                          \
  static_assert(sizeof(Class::TYPE_NAME) > 0, "not a component type"); \
  }
#else
// In a program (tests, tools) the type is registered before main.
#define MARIONETTE_REGISTER_COMPONENT(Class)                                          \
  namespace {                                                                         \
  [[maybe_unused]] const bool MARIONETTE_CONCAT(marionetteRegistered_, __COUNTER__) = \
      ::platform::TypeRegistry::global().registerComponent<Class>();                  \
  }
#endif

}  // namespace platform
