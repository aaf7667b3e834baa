#include "platform/sdk/SdkConfig.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace platform {

namespace {

using Json = nlohmann::json;

// Accepts two forms: the word never empties the optional, and a number from 0 up is taken as
// seconds. A value of -1 or the string "2" is reported and leaves the delay as it was.
void readDelay(const Json& obj, const char* key, SdkDelay& out, const std::string& where,
               std::vector<std::string>& errors) {
  if (!obj.contains(key)) return;
  const Json& v = obj[key];
  if (v.is_string() && v.get<std::string>() == "never") {
    out = std::nullopt;
  } else if (v.is_number() && v.get<double>() >= 0.0) {
    out = v.get<double>();
  } else {
    errors.push_back(where + "." + key + ": expected seconds (>= 0) or \"never\"");
  }
}

void readString(const Json& obj, const char* key, std::string& out, const std::string& where,
                std::vector<std::string>& errors) {
  if (!obj.contains(key)) return;
  if (obj[key].is_string()) {
    out = obj[key].get<std::string>();
  } else {
    errors.push_back(where + "." + key + ": expected a string");
  }
}

void readBool(const Json& obj, const char* key, bool& out, const std::string& where,
              std::vector<std::string>& errors) {
  if (!obj.contains(key)) return;
  if (obj[key].is_boolean()) {
    out = obj[key].get<bool>();
  } else {
    errors.push_back(where + "." + key + ": expected a bool");
  }
}

void readInt(const Json& obj, const char* key, int& out, const std::string& where,
             std::vector<std::string>& errors) {
  if (!obj.contains(key)) return;
  // A number written as 1.0 is parsed as floating point, so it is refused here although its value
  // is whole.
  if (obj[key].is_number_integer()) {
    out = obj[key].get<int>();
  } else {
    errors.push_back(where + "." + key + ": expected an integer");
  }
}

// Merges into the map entry by entry: keys already present stay unless the object names them, and
// a bad entry is skipped while the rest still go in. Reading {"a": 1, "b": "x"} as integers stores
// a and reports b.
template <class T>
void readMap(const Json& obj, const char* key, std::map<std::string, T>& out,
             const std::string& where, std::vector<std::string>& errors) {
  if (!obj.contains(key)) return;
  const Json& m = obj[key];
  if (!m.is_object()) {
    errors.push_back(where + "." + key + ": expected an object");
    return;
  }
  for (auto it = m.begin(); it != m.end(); ++it) {
    // The branch is chosen at compile time, since the string assignment below would not compile
    // for a map of int. A T other than int is read as a string.
    if constexpr (std::is_same_v<T, int>) {
      if (it.value().is_number_integer()) {
        out[it.key()] = it.value().get<int>();
        continue;
      }
    } else {
      if (it.value().is_string()) {
        out[it.key()] = it.value().get<std::string>();
        continue;
      }
    }
    // Reached only when the value had the wrong type, because a stored entry has already moved on
    // with continue.
    errors.push_back(where + "." + key + "." + it.key() + ": wrong kind of value");
  }
}

// Null tells the caller to skip the section: an absent key does so silently, one of the wrong type
// with a message. The pointer refers into root, so root must outlive it and stay unchanged.
const Json* section(const Json& root, const char* key, std::vector<std::string>& errors) {
  if (!root.contains(key)) return nullptr;
  if (!root[key].is_object()) {
    errors.push_back(std::string(key) + ": expected an object");
    return nullptr;
  }
  return &root[key];
}

}  // namespace

SdkConfig SdkConfig::parse(const std::string& text, std::vector<std::string>& errors) {
  SdkConfig c;
  // The last argument turns exceptions off, so malformed text gives a discarded value that the
  // next check catches.
  Json root = Json::parse(text, nullptr, false);
  // Text such as [1] is valid JSON but has no named sections, so it is reported the same way and
  // the defaults are returned.
  if (root.is_discarded() || !root.is_object()) {
    errors.push_back("not a JSON object");
    return c;
  }
  if (const Json* p = section(root, "publisher", errors)) {
    readDelay(*p, "readyDelay", c.publisher.readyDelay, "publisher", errors);
    readDelay(*p, "callbackDelay", c.publisher.callbackDelay, "publisher", errors);
    readMap(*p, "remoteInts", c.publisher.remoteInts, "publisher", errors);
    if (const auto it = p->find("trackingConsentRequired"); it != p->end()) {
      if (it->is_boolean()) {
        c.publisher.trackingConsentRequired = it->get<bool>();
      } else {
        errors.push_back("publisher.trackingConsentRequired: not true or false");
      }
    }
  }
  if (const Json* a = section(root, "analytics", errors)) {
    readDelay(*a, "remoteConfigDelay", c.analytics.remoteConfigDelay, "analytics", errors);
    readMap(*a, "remoteStrings", c.analytics.remoteStrings, "analytics", errors);
  }
  if (const Json* r = section(root, "regional", errors)) {
    readString(*r, "channel", c.regional.channel, "regional", errors);
    readString(*r, "projectId", c.regional.projectId, "regional", errors);
    readDelay(*r, "configDelay", c.regional.configDelay, "regional", errors);
    readBool(*r, "configSucceeds", c.regional.configSucceeds, "regional", errors);
    readBool(*r, "adsReady", c.regional.adsReady, "regional", errors);
    readBool(*r, "hasExitDialog", c.regional.hasExitDialog, "regional", errors);
    readInt(*r, "adResult", c.regional.adResult, "regional", errors);
    // Integers are taken without a range check; isInterstitialDue itself copes with zero and
    // negative values for this entry and the next.
    readInt(*r, "interstitialFromLevel", c.regional.interstitialFromLevel, "regional", errors);
    readInt(*r, "interstitialEvery", c.regional.interstitialEvery, "regional", errors);
    readDelay(*r, "adDelay", c.regional.adDelay, "regional", errors);
    if (r->contains("serverConfig")) {
      // The file's table replaces the defaults: a key it leaves out has no server value.
      c.regional.serverConfig.clear();
      readMap(*r, "serverConfig", c.regional.serverConfig, "regional", errors);
    }
  }
  if (root.contains("connectivity")) {
    const Json& v = root["connectivity"];
    const std::string mode = v.is_string() ? v.get<std::string>() : "";
    if (mode == "auto") {
      c.connectivity = Connectivity::Mode::Auto;
    } else if (mode == "online") {
      c.connectivity = Connectivity::Mode::Online;
    } else if (mode == "offline") {
      c.connectivity = Connectivity::Mode::Offline;
    } else {
      errors.push_back("connectivity: expected \"auto\", \"online\" or \"offline\"");
    }
  }
  return c;
}

SdkConfig SdkConfig::load(const std::string& dataDir, std::vector<std::string>& errors) {
  // No data folder means defaults at once; otherwise the path would be just the file name and
  // would pick up a file from the working directory.
  if (dataDir.empty()) return SdkConfig{};
  const std::filesystem::path path = std::filesystem::path(dataDir) / FILE_NAME;
  std::error_code ec;
  // With an error code passed in, exists returns false instead of throwing, so a path that cannot
  // be queried is treated like a missing file and gives the defaults.
  if (!std::filesystem::exists(path, ec)) return SdkConfig{};
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back(path.string() + ": cannot be read");
    return SdkConfig{};
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // Collected apart so that each message can be prefixed with the file's path, which parse does
  // not know, while messages already in the caller's list stay as they are.
  std::vector<std::string> local;
  SdkConfig c = parse(ss.str(), local);
  for (auto& e : local) errors.push_back(path.string() + ": " + e);
  return c;
}

}  // namespace platform
