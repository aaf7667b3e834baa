/*
 * Turns level events into SDK reports through short sequences that can outlast the call. Starts
 * and completions wait one frame, test whether the publisher SDK is ready, and get one second
 * chance after RETRY_DELAY. Failures are reported at once or dropped, and restarts wait a frame
 * but are not retried.
 */
#include "services/CorvaneHelper.h"

#include "platform/sdk/PublisherSdk.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::CorvaneHelper)

bool CorvaneHelper::publisherReady() const {
  auto* p = engine().service<platform::PublisherSdk>();
  // A missing service counts as not ready, so code behind this check can use the service pointer
  // directly.
  return p && p->isReady();
}

void CorvaneHelper::OnLevelStarted(int index, bool isSpecial, const std::string& pack, int n) {
  startSequence(doOnLevelStarted(index, isSpecial, pack, n, true));
}

void CorvaneHelper::OnLevelComplete(int index, bool isSpecial, const std::string& pack, int n) {
  startSequence(doOnLevelComplete(index, isSpecial, pack, n, true));
}

void CorvaneHelper::OnLevelFailed(int index, const std::string& reason, bool isSpecial,
                                  const std::string& pack, int n) {
  if (!publisherReady()) return;
  if (isSpecial) {
    AnalyticsSdkHelper::OnLevelFailed(index, reason, isSpecial, pack, n);
  } else {
    engine().service<platform::PublisherSdk>()->levelFailed(index, [] {});
  }
}

void CorvaneHelper::OnLevelRestarted(int index, bool isSpecial, const std::string& pack, int n) {
  startSequence(doOnLevelRestarted(index, isSpecial, pack, n));
}

// The pack name is a copy because the sequence resumes after the caller's reference may be gone.
platform::Sequence CorvaneHelper::doOnLevelStarted(int index, bool isSpecial, std::string pack,
                                                   int n, bool allowRetry) {
  co_await platform::nextFrame();
  if (publisherReady()) {
    engine().logger().trace("Issuing level start analytics " + pack + std::to_string(index));
    if (isSpecial) {
      AnalyticsSdkHelper::OnLevelStarted(index, isSpecial, pack, n);
    } else {
      engine().service<platform::PublisherSdk>()->levelStarted(index);
    }
  } else if (allowRetry) {
    engine().logger().trace("Retrying level start analytics " + std::to_string(index));
    co_await platform::seconds(RETRY_DELAY);
    // The second attempt passes false, which ends the chain. An SDK that is not ready at the first
    // check is asked again about 5 seconds and one frame later, then the report is given up.
    startSequence(doOnLevelStarted(index, isSpecial, pack, n, false));
  } else {
    engine().logger().trace("Unable to log level start");
  }
}

platform::Sequence CorvaneHelper::doOnLevelComplete(int index, bool isSpecial, std::string pack,
                                                    int n, bool allowRetry) {
  co_await platform::nextFrame();
  if (publisherReady()) {
    if (isSpecial) {
      AnalyticsSdkHelper::OnLevelComplete(index, isSpecial, pack, n);
    } else {
      engine().service<platform::PublisherSdk>()->levelCompleted(index, [] {});
    }
  } else if (allowRetry) {
    co_await platform::seconds(RETRY_DELAY);
    startSequence(doOnLevelComplete(index, isSpecial, pack, n, false));
  }
}

platform::Sequence CorvaneHelper::doOnLevelRestarted(int index, bool isSpecial, std::string pack,
                                                     int n) {
  co_await platform::nextFrame();
  // Restarts of main and special levels alike go to the analytics helper.
  if (publisherReady()) AnalyticsSdkHelper::OnLevelRestarted(index, isSpecial, pack, n);
}

}  // namespace game
