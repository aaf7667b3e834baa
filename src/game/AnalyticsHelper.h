#pragma once
// Receiver of the game manager's level analytics events. The game manager calls every one on its
// own scene object, in order; the base does nothing.

#include <string>

#include "platform/core/Engine.h"

namespace game {

class AnalyticsHelper : public platform::Component {
  MARIONETTE_COMPONENT(AnalyticsHelper, platform::Component)
 public:
  virtual void OnLevelStarted(int index, bool isSpecial, const std::string& specialLevelPackName,
                              int specialLevelIndex);
  virtual void OnLevelComplete(int index, bool isSpecial, const std::string& specialLevelPackName,
                               int specialLevelIndex);
  virtual void OnLevelFailed(int index, const std::string& reason, bool isSpecial,
                             const std::string& specialLevelPackName, int specialLevelIndex);
  virtual void OnLevelSkipped(int index, bool isSpecial, const std::string& specialLevelPackName,
                              int specialLevelIndex);
  virtual void OnLevelRestarted(int index, bool isSpecial, const std::string& specialLevelPackName,
                                int specialLevelIndex);
  virtual void OnLevelExcessiveFailures(int index, int failureCount, bool isSpecial,
                                        const std::string& specialLevelPackName,
                                        int specialLevelIndex);

  static std::string getSuffix() { return ""; }
};

}  // namespace game
