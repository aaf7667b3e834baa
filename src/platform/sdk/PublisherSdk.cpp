/*
 * Plays the publisher service locally: requests are recorded through the context and their answers
 * posted with configured delays. Initialisation posts one notification for the loaded listeners
 * and another that raises the ready flag, after which remote integers are served. Neither
 * notification is repeated, so a listener has to subscribe before its own one runs.
 */
#include "platform/sdk/PublisherSdk.h"

#include "platform/core/Guard.h"

namespace platform {

PublisherSdk::PublisherSdk(SdkContext context, SdkConfig::Publisher config)
    : ctx_(context), config_(std::move(config)) {}

void PublisherSdk::initialize() {
  if (initialized_) return;
  initialized_ = true;
  ctx_.record("publisher", "initialize");
  ctx_.post(0.0, [this] { notifyAll(loadedListeners_); });
  ctx_.post(config_.readyDelay, [this] {
    // The flag goes up before the listeners run, so a listener that calls getRemoteInt already
    // gets the configured value.
    ready_ = true;
    notifyAll(readyListeners_);
  });
}

void PublisherSdk::notifyAll(std::vector<std::pair<int, std::function<void()>>>& listeners) {
  // Iterating over a copy lets a listener subscribe another one without invalidating the loop; the
  // newcomer is not called in this round.
  const auto snapshot = listeners;
  for (const auto& [id, l] : snapshot) guarded(ctx_.engine.logger(), l);
}

int PublisherSdk::subscribeLoaded(std::function<void()> listener) {
  // Both lists draw on one counter, so ids are unique across them: a loaded listener may get 1 and
  // the next ready listener 2.
  loadedListeners_.emplace_back(nextId_, std::move(listener));
  return nextId_++;
}

int PublisherSdk::subscribeReady(std::function<void()> listener) {
  readyListeners_.emplace_back(nextId_, std::move(listener));
  return nextId_++;
}

int PublisherSdk::getRemoteInt(const std::string& key, int defaultValue) const {
  if (!ready_) return defaultValue;
  auto it = config_.remoteInts.find(key);
  return it == config_.remoteInts.end() ? defaultValue : it->second;
}

void PublisherSdk::levelEvent(const char* name, int index, std::function<void()> onDone) {
  ctx_.record("publisher", name, {{"index", index}});
  if (onDone) ctx_.post(config_.callbackDelay, std::move(onDone));
}

void PublisherSdk::levelStarted(int index) { levelEvent("levelStarted", index, nullptr); }
void PublisherSdk::levelCompleted(int index, std::function<void()> onDone) {
  levelEvent("levelCompleted", index, std::move(onDone));
}
void PublisherSdk::levelFailed(int index, std::function<void()> onDone) {
  levelEvent("levelFailed", index, std::move(onDone));
}

void PublisherSdk::requestTrackingConsent(std::function<void(bool granted)> onAnswer) {
  ctx_.record("publisher", "requestTrackingConsent");
  if (onAnswer) ctx_.post(config_.callbackDelay, [onAnswer] { onAnswer(true); });
}

void PublisherSdk::showPrivacyPage() { ctx_.record("publisher", "showPrivacyPage"); }

}  // namespace platform
