#pragma once
// Every analytics call of the SDK stand-ins, appended as one JSON object per line to
// "analytics_events.jsonl" in the data folder; the most recent ones are also kept in memory (for
// tests and the debug console), a bounded window so that a long session does not grow.

#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform {

class AnalyticsLog {
 public:
  static constexpr const char* FILE_NAME = "analytics_events.jsonl";
  static constexpr size_t MAX_KEPT_EVENTS = 4096;

  // Empty dataDir: memory only.
  explicit AnalyticsLog(std::string dataDir = "");

  // `event` gets "sdk", "event" and "frame" members added; returns the recorded line.
  const nlohmann::json& record(const std::string& sdk, const std::string& event,
                               nlohmann::json fields, long long frame);

  // The last MAX_KEPT_EVENTS events, oldest first.
  const std::deque<nlohmann::json>& events() const { return events_; }
  // Events of one sdk and event name among those kept, in order.
  std::vector<nlohmann::json> find(const std::string& sdk, const std::string& event) const;
  void clear() { events_.clear(); }
  const std::string& filePath() const { return filePath_; }
  // False once a write to the file has failed (the events are still kept in memory).
  bool fileHealthy() const { return fileHealthy_; }

 private:
  std::string filePath_;
  bool fileHealthy_ = true;
  std::deque<nlohmann::json> events_;
};

}  // namespace platform
