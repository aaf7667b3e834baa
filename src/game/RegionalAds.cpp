/*
 * Sends each call to the publisher's bridge when there is one and otherwise answers from the
 * static switches, the test advert or the regional library. The bridge is looked up again on each
 * call, so one that appears or goes away between calls needs no setup here. Callbacks that belong
 * to a screen travel with a Ref to their owner, which is checked at the moment they run. The two
 * counters go up on both paths.
 */
#include "game/RegionalAds.h"

#include "game/RegionalBridge.h"
#include "game/TestAdvert.h"
#include "platform/core/Engine.h"
#include "platform/sdk/RegionalLibrary.h"

namespace game {

bool RegionalAds::rewardedReady = true;
bool RegionalAds::oppoChannel = false;
bool RegionalAds::noAdsChannel = false;
int RegionalAds::rewardedShown = 0;
int RegionalAds::interstitialsRequested = 0;

namespace {

// The callback is taken by value so that it lives in the coroutine's frame across the wait; a
// reference could dangle once the caller has returned.
platform::Sequence deliverLater(std::function<void()> callback) {
  // Results of the publisher's library never arrive inside the call that asked for them.
  co_await platform::nextFrame();
  if (callback) callback();
}

RegionalBridge* bridge() { return RegionalBridge::instance; }

}  // namespace

bool RegionalAds::CheckAdReady(const std::string& placement) {
  if (RegionalBridge* b = bridge()) return b->CheckAdReady(placement);
  // In a channel without adverts each placement counts as ready, whatever rewardedReady says.
  return noAdsChannel || rewardedReady;
}

void RegionalAds::OnShowAd(platform::Component& owner, const std::string& placement,
                           std::function<void()> onWatched) {
  if (RegionalBridge* b = bridge()) {
    // Counts the request, before the bridge has shown or refused the video.
    ++rewardedShown;
    // The reward belongs to the screen that asked: gone with it, it is not granted.
    platform::Ref<platform::Component> keep(&owner);
    b->OnShowAd(placement, [keep, onWatched] {
      if (keep && onWatched) onWatched();
    });
    return;
  }
  // A placement that is not ready leaves only a trace line: the callback does not run, and the
  // counter stays as it was.
  if (!CheckAdReady(placement)) {
    owner.engine().logger().trace("Rewarded video not ready: " + placement);
    return;
  }
  ++rewardedShown;
  // The counter has already gone up here, so it includes requests from an inactive owner, which
  // get neither advert nor callback.
  if (!owner.sceneObject().activeInHierarchy()) return;
  TestAdvert::show(owner, placement, std::move(onWatched));
}

void RegionalAds::OnShowAdPlaque(platform::Engine& engine, const std::string& title, int level,
                                 bool isOppoAdPlaque, std::function<void()> callback) {
  ++interstitialsRequested;
  if (RegionalBridge* b = bridge()) {
    b->OnShowAdPlaque(title, level, isOppoAdPlaque, std::move(callback));
    return;
  }
  // Offline the callback is dropped without being run, so a caller must not depend on it to carry
  // on.
  engine.logger().trace("Interstitial requested: " + title + " " + std::to_string(level) +
                        (isOppoAdPlaque ? " (OPPO)" : ""));
}

// With a bridge the callback waits for the player and is dropped if the owner has gone by then.
// Offline it runs on the next frame, but only for an owner that is active in the hierarchy.
void RegionalAds::ShowAdPanel(platform::Component& owner, std::function<void()> callback) {
  if (RegionalBridge* b = bridge()) {
    platform::Ref<platform::Component> keep(&owner);
    b->ShowAdPanel([keep, callback] {
      if (keep && callback) callback();
    });
    return;
  }
  // The stand-in's panel is confirmed at once, on the next frame.
  if (!owner.sceneObject().activeInHierarchy()) return;
  owner.startSequence(deliverLater(std::move(callback)));
}

bool RegionalAds::GetOppoChannel() {
  if (RegionalBridge* b = bridge()) return b->GetOppoChannel();
  return oppoChannel;
}

bool RegionalAds::GetChannel() {
  if (RegionalBridge* b = bridge()) return b->GetChannel();
  return noAdsChannel;
}

void RegionalAds::OnTjCustom(platform::Engine& engine, const std::string& eventId) {
  // The return keeps the event to one receiver: the library gets it from here only when there is
  // no bridge.
  if (RegionalBridge* b = bridge()) return b->OnTjCustom(eventId);
  if (auto* lib = engine.service<platform::RegionalLibrary>()) lib->customEvent(eventId);
}

void RegionalAds::OnTjCustom(platform::Engine& engine, const std::string& eventId,
                             const std::string& key, const std::string& value) {
  if (RegionalBridge* b = bridge()) return b->OnTjCustom(eventId, key, value);
  if (auto* lib = engine.service<platform::RegionalLibrary>())
    lib->customEvent(eventId, {{key, value}});
}

// The calls from here to OnTjStartWin() have no offline form and simply do nothing without a
// bridge.
void RegionalAds::OnShowFen(platform::Engine&) {
  if (RegionalBridge* b = bridge()) b->OnShowFen();
}

void RegionalAds::ShowAdBanner(platform::Engine&) {
  if (RegionalBridge* b = bridge()) b->ShowAdBanner();
}

void RegionalAds::OnShowMSG() {
  // OnHideMSG() must pass the same title as this call, so that the hide names the message that was
  // shown.
  if (RegionalBridge* b = bridge()) b->OnShowMSG("load_msg");
}

void RegionalAds::OnHideMSG() {
  if (RegionalBridge* b = bridge()) b->OnHideMSG("load_msg");
}

void RegionalAds::ShowSettingPanel() {
  if (RegionalBridge* b = bridge()) b->ShowSettingPanel();
}

void RegionalAds::OnTjStartLevel() {
  if (RegionalBridge* b = bridge()) b->OnTjStartLevel();
}

void RegionalAds::OnTjLevelFail() {
  if (RegionalBridge* b = bridge()) b->OnTjLevelFail();
}

void RegionalAds::OnTjStartWin() {
  if (RegionalBridge* b = bridge()) b->OnTjStartWin();
}

bool RegionalAds::IsShowStoryAndLoveModel() {
  // Without a bridge nothing holds the content back.
  RegionalBridge* b = bridge();
  return !b || b->IsShowStoryAndLoveModel();
}

// The statics outlive a single test, so a test that changes them would pass its values on to the
// next one without this. RegionalBridge::instance is not touched.
void RegionalAds::resetForTests() {
  rewardedReady = true;
  oppoChannel = false;
  noAdsChannel = false;
  rewardedShown = 0;
  interstitialsRequested = 0;
}

}  // namespace game
