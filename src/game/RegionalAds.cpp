#include "game/RegionalAds.h"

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

platform::Sequence deliverLater(std::function<void()> callback) {
  // Results of the publisher's library never arrive inside the call that asked for them.
  co_await platform::nextFrame();
  if (callback) callback();
}

}  // namespace

bool RegionalAds::CheckAdReady(const std::string&) { return noAdsChannel || rewardedReady; }

void RegionalAds::OnShowAd(platform::Component& owner, const std::string& placement,
                           std::function<void()> onWatched) {
  if (!CheckAdReady(placement)) {
    owner.engine().logger().trace("Rewarded video not ready: " + placement);
    return;
  }
  ++rewardedShown;
  if (!owner.sceneObject().activeInHierarchy()) return;
  TestAdvert::show(owner, placement, std::move(onWatched));
}

void RegionalAds::OnShowAdPlaque(platform::Engine& engine, const std::string& title, int level,
                                 bool isOppoAdPlaque, std::function<void()>) {
  ++interstitialsRequested;
  engine.logger().trace("Interstitial requested: " + title + " " + std::to_string(level) +
                        (isOppoAdPlaque ? " (OPPO)" : ""));
}

void RegionalAds::ShowAdPanel(platform::Component& owner, std::function<void()> callback) {
  // The stand-in's panel is confirmed at once, on the next frame.
  if (!owner.sceneObject().activeInHierarchy()) return;
  owner.startSequence(deliverLater(std::move(callback)));
}

void RegionalAds::OnTjCustom(platform::Engine& engine, const std::string& eventId) {
  if (auto* lib = engine.service<platform::RegionalLibrary>()) lib->customEvent(eventId);
}

void RegionalAds::OnTjCustom(platform::Engine& engine, const std::string& eventId,
                             const std::string& key, const std::string& value) {
  if (auto* lib = engine.service<platform::RegionalLibrary>())
    lib->customEvent(eventId, {{key, value}});
}

void RegionalAds::OnShowFen(platform::Engine&) {}

void RegionalAds::ShowAdBanner(platform::Engine&) {}

void RegionalAds::resetForTests() {
  rewardedReady = true;
  oppoChannel = false;
  noAdsChannel = false;
  rewardedShown = 0;
  interstitialsRequested = 0;
}

}  // namespace game
