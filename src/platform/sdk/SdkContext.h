#pragma once
// What the three stand-ins share: the engine's clock and logger, the answer queue and the
// analytics log.

#include "platform/core/Engine.h"
#include "platform/sdk/AnalyticsLog.h"
#include "platform/sdk/AnswerQueue.h"

namespace platform {

struct SdkContext {
  Engine& engine;
  AnswerQueue& answers;
  AnalyticsLog& log;

  double now() const { return engine.time().unscaledTime; }
  int64_t frame() const { return engine.time().frameCount; }
  void post(SdkDelay delay, std::function<void()> answer) {
    answers.post(delay, now(), frame(), std::move(answer));
  }
  void record(const std::string& sdk, const std::string& event, nlohmann::json fields = {}) {
    log.record(sdk, event, std::move(fields), frame());
  }
};

}  // namespace platform
