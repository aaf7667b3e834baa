#pragma once

#include <functional>

#include "platform/tween/Tween.h"

namespace platform {

class TimelineCore;

// A sequence of tweens, intervals and callbacks on one timeline, played, looped and eased as a
// whole (its own ease defaults to linear). Tweens given to it may already have been created and
// started elsewhere: the sequence takes them over. Build it before it first plays (the frame it
// was created in); additions after that, and tweens that cannot be taken (killed, in another
// sequence), are refused with a warning.
class Timeline : public Tween {
 public:
  Timeline() = default;
  explicit Timeline(std::shared_ptr<TimelineCore> core);

  // After everything so far.
  Timeline& append(const Tween& tween);
  // At the start of the last tween added.
  Timeline& join(const Tween& tween);
  Timeline& insert(float time, const Tween& tween);
  // At the very start, moving everything else later.
  Timeline& prepend(const Tween& tween);
  Timeline& appendInterval(float seconds);
  Timeline& prependInterval(float seconds);
  Timeline& appendCallback(std::function<void()> callback);
  Timeline& insertCallback(float time, std::function<void()> callback);

 private:
  TimelineCore* timeline() const;
  void refused(const char* what) const;
};

}  // namespace platform
