/*
 * Defines the static instance pointers of the bridge and of ChallengeAccess.
 */
#include "game/RegionalBridge.h"

#include "game/ChallengeAccess.h"

namespace game {

RegionalBridge* RegionalBridge::instance = nullptr;
ChallengeAccess* ChallengeAccess::instance = nullptr;

RegionalBridge::~RegionalBridge() {
  // If a newer bridge has already taken the pointer, destroying the old one must leave it alone.
  if (instance == this) instance = nullptr;
}

}  // namespace game
