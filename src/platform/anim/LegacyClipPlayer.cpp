/*
 * Keeps a list of clips and the time of the current one, and samples it into a pose shared by all
 * clips. Clips, speeds and slot lists are parallel arrays, and each slot list maps a clip's tracks
 * to positions in one merged bone list. setClips resets everything, so the rest pose must be set
 * after it.
 */
#include "platform/anim/LegacyClipPlayer.h"

#include <algorithm>

namespace platform {

void LegacyClipPlayer::setClips(std::vector<std::shared_ptr<const AnimationClip>> clips) {
  clips_.clear();
  for (auto& c : clips) {
    if (c) clips_.push_back(std::move(c));
  }
  speeds_.assign(clips_.size(), 1.0f);
  slotsOfClip_.clear();
  boneNames_.clear();
  for (const auto& clip : clips_) {
    std::vector<int> slots;
    for (const BoneTrack& t : clip->tracks) {
      auto it = std::find(boneNames_.begin(), boneNames_.end(), t.bone);
      // For a new bone `it` is the end, so the slot equals the index the push below fills. Clips
      // with tracks {hip, knee} and {knee, foot} give the names hip, knee, foot and the slots {0,
      // 1} and {1, 2}.
      slots.push_back(int(it - boneNames_.begin()));
      if (it == boneNames_.end()) boneNames_.push_back(t.bone);
    }
    slotsOfClip_.push_back(std::move(slots));
  }
  rest_.assign(boneNames_.size(), BoneTRS{});
  current_ = -1;
  time_ = 0.0f;
}

void LegacyClipPlayer::setRestPose(std::span<const BoneTRS> rest) {
  std::copy_n(rest.begin(), std::min(rest.size(), rest_.size()), rest_.begin());
}

int LegacyClipPlayer::find(std::string_view name) const {
  for (size_t i = 0; i < clips_.size(); ++i) {
    // The first match wins when names repeat.
    if (clips_[i]->name == name) return int(i);
  }
  return -1;
}

bool LegacyClipPlayer::play(std::string_view name) {
  const int i = find(name);
  if (i < 0) return false;
  current_ = i;
  time_ = 0.0f;
  return true;
}

void LegacyClipPlayer::stop() { current_ = -1; }

bool LegacyClipPlayer::setSpeed(std::string_view name, float speed) {
  const int i = find(name);
  if (i < 0) return false;
  speeds_[size_t(i)] = speed;
  return true;
}

float LegacyClipPlayer::getSpeed(std::string_view name) const {
  const int i = find(name);
  return i < 0 ? 1.0f : speeds_[size_t(i)];
}

const AnimationClip* LegacyClipPlayer::currentClip() const {
  return current_ >= 0 ? clips_[size_t(current_)].get() : nullptr;
}

bool LegacyClipPlayer::isPlaying() const {
  const AnimationClip* c = currentClip();
  if (!c) return false;
  // A negative speed ends a non-looping clip as soon as time drops below 0. The clip stays current
  // after its end, so evaluate still writes a pose.
  return c->loop || (time_ >= 0.0f && time_ < c->length);
}

void LegacyClipPlayer::advance(float dt) {
  if (current_ < 0) return;
  // Time is neither wrapped nor clamped here; localTime maps it when the pose is evaluated.
  time_ += dt * speeds_[size_t(current_)];
}

void LegacyClipPlayer::evaluate(std::span<BoneTRS> pose) const {
  const AnimationClip* c = currentClip();
  if (!c) return;
  // Starting from the rest pose keeps bones without a track in this clip from holding what an
  // earlier clip left there.
  std::copy_n(rest_.begin(), std::min(rest_.size(), pose.size()), pose.begin());
  c->sample(c->localTime(time_), slotsOfClip_[size_t(current_)], pose);
}

}  // namespace platform
