#pragma once
// Local stand-in of the regional publisher's platform library, reached only through the game's
// bridge component. First cut: channel and project identity, the game configuration with its one
// callback slot, and custom analytics events.

#include <functional>
#include <map>
#include <string>

#include "platform/sdk/SdkConfig.h"
#include "platform/sdk/SdkContext.h"

namespace platform {

class RegionalLibrary {
 public:
  using ConfigCallback = std::function<void(bool success)>;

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

  void customEvent(const std::string& eventId,
                   const std::map<std::string, std::string>& attributes = {});

  SdkConfig::Regional& config() { return config_; }

 private:
  SdkContext ctx_;
  SdkConfig::Regional config_;
  ConfigCallback configCallback_;
  bool configPending_ = false;
  bool configLoaded_ = false;
};

}  // namespace platform
