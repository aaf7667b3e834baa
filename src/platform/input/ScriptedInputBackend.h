#pragma once

#include <map>

#include "platform/input/InputBackend.h"

namespace platform {

// Input for tests and bots: calls take effect at the next poll. Finger 0 also drives the mouse,
// as the left mouse button does on desktops.
class ScriptedInputBackend : public InputBackend {
 public:
  explicit ScriptedInputBackend(glm::ivec2 screenSize = {1080, 1920}) : screen_(screenSize) {}

  void press(glm::vec2 p, int finger = 0) { finger_(finger).press(p); }
  void move(glm::vec2 p, int finger = 0) { finger_(finger).move(p); }
  void release(glm::vec2 p, int finger = 0) { finger_(finger).release(p); }
  void release(int finger = 0);
  void cancel(int finger = 0) { finger_(finger).cancel(); }
  void pressKey(KeyCode key) { keys_.push_back(key); }
  void typeText(const std::string& text) { text_ += text; }
  void setScreenSize(glm::ivec2 size) { screen_ = size; }
  void requestQuit() { quit_ = true; }
  void setFocus(bool focus);

  void poll(InputFrame& frame) override;

 private:
  PointerTracker& finger_(int id) { return fingers_[id]; }
  std::map<int, PointerTracker> fingers_;
  std::map<int, glm::vec2> last_;
  std::vector<KeyCode> keys_;
  std::string text_;
  glm::ivec2 screen_;
  bool quit_ = false;
  bool focus_ = true, focusChanged_ = false;
};

}  // namespace platform
