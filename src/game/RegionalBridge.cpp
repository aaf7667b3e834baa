#include "game/RegionalBridge.h"

namespace game {

RegionalBridge* RegionalBridge::instance = nullptr;

RegionalBridge::~RegionalBridge() {
  if (instance == this) instance = nullptr;
}

}  // namespace game
