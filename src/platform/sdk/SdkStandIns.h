#pragma once
// Owns the three SDK stand-ins and delivers their answers. The host creates one, then calls
// install(engine): it registers PublisherSdk, AnalyticsSdk, RegionalLibrary and Connectivity as
// engine services
// and adds itself as a system, so answers are delivered at the start of a frame (input phase).

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/sdk/AnalyticsLog.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/AnswerQueue.h"
#include "platform/sdk/Connectivity.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/sdk/RegionalLibrary.h"
#include "platform/sdk/SdkConfig.h"

namespace platform {

class SdkStandIns : public EngineSystem {
 public:
  // Reads "<dataDir>/sdk.json" (defaults when absent; problems are logged as errors) and writes
  // analytics events to "<dataDir>/analytics_events.jsonl". An empty dataDir keeps everything in
  // memory.
  SdkStandIns(Engine& engine, const std::string& dataDir);
  SdkStandIns(Engine& engine, SdkConfig config, const std::string& dataDir = "");
  ~SdkStandIns() override;

  void install();

  PublisherSdk& publisher() { return *publisher_; }
  AnalyticsSdk& analytics() { return *analytics_; }
  RegionalLibrary& regional() { return *regional_; }
  Connectivity& connectivity() { return connectivity_; }
  AnalyticsLog& log() { return log_; }
  AnswerQueue& answers() { return answers_; }

  void onInput() override;

 private:
  Engine& engine_;
  AnswerQueue answers_;
  AnalyticsLog log_;
  std::unique_ptr<PublisherSdk> publisher_;
  std::unique_ptr<AnalyticsSdk> analytics_;
  std::unique_ptr<RegionalLibrary> regional_;
  Connectivity connectivity_;
  bool installed_ = false;
};

}  // namespace platform
