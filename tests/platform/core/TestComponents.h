/*
 * Offers a component that appends its lifecycle hooks to one process-wide journal as label.hook,
 * while update and fixedUpdate are only counted.
 */
#pragma once
// Small components that record their hooks, shared by the core tests.

#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace coretest {

// Entries pile up for the life of the process, so a test that compares the whole journal has to
// clear it first.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

class Recorder : public platform::Component {
  MARIONETTE_COMPONENT(Recorder, platform::Component)
 public:
  std::string label = "r";
  int updates = 0;
  int fixedUpdates = 0;
  int64_t startFrame = -1;
  // Stays -1 until the first update, which is how update() knows to store the frame only once.
  int64_t firstUpdateFrame = -1;
  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("label", label);
  }

 protected:
  void note(const char* hook) { journal().push_back(label + "." + hook); }
  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override {
    note("start");
    startFrame = engine().time().frameCount;
  }
  void update() override {
    if (firstUpdateFrame < 0) firstUpdateFrame = engine().time().frameCount;
    ++updates;
  }
  void fixedUpdate() override { ++fixedUpdates; }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
};

}  // namespace coretest
