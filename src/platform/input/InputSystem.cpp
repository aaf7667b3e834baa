/*
 * Builds the input snapshot the game reads between polls. Each onInput polls the backend into a
 * fresh frame, repairs its text, hands it to the recorder and only then derives touch deltas, so
 * live input and a replay go through the same last step. The full frame lands in frame_, while
 * touches_ is a separate copy that the multi-touch switch may shorten.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Guard.h"

namespace platform {

namespace {

// Typed text reaches the game as valid UTF-8 (bad bytes become U+FFFD), so what is recorded is
// exactly what the game saw.
std::string sanitizeUtf8(const std::string& in) {
  std::string out;
  const auto* s = reinterpret_cast<const unsigned char*>(in.data());
  const size_t n = in.size();
  for (size_t i = 0; i < n;) {
    unsigned char c = s[i];
    size_t len = c < 0x80             ? 1
                 : (c & 0xE0) == 0xC0 ? 2
                 : (c & 0xF0) == 0xE0 ? 3
                 : (c & 0xF8) == 0xF0 ? 4
                                      : 0;
    bool ok = len > 0 && i + len <= n;
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
    for (size_t k = 1; ok && k < len; ++k) {
      ok = (s[i + k] & 0xC0) == 0x80;
      cp = (cp << 6) | (s[i + k] & 0x3Fu);
    }
    static const uint32_t MIN_FOR_LEN[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, surrogates and values past U+10FFFF. C0 80 decodes to 0, below the
    // two-byte minimum of 0x80, so each of its bytes is replaced.
    if (ok && len > 1 && (cp < MIN_FOR_LEN[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (!ok) {
      out += "\xEF\xBF\xBD";
      // Skips one byte rather than len, so a good character after a broken start survives: E2 41
      // becomes U+FFFD and then A.
      ++i;
    } else {
      out.append(in, i, len);
      i += len;
    }
  }
  return out;
}

}  // namespace

InputSystem::InputSystem(Engine& engine, std::unique_ptr<InputBackend> backend)
    : engine_(engine), backend_(std::move(backend)) {
  engine_.setService<InputSystem>(this);
}

InputSystem::~InputSystem() {
  // Clears the slot only while it still points here, so a system registered later keeps its place.
  if (engine_.service<InputSystem>() == this) engine_.setService<InputSystem>(nullptr);
}

bool InputSystem::startRecording(const std::string& path) { return recorder_.open(path); }

void InputSystem::onInput() {
  InputFrame next;
  // Carries focus over for a backend that leaves the field alone.
  next.hasFocus = frame_.hasFocus;
  if (backend_) backend_->poll(next);
  if (!next.text.empty()) next.text = sanitizeUtf8(next.text);
  recorder_.record(polled_, next);
  ++polled_;
  // Deltas come from the previous frame's touches, so every backend and replay agrees.
  for (Touch& t : next.touches) {
    t.deltaPosition = glm::vec2(0.0f);
    if (t.phase == TouchPhase::Began) continue;
    for (const Touch& p : previous_)
      if (p.fingerId == t.fingerId) t.deltaPosition = t.position - p.position;
  }
  // Keeps every touch, even with multi-touch off, so deltas stay right if the switch changes
  // between frames.
  previous_ = next.touches;
  frame_ = std::move(next);
  touches_ = frame_.touches;
  if (!multiTouchEnabled && touches_.size() > 1) touches_.resize(1);
  if (frame_.focusChanged && onFocusChanged)
    guarded(engine_.logger(), [&] { onFocusChanged(frame_.hasFocus); });
  if (frame_.quitRequested) engine_.requestQuit();
}

bool InputSystem::getKeyDown(KeyCode key) const {
  return std::find(frame_.keysDown.begin(), frame_.keysDown.end(), key) != frame_.keysDown.end();
}

bool InputSystem::getKey(KeyCode key) const {
  return getKeyDown(key) ||
         std::find(frame_.keysHeld.begin(), frame_.keysHeld.end(), key) != frame_.keysHeld.end();
}

}  // namespace platform
