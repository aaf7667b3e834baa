/*
 * Sends level events to the analytics SDK, which each call looks up anew; when the service is
 * absent the event is dropped. For ordinary levels, start, completion and failure become
 * progression events keyed by the level index, while special levels become design events named
 * after pack and number. Skips, restarts and excessive failures go out as error events for both
 * kinds of level: Info for restarts, Warning for the other two.
 */
#include "services/AnalyticsSdkHelper.h"

#include "platform/sdk/AnalyticsSdk.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::AnalyticsSdkHelper)

namespace {
using platform::AnalyticsSdk;
using platform::ErrorSeverity;
using platform::ProgressionStatus;

// The parts are joined without a separator, so a prefix brings its own trailing space where one is
// wanted: pack "Love" and n 3 give "PackStartLove3" with the prefix "PackStart", but "Skipped
// Love3" with "Skipped ".
std::string packEvent(const char* prefix, const std::string& pack, int n) {
  return prefix + pack + std::to_string(n);
}
}  // namespace

void AnalyticsSdkHelper::OnLevelStarted(int index, bool isSpecial, const std::string& pack, int n) {
  AnalyticsSdk* sdk = engine().service<AnalyticsSdk>();
  if (!sdk) return;
  if (isSpecial) {
    sdk->addDesignEvent(packEvent("PackStart", pack, n));
  } else {
    sdk->addProgressionEvent(ProgressionStatus::Start, std::to_string(index));
  }
}

void AnalyticsSdkHelper::OnLevelComplete(int index, bool isSpecial, const std::string& pack,
                                         int n) {
  AnalyticsSdk* sdk = engine().service<AnalyticsSdk>();
  if (!sdk) return;
  if (isSpecial) {
    sdk->addDesignEvent(packEvent("PackDone", pack, n));
  } else {
    sdk->addProgressionEvent(ProgressionStatus::Complete, std::to_string(index));
  }
}

// The reason parameter is unnamed because it is not sent: two failures of level 7 for different
// reasons produce the same event.
void AnalyticsSdkHelper::OnLevelFailed(int index, const std::string&, bool isSpecial,
                                       const std::string& pack, int n) {
  AnalyticsSdk* sdk = engine().service<AnalyticsSdk>();
  if (!sdk) return;
  if (isSpecial) {
    sdk->addDesignEvent(packEvent("PackFail", pack, n));
  } else {
    sdk->addProgressionEvent(ProgressionStatus::Fail, std::to_string(index));
  }
}

void AnalyticsSdkHelper::OnLevelSkipped(int index, bool isSpecial, const std::string& pack, int n) {
  AnalyticsSdk* sdk = engine().service<AnalyticsSdk>();
  if (!sdk) return;
  sdk->addErrorEvent(ErrorSeverity::Warning, isSpecial ? packEvent("Skipped ", pack, n)
                                                       : "Level Skipped " + std::to_string(index));
}

void AnalyticsSdkHelper::OnLevelRestarted(int index, bool isSpecial, const std::string& pack,
                                          int n) {
  AnalyticsSdk* sdk = engine().service<AnalyticsSdk>();
  if (!sdk) return;
  sdk->addErrorEvent(ErrorSeverity::Info, isSpecial ? packEvent("Restart ", pack, n)
                                                    : "Level Restart " + std::to_string(index));
}

// The failure count is not sent either; level 7 reports "Excessive Failures 7" whatever the count.
void AnalyticsSdkHelper::OnLevelExcessiveFailures(int index, int, bool isSpecial,
                                                  const std::string& pack, int n) {
  AnalyticsSdk* sdk = engine().service<AnalyticsSdk>();
  if (!sdk) return;
  sdk->addErrorEvent(ErrorSeverity::Warning, isSpecial
                                                 ? packEvent("Excessive Fail ", pack, n)
                                                 : "Excessive Failures " + std::to_string(index));
}

}  // namespace game
