/*
 * Keeps a table from type names to functions that build data assets, so a record can be made from
 * the type name in its JSON. MARIONETTE_DATA_ASSET gives a class its name, and
 * MARIONETTE_REGISTER_DATA_ASSET enters it in the global table where the build calls for that.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/Reflect.h"

namespace platform {

// A shared, mutable record loaded from a JSON file ({"type": "...", "fields": {...}}); every
// user of the path sees the same instance.
class DataAsset : public Asset {
 public:
  using Super = DataAsset;
  static constexpr const char* TYPE_NAME = "DataAsset";
  virtual const char* typeName() const { return TYPE_NAME; }
  // A type that adds fields must override this; a field that is not visited is not loaded.
  virtual void visitFields(FieldVisitor&) {}
};

#define MARIONETTE_DATA_ASSET(Class, Base)                    \
 public:                                                      \
  using Super = Base;                                         \
  static constexpr const char* TYPE_NAME = #Class;            \
  const char* typeName() const override { return TYPE_NAME; } \
                                                              \
 private:

class DataAssetRegistry {
 public:
  static DataAssetRegistry& global();
  template <class T>
  bool add() {
    // The key is the bare class name without its namespace, so a second type of the same name
    // replaces the first factory.
    factories_[T::TYPE_NAME] = [] { return std::shared_ptr<DataAsset>(std::make_shared<T>()); };
    return true;
  }
  std::shared_ptr<DataAsset> create(const std::string& typeName) const;

 private:
  std::unordered_map<std::string, std::function<std::shared_ptr<DataAsset>()>> factories_;
};

#ifdef MARIONETTE_IN_LIBRARY
// In our libraries RegisterTypes.cpp registers the type; the line only checks it.
#define MARIONETTE_REGISTER_DATA_ASSET(Class)                           \
  namespace {                                                           \
  static_assert(sizeof(Class::TYPE_NAME) > 0, "not a data asset type"); \
  }
#else
// Registration runs during static initialization; __COUNTER__ keeps the variable names apart
// within a file.
#define MARIONETTE_REGISTER_DATA_ASSET(Class)                                    \
  namespace {                                                                    \
  [[maybe_unused]] const bool MARIONETTE_CONCAT(marionetteAsset_, __COUNTER__) = \
      ::platform::DataAssetRegistry::global().add<Class>();                      \
  }
#endif

}  // namespace platform
