/*
 * Turns a string of character pairs into moves on a list's play order. The whole string is decoded
 * and checked before a move is made. The moves then start from the built order and the result is
 * installed in one call, so it replaces an earlier play order rather than adding to it.
 */
#include "game/LevelOrderConfigurator.h"

#include <stdexcept>

#include "game/LevelDefinitionList.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::LevelOrderConfigurator)

int LevelOrderConfigurator::asciiToLevelIndex(int ascii) {
  if (ascii >= 'A' && ascii <= 'Z') return ascii - 'A';
  if (ascii >= 'a' && ascii <= 'z') return 26 + (ascii - 'a');
  if (ascii >= '0' && ascii <= '9') return 52 + (ascii - '0');
  if (ascii >= 58 && ascii <= 64) return 62 + (ascii - 58);
  return -1;
}

bool LevelOrderConfigurator::swapsFit(const std::vector<LevelOrderSwap>& swaps, int count) {
  // Every move removes one entry and inserts it again, so the order keeps `count` entries and
  // both positions must lie inside it.
  for (const auto& s : swaps) {
    if (s.fromIndex < 0 || s.fromIndex >= count || s.toIndex < 0 || s.toIndex >= count) {
      return false;
    }
  }
  return true;
}

void LevelOrderConfigurator::configureLevelOrder(LevelDefinitionList& list,
                                                 const std::string& levelOrderString) {
  auto& log = list.engine().logger();
  log.log("Configuring level order for hash: " + levelOrderString);
  std::vector<LevelOrderSwap> swaps;
  if (!levelOrderString.empty()) {
    if (levelOrderString.size() % 2 != 0) {
      log.error("Unrecognized level order swap string! " + levelOrderString);
    } else {
      // Each pair is (from, to), both 0-based: "CA" decodes to 2 and 0 and moves the third entry
      // to the front.
      for (size_t k = 0; k + 1 < levelOrderString.size(); k += 2) {
        const int from = asciiToLevelIndex(static_cast<unsigned char>(levelOrderString[k]));
        const int to = asciiToLevelIndex(static_cast<unsigned char>(levelOrderString[k + 1]));
        if (from == -1 || to == -1) {
          log.error("Unrecognized level order swap indexes! " + levelOrderString);
          return;
        }
        swaps.push_back({from, to});
      }
      // The string is a remote value: a position past the list's end must not reorder it.
      if (!swapsFit(swaps, list.getLevelCount())) {
        log.error("Unrecognized level order swap indexes! " + levelOrderString);
        return;
      }
    }
  }
  performLevelOrderSwap(swaps, list);
}

void LevelOrderConfigurator::performLevelOrderSwap(const std::vector<LevelOrderSwap>& swaps,
                                                   LevelDefinitionList& list) {
  // Without moves an installed order stays as it is; a string of odd length also ends here.
  if (swaps.empty()) return;
  const int count = list.getLevelCount();
  // This method can be called directly, without the check in configureLevelOrder, and erasing or
  // inserting outside the vector is undefined behaviour.
  if (!swapsFit(swaps, count)) throw std::out_of_range("level order swap index out of range");
  std::vector<int> order(count);
  for (int i = 0; i < count; ++i) order[i] = i;
  auto& log = list.engine().logger();
  for (const auto& s : swaps) {
    // Positions refer to the order left by the earlier moves. On four entries, "CA" turns 0,1,2,3
    // into 2,0,1,3, and a following "AD" then gives 0,1,3,2.
    const int item = order[s.fromIndex];
    order.erase(order.begin() + s.fromIndex);
    // The target counts after the removal, so count - 1 is the end of the shortened vector and a
    // valid place to insert.
    order.insert(order.begin() + s.toIndex, item);
    log.log("Performing level swap. From " + std::to_string(s.fromIndex) + " to " +
            std::to_string(s.toIndex) + " (item: " + std::to_string(item) + ")");
  }
  list.setLevelOrder(std::move(order));
}

}  // namespace game
