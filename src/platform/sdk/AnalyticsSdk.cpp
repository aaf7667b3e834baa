/*
 * Records analytics calls through the context and serves remote strings out of its own
 * configuration copy. Initialisation must come first for remote values: it posts an answer that
 * raises the ready flag, and until then lookups come back empty. The event and dimension calls
 * check neither flag, so they are recorded even before initialisation.
 */
#include "platform/sdk/AnalyticsSdk.h"

namespace platform {

AnalyticsSdk::AnalyticsSdk(SdkContext context, SdkConfig::Analytics config)
    : ctx_(context), config_(std::move(config)) {}

void AnalyticsSdk::initialize() {
  if (initialized_) return;
  initialized_ = true;
  ctx_.record("analytics", "initialize");
  // The lambda keeps a bare pointer to this object, which therefore has to stay alive and in place
  // until the answer has run.
  ctx_.post(config_.remoteConfigDelay, [this] { remoteConfigReady_ = true; });
}

std::string AnalyticsSdk::getRemoteConfigValue(const std::string& key) const {
  if (!remoteConfigReady_) return "";
  auto it = config_.remoteStrings.find(key);
  return it == config_.remoteStrings.end() ? "" : it->second;
}

void AnalyticsSdk::setCustomDimension01(const std::string& value) {
  dimension1_ = value;
  ctx_.record("analytics", "customDimension01", {{"value", value}});
}

void AnalyticsSdk::setCustomDimension02(const std::string& value) {
  dimension2_ = value;
  ctx_.record("analytics", "customDimension02", {{"value", value}});
}

void AnalyticsSdk::addProgressionEvent(ProgressionStatus status, const std::string& name) {
  ctx_.record("analytics", "progression", {{"status", enumName(status)}, {"name", name}});
}

void AnalyticsSdk::addDesignEvent(const std::string& name) {
  ctx_.record("analytics", "design", {{"name", name}});
}

void AnalyticsSdk::addErrorEvent(ErrorSeverity severity, const std::string& message) {
  ctx_.record("analytics", "error", {{"severity", enumName(severity)}, {"message", message}});
}

}  // namespace platform
