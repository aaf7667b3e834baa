#pragma once
// Reorders a level list from a swap string: each pair of characters (from, to) moves one entry
// of the play order.

#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace game {

class LevelDefinitionList;

class LevelOrderConfigurator : public platform::Component {
  MARIONETTE_COMPONENT(LevelOrderConfigurator, platform::Component)
 public:
  struct LevelOrderSwap {
    int fromIndex = 0;
    int toIndex = 0;
  };

  // A string that is malformed, or names a position outside the list, changes nothing.
  static void configureLevelOrder(LevelDefinitionList& list, const std::string& levelOrderString);
  // "A".."Z" -> 0..25, "a".."z" -> 26..51, "0".."9" -> 52..61, ":".."@" -> 62..68, else -1.
  static int asciiToLevelIndex(int ascii);
  // Throws std::out_of_range, before changing anything, when a swap leaves the list.
  static void performLevelOrderSwap(const std::vector<LevelOrderSwap>& swaps,
                                    LevelDefinitionList& list);
  static bool swapsFit(const std::vector<LevelOrderSwap>& swaps, int count);
};

}  // namespace game
