/*
 * Reads four keys each frame and turns the entered line into an event for registered listeners.
 * submit() splits the text, calls the listeners, stores the raw line in the preferences and clears
 * the field; recallLast() reads that stored line back.
 */
#include "debug/DebugConsole.h"

#include "platform/core/Guard.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/InputField.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::DebugConsole)
MARIONETTE_REGISTER_COMPONENT(game::DevelopmentNote)
MARIONETTE_REGISTER_COMPONENT(game::DebugBreak)

namespace {
bool isSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
}  // namespace

// Each separator closes a word, so "a", two spaces and "b" give "a", "" and "b". The last word is
// added after the loop, so an empty line still gives one empty word and `words` is never empty.
DebugConsoleEvent DebugConsoleEvent::fromLine(const std::string& line) {
  DebugConsoleEvent e;
  std::string word;
  for (char c : line) {
    if (isSeparator(c)) {
      e.words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  e.words.push_back(word);
  return e;
}

int DebugConsole::addListener(Listener listener) {
  // Ids count up from 1 and are not reused, so an old id cannot remove a later listener.
  events_.emplace_back(nextId_, std::move(listener));
  return nextId_++;
}

void DebugConsole::removeListener(int id) {
  std::erase_if(events_, [id](const auto& e) { return e.first == id; });
}

void DebugConsole::start() { inputField = sceneObject().getComponent<platform::InputField>(); }

void DebugConsole::submit() {
  // Without a field, listeners still get an event, holding one empty word.
  const std::string line = inputField ? inputField->text() : "";
  const DebugConsoleEvent event = DebugConsoleEvent::fromLine(line);
  const auto listeners = events_;  // a listener may remove itself
  for (const auto& [id, l] : listeners) {
    platform::guarded(engine().logger(), [&] { l(event); });
  }
  if (auto* p = engine().service<platform::Preferences>()) {
    // An empty line is stored too and replaces the remembered one.
    p->setString(LAST_DEBUG_COMMAND_KEY, line);
    p->flush();
  }
  if (inputField) inputField->setText("");
}

void DebugConsole::recallLast() {
  if (!inputField) return;
  auto* p = engine().service<platform::Preferences>();
  inputField->setText(p ? p->getString(LAST_DEBUG_COMMAND_KEY, "") : "");
}

void DebugConsole::update() {
  auto* input = engine().service<platform::InputSystem>();
  if (!input) return;
  using platform::KeyCode;
  // One key acts per frame, Return first.
  if (input->getKeyDown(KeyCode::Return)) {
    submit();
  } else if (input->getKeyDown(KeyCode::Escape)) {
    if (inputField) inputField->activateInputField();
  } else if (input->getKeyDown(KeyCode::Tab)) {
    // Outside a debugger there is nothing to stop in; the request is only noted.
    ++debugBreaks_;
    engine().logger().trace("Debug break requested");
  } else if (input->getKeyDown(KeyCode::UpArrow)) {
    recallLast();
  }
}

}  // namespace game
