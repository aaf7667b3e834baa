#include "platform/sdk/RegionalLibrary.h"

namespace platform {

RegionalLibrary::RegionalLibrary(SdkContext context, SdkConfig::Regional config)
    : ctx_(context), config_(std::move(config)) {}

void RegionalLibrary::loadConfig() {
  ctx_.record("regional", "loadConfig");
  if (configPending_) return;
  if (!config_.configDelay) return;  // the server never answers
  configPending_ = true;
  ctx_.post(config_.configDelay, [this] {
    configPending_ = false;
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

void RegionalLibrary::customEvent(const std::string& eventId,
                                  const std::map<std::string, std::string>& attributes) {
  nlohmann::json attrs = nlohmann::json::object();
  for (const auto& [k, v] : attributes) attrs[k] = v;
  ctx_.record("regional", "custom", {{"id", eventId}, {"attributes", attrs}});
}

}  // namespace platform
