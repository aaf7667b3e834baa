/*
 * Collects analytics events as JSON objects, keeping a bounded list in memory for find() and, when
 * a data directory was given, appending each as one line to a file. Trouble with the file does not
 * stop the in-memory record.
 */
#include "platform/sdk/AnalyticsLog.h"

#include <filesystem>
#include <fstream>

namespace platform {

AnalyticsLog::AnalyticsLog(std::string dataDir) {
  // While the path is empty, record() skips the file.
  if (!dataDir.empty()) filePath_ = (std::filesystem::path(dataDir) / FILE_NAME).string();
}

const nlohmann::json& AnalyticsLog::record(const std::string& sdk, const std::string& event,
                                           nlohmann::json fields, long long frame) {
  nlohmann::json line = nlohmann::json::object();
  line["sdk"] = sdk;
  line["event"] = event;
  if (fields.is_object()) {
    // Caller fields can replace "sdk" and "event", but "frame" is written afterwards and wins.
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  }
  line["frame"] = frame;
  events_.push_back(std::move(line));
  if (events_.size() > MAX_KEPT_EVENTS) events_.pop_front();
  if (!filePath_.empty() && fileHealthy_) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(filePath_).parent_path(), ec);
    std::ofstream out(filePath_, std::ios::app | std::ios::binary);
    // Invalid UTF-8 in a message must not lose the line: replace it instead of throwing.
    out << events_.back().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // After one failure the file is not tried again by later calls.
    if (!out) fileHealthy_ = false;
  }
  return events_.back();
}

// Returns copies, oldest first, and only of events still kept in memory.
std::vector<nlohmann::json> AnalyticsLog::find(const std::string& sdk,
                                               const std::string& event) const {
  std::vector<nlohmann::json> out;
  for (const auto& e : events_) {
    if (e.value("sdk", "") == sdk && e.value("event", "") == event) out.push_back(e);
  }
  return out;
}

}  // namespace platform
