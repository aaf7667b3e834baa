/*
 * Gives the level events empty bodies, so that a subclass overrides just those it needs; the
 * parameters are unnamed because nothing here reads them.
 */
#include "game/AnalyticsHelper.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::AnalyticsHelper)

void AnalyticsHelper::OnLevelStarted(int, bool, const std::string&, int) {}
void AnalyticsHelper::OnLevelComplete(int, bool, const std::string&, int) {}
void AnalyticsHelper::OnLevelFailed(int, const std::string&, bool, const std::string&, int) {}
void AnalyticsHelper::OnLevelSkipped(int, bool, const std::string&, int) {}
void AnalyticsHelper::OnLevelRestarted(int, bool, const std::string&, int) {}
void AnalyticsHelper::OnLevelExcessiveFailures(int, int, bool, const std::string&, int) {}

}  // namespace game
