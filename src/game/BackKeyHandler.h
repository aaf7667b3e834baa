#pragma once
// A screen or dialog that the back key (Escape on the desktop) closes. The regional bridge reads
// the key; it offers it to the newest open handler first, and opens its exit panel when no
// handler took it.

namespace game {

class BackKeyHandler {
 public:
  virtual ~BackKeyHandler() = default;
  // True when the key was used (a dialog closed, a screen went back).
  virtual bool handleBackKey() = 0;
};

}  // namespace game
