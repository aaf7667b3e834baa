#pragma once
// The rewarded video of the offline advert layer: a full-screen panel that says it is a test
// advert, counts down and grants its reward only when the countdown ends. Closing it early grants
// nothing. Counts real time, so a paused game does not hold it open.

#include <functional>
#include <string>

#include "platform/core/Engine.h"

namespace platform {
class Text;
}

namespace game {

class TestAdvert : public platform::Component {
  MARIONETTE_COMPONENT(TestAdvert, platform::Component)
 public:
  // How long every test advert plays.
  static float durationSeconds;

  // Opens an advert over everything; `onWatched` runs on the frame the countdown ends, unless
  // `owner` is gone by then; `onClosed` when the player closes it early. Returns the advert
  // (tests close or wait for it), or none while another one plays.
  static TestAdvert* show(platform::Component& owner, const std::string& placement,
                          std::function<void()> onWatched, std::function<void()> onClosed = {});
  // The advert open now, if any.
  static TestAdvert* current(platform::Engine& engine);

  std::string placement;
  float remaining = 0.0f;

  // The player's close button: no reward.
  void close();

 protected:
  void update() override;

 private:
  void refreshCountdown();
  platform::Ref<platform::Component> owner_;
  std::function<void()> onWatched_;
  std::function<void()> onClosed_;
  platform::Ref<platform::Text> countdown_;
  bool done_ = false;
};

}  // namespace game
