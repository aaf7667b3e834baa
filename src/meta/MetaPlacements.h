/*
 * Gives the store and advert screens one shared set of keys to hand to RegionalAds, with two
 * readiness checks over the four pack-unlock keys.
 */
#pragma once
// The rewarded-advert placements of the extra content (the regional publisher's keys).

#include "game/RegionalAds.h"

namespace game::placements {

inline constexpr const char* POLE_DANCING_UNLOCK = "rv_unlock_pole_dancing";
inline constexpr const char* LOVE_POSES_UNLOCK = "rv_unlock_love_poses";
inline constexpr const char* CHALLENGE_UNLOCK = "rv_unlock_challenge";
inline constexpr const char* COUPLE_DANCING_UNLOCK = "rv_unlock_couple_dancing";
inline constexpr const char* META_CURRENCY = "rv_meta_currency";
inline constexpr const char* STORY_ITEM = "rv_story_item";

// One ready pack advert is enough here. UIStoreButton::setShowVideoAdIcon() asks this before it
// lets the lock image follow its argument.
inline bool anyPackUnlockReady() {
  return RegionalAds::CheckAdReady(LOVE_POSES_UNLOCK) ||
         RegionalAds::CheckAdReady(COUPLE_DANCING_UNLOCK) ||
         RegionalAds::CheckAdReady(POLE_DANCING_UNLOCK) ||
         RegionalAds::CheckAdReady(CHALLENGE_UNLOCK);
}
// Stricter than the check above: three ready adverts and one missing give false.
inline bool allPackUnlocksReady() {
  return RegionalAds::CheckAdReady(LOVE_POSES_UNLOCK) &&
         RegionalAds::CheckAdReady(COUPLE_DANCING_UNLOCK) &&
         RegionalAds::CheckAdReady(POLE_DANCING_UNLOCK) &&
         RegionalAds::CheckAdReady(CHALLENGE_UNLOCK);
}

}  // namespace game::placements
