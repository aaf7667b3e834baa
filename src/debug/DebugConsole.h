#pragma once
// A one-line keyboard console: Return announces the entered line split into words and remembers
// it, Up brings the remembered line back, Escape selects the field, Tab asks for a debug pause.
// Two markers without behaviour sit beside it.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace platform {
class InputField;
}

namespace game {

struct DebugConsoleEvent {
  // The line split at white space; empty words between consecutive separators are kept.
  std::vector<std::string> words;

  static DebugConsoleEvent fromLine(const std::string& line);
};

class DebugConsole : public platform::Component {
  MARIONETTE_COMPONENT(DebugConsole, platform::Component)
 public:
  static constexpr const char* LAST_DEBUG_COMMAND_KEY = "LastDebugCommand";
  using Listener = std::function<void(const DebugConsoleEvent&)>;

  platform::Ref<platform::InputField> inputField;

  int addListener(Listener listener);
  void removeListener(int id);
  // What Return does: announce, remember, clear.
  void submit();
  // What the up arrow does.
  void recallLast();
  int debugBreaks() const { return debugBreaks_; }

 protected:
  void start() override;
  void update() override;

 private:
  std::vector<std::pair<int, Listener>> events_;
  int nextId_ = 1;
  int debugBreaks_ = 0;
};

// A note left in a scene for whoever edits it.
class DevelopmentNote : public platform::Component {
  MARIONETTE_COMPONENT(DevelopmentNote, platform::Component)
 public:
  std::string note;
  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("note", note);
  }
};

// Marks an object to stop at while debugging.
class DebugBreak : public platform::Component {
  MARIONETTE_COMPONENT(DebugBreak, platform::Component)
};

}  // namespace game
