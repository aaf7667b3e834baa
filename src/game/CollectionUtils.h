#pragma once
// A uniformly chosen element of a list, from the game's random generator.

#include <stdexcept>
#include <vector>

#include "game/RandomUtils.h"

namespace game {

class CollectionUtils {
 public:
  // Throws std::out_of_range for an empty list.
  template <class T>
  static const T& random(const std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range("CollectionUtils.random: empty list");
    return list[static_cast<size_t>(RandomUtils::getRange(0, static_cast<int>(list.size())))];
  }
};

}  // namespace game
