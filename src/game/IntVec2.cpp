/*
 * Defines the coordinate's constants, its text form and its hash.
 */
#include "game/IntVec2.h"

namespace game {

const IntVec2 IntVec2::zero{0, 0};
const IntVec2 IntVec2::left{-1, 0};
const IntVec2 IntVec2::right{1, 0};
const IntVec2 IntVec2::up{0, 1};
const IntVec2 IntVec2::down{0, -1};

std::string IntVec2::toString() const {
  return "[" + std::to_string(x) + "," + std::to_string(y) + "]";
}

size_t IntVec2::hash() const {
  // Going through unsigned stops a negative value from being sign-extended into a wider size_t;
  // the differing multipliers keep x and y from being interchangeable.
  const auto ux = static_cast<size_t>(static_cast<unsigned>(x));
  const auto uy = static_cast<size_t>(static_cast<unsigned>(y));
  return ux * 73856093u ^ (uy * 19349663u + 0x9e3779b9u);
}

}  // namespace game
