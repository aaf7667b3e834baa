/*
 * Overrides the level hooks of AnalyticsHelper without adding any state, so each call stands alone
 * and needs no earlier one. isSpecial decides which arguments name the level: the pack name and
 * special index when true, the plain index when false. The failure reason and failure count belong
 * to the signatures but do not reach the SDK.
 */
#pragma once
// Turns the level events into progression, design and error events of the analytics SDK.

#include "game/AnalyticsHelper.h"

namespace game {

class AnalyticsSdkHelper : public AnalyticsHelper {
  MARIONETTE_COMPONENT(AnalyticsSdkHelper, AnalyticsHelper)
 public:
  void OnLevelStarted(int index, bool isSpecial, const std::string& specialLevelPackName,
                      int specialLevelIndex) override;
  void OnLevelComplete(int index, bool isSpecial, const std::string& specialLevelPackName,
                       int specialLevelIndex) override;
  void OnLevelFailed(int index, const std::string& reason, bool isSpecial,
                     const std::string& specialLevelPackName, int specialLevelIndex) override;
  void OnLevelSkipped(int index, bool isSpecial, const std::string& specialLevelPackName,
                      int specialLevelIndex) override;
  void OnLevelRestarted(int index, bool isSpecial, const std::string& specialLevelPackName,
                        int specialLevelIndex) override;
  void OnLevelExcessiveFailures(int index, int failureCount, bool isSpecial,
                                const std::string& specialLevelPackName,
                                int specialLevelIndex) override;
};

}  // namespace game
