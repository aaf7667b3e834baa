#pragma once
// Local stand-in of the publisher SDK: initialisation with "loaded" and "ready" notifications,
// a readiness flag, remote integers, and level notifications. Readiness and callbacks arrive
// on the main thread on a later frame, after the configured delays.

#include <functional>
#include <string>
#include <vector>

#include "platform/sdk/SdkConfig.h"
#include "platform/sdk/SdkContext.h"

namespace platform {

class PublisherSdk {
 public:
  PublisherSdk(SdkContext context, SdkConfig::Publisher config);

  // Starts the SDK; a second call does nothing.
  void initialize();
  bool isInitialized() const { return initialized_; }
  // True from the frame on which the configured ready delay after initialise() has passed.
  bool isReady() const { return ready_; }

  int subscribeLoaded(std::function<void()> listener);
  int subscribeReady(std::function<void()> listener);

  // The remote value of `key` once the SDK is ready and has one, otherwise `defaultValue`.
  int getRemoteInt(const std::string& key, int defaultValue) const;

  void levelStarted(int index);
  void levelCompleted(int index, std::function<void()> onDone);
  void levelFailed(int index, std::function<void()> onDone);

  // Privacy: whether the player must be asked before tracking, the consent request (the answer
  // arrives on a later frame) and the privacy page. The stand-in records each request.
  bool isTrackingConsentRequired() const { return config_.trackingConsentRequired; }
  void requestTrackingConsent(std::function<void(bool granted)> onAnswer = {});
  void showPrivacyPage();

  const SdkConfig::Publisher& config() const { return config_; }
  SdkConfig::Publisher& config() { return config_; }

 private:
  void notifyAll(std::vector<std::pair<int, std::function<void()>>>& listeners);
  void levelEvent(const char* name, int index, std::function<void()> onDone);

  SdkContext ctx_;
  SdkConfig::Publisher config_;
  bool initialized_ = false;
  bool ready_ = false;
  int nextId_ = 1;
  std::vector<std::pair<int, std::function<void()>>> loadedListeners_;
  std::vector<std::pair<int, std::function<void()>>> readyListeners_;
};

}  // namespace platform
