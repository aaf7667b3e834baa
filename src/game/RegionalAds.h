#pragma once
// The regional publisher bridge's advert, channel and analytics calls that the screens make. With
// a bridge in the scene (RegionalBridge::instance) every call goes to it. Without one (screen
// tests, tools) they keep a minimal offline form: every rewarded video is ready and plays as the
// labelled test advert (its reward comes only when it plays to the end), interstitials and
// panels do nothing, the build is in an advert channel that is not the OPPO one, and custom
// events go to the regional library.

#include <functional>
#include <string>

namespace platform {
class Component;
class Engine;
}  // namespace platform

namespace game {

class RegionalAds {
 public:
  static constexpr const char* CONTINUE_PLACEMENT = "rv_continue";
  static constexpr const char* STORY_PLACEMENT = "rv_story";
  static constexpr const char* SKIP_PLACEMENT = "rv_skip_level";

  // Test switches of the offline form.
  static bool rewardedReady;
  static bool oppoChannel;
  static bool noAdsChannel;
  static int rewardedShown;
  static int interstitialsRequested;

  static bool CheckAdReady(const std::string& placement);
  // The callback runs when the test advert has played to the end, never when it is closed early;
  // it is dropped if `owner` goes away meanwhile.
  static void OnShowAd(platform::Component& owner, const std::string& placement,
                       std::function<void()> onWatched);
  static void OnShowAdPlaque(platform::Engine& engine, const std::string& title, int level,
                             bool isOppoAdPlaque, std::function<void()> callback = {});
  // The bridge's own panel: the callback only runs when the player confirms on it.
  static void ShowAdPanel(platform::Component& owner, std::function<void()> callback);
  static bool GetOppoChannel();
  static bool GetChannel();
  static void OnTjCustom(platform::Engine& engine, const std::string& eventId);
  static void OnTjCustom(platform::Engine& engine, const std::string& eventId,
                         const std::string& key, const std::string& value);
  static void OnShowFen(platform::Engine& engine);
  static void ShowAdBanner(platform::Engine& engine);
  static void OnShowMSG();
  static void OnHideMSG();
  static void ShowSettingPanel();
  static void OnTjStartLevel();
  static void OnTjLevelFail();
  static void OnTjStartWin();
  static bool IsShowStoryAndLoveModel();
  static void resetForTests();
};

}  // namespace game
