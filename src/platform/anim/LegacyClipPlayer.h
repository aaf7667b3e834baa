#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace platform {

// Plays one clip at a time by name, each clip with its own speed: the simple player for props
// that need no state machine.
class LegacyClipPlayer {
 public:
  void setClips(std::vector<std::shared_ptr<const AnimationClip>> clips);
  const std::vector<std::shared_ptr<const AnimationClip>>& clips() const { return clips_; }
  const std::vector<std::string>& boneNames() const { return boneNames_; }
  void setRestPose(std::span<const BoneTRS> rest);

  // Restarts the named clip from 0; false when there is no such clip.
  bool play(std::string_view name);
  void stop();
  bool setSpeed(std::string_view name, float speed);
  float getSpeed(std::string_view name) const;  // 1 when unknown
  bool isPlaying() const;                       // a non-looping clip stops at its end
  const AnimationClip* currentClip() const;
  float time() const { return time_; }

  void advance(float dt);
  // Writes one BoneTRS per bone name; leaves the pose untouched when nothing plays.
  void evaluate(std::span<BoneTRS> pose) const;

 private:
  int find(std::string_view name) const;
  std::vector<std::shared_ptr<const AnimationClip>> clips_;
  std::vector<float> speeds_;
  std::vector<std::vector<int>> slotsOfClip_;
  std::vector<std::string> boneNames_;
  std::vector<BoneTRS> rest_;
  int current_ = -1;
  float time_ = 0.0f;
};

}  // namespace platform
