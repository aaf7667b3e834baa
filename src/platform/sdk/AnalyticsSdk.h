#pragma once
// Local stand-in of the analytics SDK: remote configuration (a ready flag and strings by key),
// two custom dimensions, and progression, design and error events. Every event is recorded in
// the analytics log.

#include <string>

#include "platform/core/Reflect.h"
#include "platform/sdk/SdkConfig.h"
#include "platform/sdk/SdkContext.h"

namespace platform {

enum class ProgressionStatus { Start, Complete, Fail };
enum class ErrorSeverity { Debug, Info, Warning, Error, Critical };

class AnalyticsSdk {
 public:
  AnalyticsSdk(SdkContext context, SdkConfig::Analytics config);

  void initialize();
  bool isInitialized() const { return initialized_; }
  // True from the frame on which the configured delay after initialise() has passed.
  bool isRemoteConfigReady() const { return remoteConfigReady_; }
  // The remote string of `key`; empty while not ready or when there is none.
  std::string getRemoteConfigValue(const std::string& key) const;

  void setCustomDimension01(const std::string& value);
  void setCustomDimension02(const std::string& value);
  const std::string& customDimension01() const { return dimension1_; }
  const std::string& customDimension02() const { return dimension2_; }

  void addProgressionEvent(ProgressionStatus status, const std::string& name);
  void addDesignEvent(const std::string& name);
  void addErrorEvent(ErrorSeverity severity, const std::string& message);

  SdkConfig::Analytics& config() { return config_; }

 private:
  SdkContext ctx_;
  SdkConfig::Analytics config_;
  bool initialized_ = false;
  bool remoteConfigReady_ = false;
  std::string dimension1_;
  std::string dimension2_;
};

}  // namespace platform

MARIONETTE_ENUM(platform::ProgressionStatus, "Start", "Complete", "Fail");
MARIONETTE_ENUM(platform::ErrorSeverity, "Debug", "Info", "Warning", "Error", "Critical");
