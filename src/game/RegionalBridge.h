#pragma once
// What the game flow asks of the regional publisher bridge. The bridge component (TarnManager,
// in services/) implements it and sets `instance` when it is created; the game flow cannot link
// against services/, which builds on it.

namespace game {

class RegionalBridge {
 public:
  static RegionalBridge* instance;

  virtual ~RegionalBridge();
  // The last answer of the server switch for the regular levels; each read asks for a new one.
  virtual bool IsShowLevel() = 0;
  // The server allows the love and dancing content (packs, teasers, their store tabs).
  virtual bool IsShowStoryAndLoveModel() { return true; }
};

}  // namespace game
