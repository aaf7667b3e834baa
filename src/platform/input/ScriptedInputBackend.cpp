/*
 * Collects scripted calls and hands them over at the next poll, which empties the keys and text
 * and resets the focus change, while screen size, focus and a quit request persist.
 */
#include "platform/input/ScriptedInputBackend.h"

namespace platform {

void ScriptedInputBackend::release(int finger) {
  // Releases where the finger is; the tracker knows its own position.
  finger_(finger).release(last_.count(finger) ? last_[finger] : glm::vec2(0.0f));
}

void ScriptedInputBackend::setFocus(bool focus) {
  if (focus != focus_) focusChanged_ = true;
  focus_ = focus;
}

void ScriptedInputBackend::poll(InputFrame& frame) {
  for (auto& [id, tracker] : fingers_) {
    // The list grows only when emit reports a touch, so last_ holds reported positions for
    // release(finger).
    size_t before = frame.touches.size();
    tracker.emit(id, frame, id == 0);
    if (frame.touches.size() > before) last_[id] = frame.touches.back().position;
  }
  frame.keysDown = std::move(keys_);
  keys_.clear();
  frame.text = std::move(text_);
  text_.clear();
  frame.screenSize = screen_;
  frame.quitRequested = quit_;
  frame.focusChanged = focusChanged_;
  frame.hasFocus = focus_;
  focusChanged_ = false;
}

}  // namespace platform
