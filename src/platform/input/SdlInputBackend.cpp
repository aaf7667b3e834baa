/*
 * Drains SDL's event queue once per poll and maps it to pixels with a bottom-left origin. Mouse
 * and finger events only feed their trackers inside the loop; the trackers emit after it, mouse
 * first, because whether a finger may act as the mouse depends on what the mouse just did. Held
 * keys and the screen size are read last, once the loop has brought SDL's state up to date. Focus
 * is kept in focus_ across polls, since SDL reports only its changes.
 */
#include "platform/input/SdlInputBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace platform {

namespace {

KeyCode translate(const SDL_Keysym& key) {
  if (key.scancode == SDL_SCANCODE_AC_BACK) return KeyCode::Escape;  // a phone's back button
  SDL_Keycode k = key.sym;
  // SDL's codes for letters and digits are their ASCII values, as in KeyCode, so a cast is enough.
  if (k >= 'a' && k <= 'z') return KeyCode(k);
  if (k >= '0' && k <= '9') return KeyCode(k);
  switch (k) {
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    default:
      break;
  }
  // Both ranges run without gaps, so the offset carries over: SDLK_F3 is 2 past SDLK_F1 and gives
  // 282 + 2 = 284.
  if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode(int(KeyCode::F1) + (k - SDLK_F1));
  return KeyCode::None;
}

// Without a window the result is {0, 0}, which poll passes on as the screen size.
glm::ivec2 drawableSize(SDL_Window* w) {
  int dw = 0, dh = 0;
  if (w) SDL_GL_GetDrawableSize(w, &dw, &dh);
  if (w && (dw == 0 || dh == 0)) SDL_GetWindowSize(w, &dw, &dh);
  return {dw, dh};
}

// Tries the event's own window, then the one under the mouse, then the one with the keyboard, and
// at last id 1, so a size can still be found while no window has focus.
SDL_Window* anyWindow(unsigned id) {
  if (SDL_Window* w = id ? SDL_GetWindowFromID(id) : nullptr) return w;
  if (SDL_Window* w = SDL_GetMouseFocus()) return w;
  if (SDL_Window* w = SDL_GetKeyboardFocus()) return w;
  return SDL_GetWindowFromID(1);
}

}  // namespace

SdlInputBackend::SdlInputBackend() {
  SDL_InitSubSystem(SDL_INIT_EVENTS);
  // Touches come in as touches; SDL must not also turn them into mouse clicks.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_StartTextInput();
}

SdlInputBackend::~SdlInputBackend() {
  SDL_StopTextInput();
  // SDL counts the starts of a subsystem, so this undoes only the constructor's own and leaves
  // other users running.
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

glm::vec2 SdlInputBackend::mouseToPixels(int x, int y, unsigned windowId) const {
  SDL_Window* w = anyWindow(windowId);
  if (!w) return {float(x), float(y)};
  int ww = 0, wh = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  glm::ivec2 d = drawableSize(w);
  // High-DPI windows report the mouse in points; the game works in drawable pixels.
  float sx = ww > 0 ? float(d.x) / float(ww) : 1.0f;
  float sy = wh > 0 ? float(d.y) / float(wh) : 1.0f;
  // The half moves the point to the middle of its pixel before scaling. With a 400x300 window and
  // an 800x600 drawable, the mouse at (0, 0) becomes (1, 599).
  return {(float(x) + 0.5f) * sx, float(d.y) - (float(y) + 0.5f) * sy};
}

void SdlInputBackend::poll(InputFrame& frame) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        frame.quitRequested = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
            e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          // Losing focus and being minimised can both arrive for one action; testing focus_ first
          // lets only a real change count.
          if (focus_) frame.focusChanged = true;
          focus_ = false;
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                   e.window.event == SDL_WINDOWEVENT_RESTORED) {
          if (!focus_) frame.focusChanged = true;
          focus_ = true;
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        if (focus_) frame.focusChanged = true;
        focus_ = false;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          mouse_.press(mouseToPixels(e.button.x, e.button.y, e.button.windowID));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          mouse_.release(mouseToPixels(e.button.x, e.button.y, e.button.windowID));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          mouse_.move(mouseToPixels(e.motion.x, e.motion.y, e.motion.windowID));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        SDL_Window* w = anyWindow(0);
        glm::vec2 size = drawableSize(w);
        // SDL gives finger positions as fractions of the window from its top left, so y 0.25 on a
        // 1000 pixel high screen becomes 750.
        glm::vec2 p(e.tfinger.x * size.x, (1.0f - e.tfinger.y) * size.y);
        int64_t key = int64_t(e.tfinger.fingerId);
        if (!fingerIds_.count(key)) {
          // Device finger ids are arbitrary; the game sees small ids after the mouse's 0.
          int id = 1;
          // One past the highest id in use: with 1 and 3 down, the next finger gets 4. Numbering
          // starts at 1 again once all are up.
          for (auto& [k, v] : fingerIds_) id = std::max(id, v + 1);
          fingerIds_[key] = id;
        }
        PointerTracker& t = fingers_[key];
        if (e.type == SDL_FINGERDOWN)
          t.press(p);
        else if (e.type == SDL_FINGERMOTION)
          t.move(p);
        else
          t.release(p);
        break;
      }
      case SDL_KEYDOWN:
        // Auto-repeat is left out, so holding a key does not look like pressing it again.
        if (!e.key.repeat) {
          KeyCode k = translate(e.key.keysym);
          if (k != KeyCode::None) frame.keysDown.push_back(k);
        }
        break;
      case SDL_TEXTINPUT:
        frame.text += e.text.text;
        break;
      default:
        break;
    }
  }
  // The first real touch also acts as the mouse when no mouse button is held.
  mouse_.emit(0, frame, true);
  // At most one finger fills the mouse fields, the first in map order, so a second cannot
  // overwrite the position.
  bool touchAsMouse = !mouse_.held() && !frame.mousePressed && !frame.mouseReleased;
  for (auto it = fingers_.begin(); it != fingers_.end();) {
    int id = fingerIds_[it->first];
    it->second.emit(id, frame, touchAsMouse);
    touchAsMouse = false;
    // A finger tapped within one poll still counts as held here, because its release waits in the
    // tracker; it is removed after the poll that reports the end.
    if (!it->second.held()) {
      fingerIds_.erase(it->first);
      it = fingers_.erase(it);
    } else {
      ++it;
    }
  }
  // The array belongs to SDL and must not be freed. A key that went down and up within one poll is
  // missing from it and shows only in keysDown.
  const Uint8* state = SDL_GetKeyboardState(nullptr);
  if (state) {
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
      if (!state[sc]) continue;
      SDL_Keysym sym{};
      sym.scancode = SDL_Scancode(sc);
      sym.sym = SDL_GetKeyFromScancode(SDL_Scancode(sc));
      KeyCode k = translate(sym);
      // Two keys with one code, such as Return and keypad Enter, add it twice when both are held.
      if (k != KeyCode::None) frame.keysHeld.push_back(k);
    }
  }
  frame.screenSize = drawableSize(anyWindow(0));
  frame.hasFocus = focus_;
}

}  // namespace platform
