/*
 * Offers the loader typed fields to fill from a file by name. Each visitFields passes its members
 * by reference under fixed keys, so the same list tells the visitor what exists and where to store
 * it. FuzzRecord is reached both directly from the component and through the list in the data
 * asset that the component may share. Registration is left to the program that includes this.
 */
#pragma once
// A component and a data asset with one field of every kind the loader reads, so fuzzed files
// exercise every field reader. Shared by the fuzz target and its regression test.

#include "platform/assets/AssetDatabase.h"
#include "platform/core/EventList.h"

namespace fuzzing {

enum class FuzzKind { First, Second, Third };

struct FuzzRecord {
  int a = 0;
  std::string b;
  std::vector<float> c;
  void visitFields(platform::FieldVisitor& v) {
    v("a", a);
    v("b", b);
    v("c", c);
  }
};

class FuzzData : public platform::DataAsset {
  MARIONETTE_DATA_ASSET(FuzzData, platform::DataAsset)
 public:
  std::vector<FuzzRecord> records;
  void visitFields(platform::FieldVisitor& v) override { v("records", records); }
};

class FuzzComponent : public platform::Component {
  MARIONETTE_COMPONENT(FuzzComponent, platform::Component)
 public:
  bool flag = false;
  int number = 0;
  float amount = 0;
  std::string text;
  platform::vec2 v2{0};
  platform::vec3 v3{0};
  platform::Color color{1};
  platform::quat rotation{1, 0, 0, 0};
  FuzzKind kind = FuzzKind::First;
  platform::Ref<platform::SceneObject> object;
  // A reference to its own type lets an input describe components that point at themselves or at
  // each other.
  platform::Ref<FuzzComponent> component;
  std::vector<platform::Ref<platform::Transform>> transforms;
  std::shared_ptr<FuzzData> data;
  FuzzRecord record;
  std::vector<std::vector<int>> nested;
  platform::EventList<> onEvent;
  platform::EventList<float> onValue;
  // Does nothing, so calling it through the operation registered below changes no state.
  void ping() {}
  static void registerOperations(platform::OperationBuilder<FuzzComponent>& b) {
    b.add("ping", &FuzzComponent::ping);
  }
  void visitFields(platform::FieldVisitor& v) override {
    // The base class goes first; without this call its own fields would not be visited.
    Component::visitFields(v);
    v("flag", flag);
    v("number", number);
    v("amount", amount);
    v("text", text);
    v("v2", v2);
    v("v3", v3);
    v("color", color);
    v("rotation", rotation);
    v("kind", kind);
    v("object", object);
    v("component", component);
    v("transforms", transforms);
    v("data", data);
    v("record", record);
    v("nested", nested);
    v("onEvent", onEvent);
    v("onValue", onValue);
  }
};

}  // namespace fuzzing

// The names follow the order of the enumerators, so a change to one list needs the same change in
// the other.
MARIONETTE_ENUM(fuzzing::FuzzKind, "First", "Second", "Third");
