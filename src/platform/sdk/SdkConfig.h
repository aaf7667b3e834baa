#pragma once
// Configuration of the local SDK stand-ins, read from "sdk.json" in the data folder. Every value
// has a default, so a missing file (or a missing entry) gives a fully working offline setup.
//
//   {
//     "publisher": {"readyDelay": 1.0, "callbackDelay": 0.0, "remoteInts": {"Iap": 0}},
//     "analytics": {"remoteConfigDelay": 1.0, "remoteStrings": {"levelOrderKey": "AE"}},
//     "regional":  {"channel": "marionette", "projectId": "1", "configDelay": 0.0,
//                   "configSucceeds": true, "serverConfig": {"mggq": "1", "lawd": "1"},
//                   "adsReady": true, "adResult": 0, "adDelay": 0.0,
//                   "interstitialFromLevel": 0, "interstitialEvery": 1, "hasExitDialog": false},
//     "connectivity": "auto"
//   }
//
// "connectivity" is "auto" (the device's own state), "online" or "offline".
//
// Delays are seconds of unscaled time, or the string "never".

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/Connectivity.h"

namespace platform {

// Seconds until an answer arrives; nullopt means it never does.
using SdkDelay = std::optional<double>;

struct SdkConfig {
  static constexpr const char* FILE_NAME = "sdk.json";

  struct Publisher {
    SdkDelay readyDelay = 1.0;     // from initialise() to ready
    SdkDelay callbackDelay = 0.0;  // level notifications' completion callbacks
    std::map<std::string, int> remoteInts;
    bool trackingConsentRequired = false;
  } publisher;

  struct Analytics {
    SdkDelay remoteConfigDelay = 1.0;  // from initialise() to remote configuration ready
    std::map<std::string, std::string> remoteStrings;
  } analytics;

  struct Regional {
    std::string channel = "marionette";
    std::string projectId = "1";
    SdkDelay configDelay = 0.0;  // from a configuration request to its answer
    bool configSucceeds = true;
    std::map<std::string, std::string> serverConfig{{"mggq", "1"}, {"lawd", "1"}};
    // Adverts of the library: whether rewarded videos are ready, the result a shown one ends
    // with (0 = watched), and the levels at which an interstitial has to open: from
    // `interstitialFromLevel` on (0 or less: never), every `interstitialEvery` levels.
    bool adsReady = true;
    int adResult = 0;
    SdkDelay adDelay = 0.0;  // from opening an advert to its result, without a presenter
    int interstitialFromLevel = 0;
    int interstitialEvery = 1;
    bool hasExitDialog = false;  // the channel offers its own exit dialog
  } regional;

  Connectivity::Mode connectivity = Connectivity::Mode::Auto;

  // Parses a configuration text; entries that are missing keep their defaults. Problems are
  // appended to `errors` (the entry in question keeps its default).
  static SdkConfig parse(const std::string& text, std::vector<std::string>& errors);
  // Reads "<dataDir>/sdk.json"; a missing file is not an error.
  static SdkConfig load(const std::string& dataDir, std::vector<std::string>& errors);
};

}  // namespace platform
