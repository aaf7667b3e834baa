#pragma once
// Local stand-in of the regional publisher's platform library, reached only through the game's
// bridge component: channel and project identity, the game configuration with its one callback
// slot, adverts by placement (rewarded, interstitial by spot title and level, self-rendered ones
// in a rectangle), custom and level analytics events, and the shell's exit dialog and pages.
// Every call is recorded in the analytics log under "regional".

#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/sdk/SdkConfig.h"
#include "platform/sdk/SdkContext.h"

namespace platform {

class RegionalLibrary {
 public:
  using ConfigCallback = std::function<void(bool success)>;
  // 0 = watched or shown successfully; anything else = skipped or failed.
  using AdResult = std::function<void(int result)>;
  // Draws an advert that the player watches; it must call `done` once with the result. The game
  // installs one (the stand-in has no screen of its own); without it a result arrives after the
  // configured delay.
  using AdPresenter = std::function<void(const std::string& placement, AdResult done)>;

  struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
  };

  RegionalLibrary(SdkContext context, SdkConfig::Regional config);

  const std::string& channelName() const { return config_.channel; }
  const std::string& projectId() const { return config_.projectId; }

  // The one slot that a configuration answer goes to; setting it replaces the previous one.
  void setConfigCallback(ConfigCallback callback) { configCallback_ = std::move(callback); }
  // Asks for the game configuration. The answer goes to whatever the slot holds when it arrives;
  // requests made while one is outstanding share its answer.
  void loadConfig();
  bool configRequestPending() const { return configPending_; }
  // The value of `key` from the last successful load; empty before one.
  std::string getConfigValue(const std::string& key) const;

  // ---- ads ----
  bool isAdReady(const std::string& placement) const;
  void showAd(const std::string& placement, AdResult onResult);
  // Whether the interstitial of spot `title` has to open at `level` (the library's own pacing).
  bool isInterstitialDue(const std::string& title, int level) const;
  void showInterstitial(const std::string& title, AdResult onResult);
  // A self-rendered advert inside `area`: at once, or as soon as one is ready.
  void showNativeAd(const std::string& placement, Rect area, bool whenReady);
  void closeAd(const std::string& placement);
  // Placements opened and not closed since (banner, message advert, mini-video panel ...).
  const std::set<std::string>& openAds() const { return openAds_; }
  void setAdPresenter(AdPresenter presenter) { presenter_ = std::move(presenter); }

  // ---- analytics ----
  void customEvent(const std::string& eventId,
                   const std::map<std::string, std::string>& attributes = {});
  void levelStarted(const std::string& levelName);
  void levelFailed(const std::string& levelName, const std::string& reason);
  void levelFinished(const std::string& levelName, const std::string& reason);

  // ---- shell and pages ----
  bool hasExitDialog() const { return config_.hasExitDialog; }
  void openExitDialog();
  void openUserAgreement();
  void openPrivacyPolicy();
  void openMoreGames();

  SdkConfig::Regional& config() { return config_; }

 private:
  void answerAd(const char* kind, const std::string& placement, AdResult onResult);

  SdkContext ctx_;
  SdkConfig::Regional config_;
  ConfigCallback configCallback_;
  AdPresenter presenter_;
  std::set<std::string> openAds_;
  bool configPending_ = false;
  bool configLoaded_ = false;
};

}  // namespace platform
