#pragma once
// One frame of device input: touches (finger 0 is the left mouse button on desktops), the mouse,
// keys pressed this frame, typed text and the screen size. Positions are pixels, bottom-left
// origin.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Reflect.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

// Printable keys use their lower-case ASCII code.
enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = '0',
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A = 'a',
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Delete = 127,
  UpArrow = 273,
  DownArrow,
  RightArrow,
  LeftArrow,
  F1 = 282,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

// The back key of phones is Escape on desktops.
inline constexpr KeyCode BACK_KEY = KeyCode::Escape;

struct InputFrame {
  std::vector<Touch> touches;
  glm::vec2 mousePosition{0.0f};
  bool mouseHeld = false;
  bool mousePressed = false;      // went down this frame
  bool mouseReleased = false;     // went up this frame
  std::vector<KeyCode> keysDown;  // pressed this frame, in order
  std::vector<KeyCode> keysHeld;
  std::string text;  // UTF-8 typed this frame
  glm::ivec2 screenSize{0};
  bool quitRequested = false;
  bool focusChanged = false;
  bool hasFocus = true;

  bool empty() const {
    return touches.empty() && !mouseHeld && !mousePressed && !mouseReleased && keysDown.empty() &&
           keysHeld.empty() && text.empty() && !quitRequested && !focusChanged;
  }
};

// Turns press / move / release events at pixel positions into the phases of one finger, so the
// mouse, the scripted backend and replays all produce the same touch sequence. A press and a
// release within one frame still show "began" in that frame and "ended" in the next.
class PointerTracker {
 public:
  void press(glm::vec2 p);
  void move(glm::vec2 p);
  void release(glm::vec2 p);
  void cancel();
  // Emits this frame's touch (if any) and the mouse fields into `frame`.
  void emit(int fingerId, InputFrame& frame, bool asMouse);
  bool held() const { return held_; }

 private:
  struct Event {
    int kind;  // 0 press, 1 move, 2 release, 3 cancel
    glm::vec2 p;
  };
  std::vector<Event> pending_;
  bool held_ = false;
  glm::vec2 position_{0.0f};
  glm::vec2 reported_{0.0f};
};

}  // namespace platform

MARIONETTE_ENUM(platform::TouchPhase, "Began", "Moved", "Stationary", "Ended", "Canceled");
