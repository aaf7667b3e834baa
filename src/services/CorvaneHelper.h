#pragma once
// Reports main-level starts, completions and failures to the publisher SDK (special levels go
// to the analytics SDK), one frame after the game manager's event and only once the SDK is ready.

#include "services/AnalyticsSdkHelper.h"

namespace game {

class CorvaneHelper : public AnalyticsSdkHelper {
  MARIONETTE_COMPONENT(CorvaneHelper, AnalyticsSdkHelper)
 public:
  static constexpr double RETRY_DELAY = 5.0;

  void OnLevelStarted(int index, bool isSpecial, const std::string& specialLevelPackName,
                      int specialLevelIndex) override;
  void OnLevelComplete(int index, bool isSpecial, const std::string& specialLevelPackName,
                       int specialLevelIndex) override;
  void OnLevelFailed(int index, const std::string& reason, bool isSpecial,
                     const std::string& specialLevelPackName, int specialLevelIndex) override;
  void OnLevelRestarted(int index, bool isSpecial, const std::string& specialLevelPackName,
                        int specialLevelIndex) override;

  platform::Sequence doOnLevelStarted(int index, bool isSpecial, std::string specialLevelPackName,
                                      int specialLevelIndex, bool allowRetry);
  platform::Sequence doOnLevelComplete(int index, bool isSpecial, std::string specialLevelPackName,
                                       int specialLevelIndex, bool allowRetry);
  platform::Sequence doOnLevelRestarted(int index, bool isSpecial, std::string specialLevelPackName,
                                        int specialLevelIndex);

 private:
  bool publisherReady() const;
};

}  // namespace game
