/*
 * Imitates the regional library by recording each request and answering from the configuration. A
 * configuration load passes through a pending flag to the single callback slot, and a successful
 * one unlocks the server values. Rewarded adverts go to the installed presenter, or get a delayed
 * result when there is none. Interstitials skip the presenter, and native adverts are only tracked
 * as open placements.
 */
#include "platform/sdk/RegionalLibrary.h"

#include <algorithm>

namespace platform {

RegionalLibrary::RegionalLibrary(SdkContext context, SdkConfig::Regional config)
    : ctx_(context), config_(std::move(config)) {}

void RegionalLibrary::loadConfig() {
  ctx_.record("regional", "loadConfig");
  if (configPending_) return;
  // Leaving before the pending flag is set matters: with no answer to clear it, the flag would
  // block every later request, even once a real delay is configured.
  if (!config_.configDelay) return;  // the server never answers
  configPending_ = true;
  ctx_.post(config_.configDelay, [this] {
    // Cleared before the callback runs, so that the callback can call loadConfig again and get a
    // fresh request.
    configPending_ = false;
    // Success is read when the answer arrives, not when it was requested. A failure leaves
    // configLoaded_ untouched, so values from an earlier success stay readable.
    const bool ok = config_.configSucceeds;
    if (ok) configLoaded_ = true;
    // Copy: the callback may set a new one.
    ConfigCallback cb = configCallback_;
    if (cb) cb(ok);
  });
}

std::string RegionalLibrary::getConfigValue(const std::string& key) const {
  if (!configLoaded_) return "";
  auto it = config_.serverConfig.find(key);
  return it == config_.serverConfig.end() ? "" : it->second;
}

bool RegionalLibrary::isAdReady(const std::string&) const { return config_.adsReady; }

void RegionalLibrary::answerAd(const char* kind, const std::string& placement, AdResult onResult) {
  ctx_.record("regional", kind, {{"placement", placement}});
  if (presenter_) {
    // The presenter's result is wrapped so that it is logged before the caller hears of it. The
    // lambda keeps kind as a bare pointer, so it has to outlive the advert; the literal passed by
    // showAd does.
    AdResult done = [this, kind, placement, onResult](int result) {
      ctx_.record("regional", "adResult",
                  {{"kind", kind}, {"placement", placement}, {"result", result}});
      if (onResult) onResult(result);
    };
    presenter_(placement, std::move(done));
    return;
  }
  // Taken now, so a configuration change during the delay does not alter the result of an advert
  // already opened.
  const int result = config_.adResult;
  ctx_.post(config_.adDelay, [onResult, result] {
    if (onResult) onResult(result);
  });
}

void RegionalLibrary::showAd(const std::string& placement, AdResult onResult) {
  if (!isAdReady(placement)) {
    ctx_.record("regional", "adNotReady", {{"placement", placement}});
    // No result is delivered on this path, so a caller that waits for one should ask isAdReady
    // first.
    return;
  }
  answerAd("showAd", placement, std::move(onResult));
}

bool RegionalLibrary::isInterstitialDue(const std::string&, int level) const {
  if (config_.interstitialFromLevel <= 0 || level < config_.interstitialFromLevel) return false;
  // The clamp keeps the modulo below from dividing by zero and treats zero or negative spacing as
  // every level.
  const int every = std::max(1, config_.interstitialEvery);
  // With a first level of 3 and a spacing of 2, levels 3, 5 and 7 are due: (5 - 3) % 2 is 0, while
  // level 4 leaves 1.
  return (level - config_.interstitialFromLevel) % every == 0;
}

void RegionalLibrary::showInterstitial(const std::string& title, AdResult onResult) {
  // Interstitials need no reward, so the stand-in shows them without a presenter.
  ctx_.record("regional", "showInterstitial", {{"title", title}});
  ctx_.post(config_.adDelay, [onResult] {
    if (onResult) onResult(0);
  });
}

void RegionalLibrary::showNativeAd(const std::string& placement, Rect area, bool whenReady) {
  // Being a set, it holds a placement opened twice just once, and a single closeAd removes it.
  openAds_.insert(placement);
  ctx_.record("regional", "showNativeAd",
              {{"placement", placement},
               {"rect", {area.x, area.y, area.width, area.height}},
               {"whenReady", whenReady}});
}

void RegionalLibrary::closeAd(const std::string& placement) {
  openAds_.erase(placement);
  ctx_.record("regional", "closeAd", {{"placement", placement}});
}

void RegionalLibrary::customEvent(const std::string& eventId,
                                  const std::map<std::string, std::string>& attributes) {
  // Starting from an explicit object makes an empty attribute map appear as {} in the log instead
  // of null.
  nlohmann::json attrs = nlohmann::json::object();
  for (const auto& [k, v] : attributes) attrs[k] = v;
  ctx_.record("regional", "custom", {{"id", eventId}, {"attributes", attrs}});
}

void RegionalLibrary::levelStarted(const std::string& levelName) {
  ctx_.record("regional", "levelStarted", {{"level", levelName}});
}

void RegionalLibrary::levelFailed(const std::string& levelName, const std::string& reason) {
  ctx_.record("regional", "levelFailed", {{"level", levelName}, {"reason", reason}});
}

void RegionalLibrary::levelFinished(const std::string& levelName, const std::string& reason) {
  ctx_.record("regional", "levelFinished", {{"level", levelName}, {"reason", reason}});
}

void RegionalLibrary::openExitDialog() { ctx_.record("regional", "exitDialog"); }
void RegionalLibrary::openUserAgreement() { ctx_.record("regional", "userAgreement"); }
void RegionalLibrary::openPrivacyPolicy() { ctx_.record("regional", "privacyPolicy"); }
void RegionalLibrary::openMoreGames() { ctx_.record("regional", "moreGames"); }

}  // namespace platform
