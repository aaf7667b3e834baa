/*
 * Plays the states of a shared controller over time and turns them into a bone pose and blend
 * shape weights. setController comes first, because it builds the tables that map each clip's
 * tracks to common slots; setRestPose then fills a buffer sized there. Each advance moves the
 * clocks, measures root travel and either progresses a running fade or looks for a transition to
 * start. evaluate and evaluateShapes read that state without moving time, but they share mutable
 * scratch buffers, so one object must not be evaluated from two threads at once.
 */
#include "platform/anim/AnimatorPlayback.h"

#include <algorithm>
#include <cmath>

namespace platform {

void AnimatorPlayback::setController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  boneNames_.clear();
  slotsOfClip_.clear();
  shapeKeys_.clear();
  shapeSlotsOfClip_.clear();
  rootTrackOfClip_.clear();
  params_.clear();
  rootSlot_ = -1;
  inTransition_ = false;
  progress_ = 0.0f;
  rootDelta_ = glm::vec3(0.0f);
  current_ = Playing{};
  next_ = Playing{};
  if (!controller_) {
    rest_.clear();
    scratch_.clear();
    return;
  }
  // Merges the bones of all clips into one slot list, in order of first appearance. If clip 0 has
  // tracks A, B and clip 1 has B, C, the bones are A, B, C and the slot lists are {0, 1} and {1,
  // 2}. The per-clip tables get one entry per clip, so a clip index is valid in them too.
  for (const auto& clip : controller_->clips) {
    std::vector<int> slots;
    int rootTrack = -1;
    for (size_t t = 0; t < clip->tracks.size(); ++t) {
      const std::string& bone = clip->tracks[t].bone;
      auto it = std::find(boneNames_.begin(), boneNames_.end(), bone);
      // Computed before the push_back, which may invalidate the iterator. For a new bone the
      // iterator is end(), so the difference equals the current size, which is the slot the bone
      // is about to take.
      int slot = int(it - boneNames_.begin());
      if (it == boneNames_.end()) boneNames_.push_back(bone);
      slots.push_back(slot);
      if (bone == controller_->rootMotionBone) rootTrack = int(t);
    }
    slotsOfClip_.push_back(std::move(slots));
    std::vector<int> shapeSlots;
    for (const BlendShapeTrack& st : clip->shapeTracks) {
      const std::pair<std::string, int> key(st.object, st.shape);
      auto k = std::find(shapeKeys_.begin(), shapeKeys_.end(), key);
      shapeSlots.push_back(int(k - shapeKeys_.begin()));
      if (k == shapeKeys_.end()) shapeKeys_.push_back(key);
    }
    shapeSlotsOfClip_.push_back(std::move(shapeSlots));
    rootTrackOfClip_.push_back(rootTrack);
  }
  auto root = std::find(boneNames_.begin(), boneNames_.end(), controller_->rootMotionBone);
  if (root != boneNames_.end()) rootSlot_ = int(root - boneNames_.begin());
  // Discards any rest pose given earlier, as slots may now mean other bones; setRestPose has to be
  // called again after a controller change.
  rest_.assign(boneNames_.size(), BoneTRS{});
  scratch_.assign(boneNames_.size(), BoneTRS{});
  // params_ runs parallel to the controller's parameters, so one index serves both.
  for (const AnimatorParameter& p : controller_->parameters) {
    ParamValue v;
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    v.b = p.defaultBool;
    params_.push_back(v);
  }
  if (!controller_->states.empty()) {
    current_.state = std::clamp(controller_->defaultState, 0, int(controller_->states.size()) - 1);
  }
}

void AnimatorPlayback::setRestPose(std::span<const BoneTRS> rest) {
  // Surplus input is ignored, and slots beyond a short input keep the values they had.
  const size_t n = std::min(rest.size(), rest_.size());
  std::copy_n(rest.begin(), n, rest_.begin());
}

int AnimatorPlayback::parameterIndex(std::string_view name, AnimatorParameterType type) const {
  if (!controller_) return -1;
  const int i = controller_->findParameter(name);
  // A type mismatch looks the same as an unknown name, which is how setters reject it and getters
  // fall back to zero or false.
  if (i < 0 || controller_->parameters[size_t(i)].type != type) return -1;
  return i;
}

bool AnimatorPlayback::setFloat(std::string_view name, float value) {
  const int i = parameterIndex(name, AnimatorParameterType::Float);
  if (i < 0) return false;
  params_[size_t(i)].f = value;
  return true;
}

bool AnimatorPlayback::setInt(std::string_view name, int value) {
  const int i = parameterIndex(name, AnimatorParameterType::Int);
  if (i < 0) return false;
  params_[size_t(i)].i = value;
  return true;
}

bool AnimatorPlayback::setBool(std::string_view name, bool value) {
  const int i = parameterIndex(name, AnimatorParameterType::Bool);
  if (i < 0) return false;
  params_[size_t(i)].b = value;
  return true;
}

bool AnimatorPlayback::setTrigger(std::string_view name) {
  const int i = parameterIndex(name, AnimatorParameterType::Trigger);
  if (i < 0) return false;
  params_[size_t(i)].b = true;
  return true;
}

bool AnimatorPlayback::resetTrigger(std::string_view name) {
  const int i = parameterIndex(name, AnimatorParameterType::Trigger);
  if (i < 0) return false;
  params_[size_t(i)].b = false;
  return true;
}

float AnimatorPlayback::getFloat(std::string_view name) const {
  const int i = parameterIndex(name, AnimatorParameterType::Float);
  return i < 0 ? 0.0f : params_[size_t(i)].f;
}

int AnimatorPlayback::getInt(std::string_view name) const {
  const int i = parameterIndex(name, AnimatorParameterType::Int);
  return i < 0 ? 0 : params_[size_t(i)].i;
}

bool AnimatorPlayback::getBool(std::string_view name) const {
  int i = parameterIndex(name, AnimatorParameterType::Bool);
  if (i < 0) i = parameterIndex(name, AnimatorParameterType::Trigger);
  return i < 0 ? false : params_[size_t(i)].b;
}

// A non-null result also proves that the state index and its clip index are in range; rootTravel,
// samplePose and evaluateShapes rely on this when they index the per-clip tables directly.
const AnimationClip* AnimatorPlayback::clipOf(int state) const {
  if (!controller_ || state < 0 || size_t(state) >= controller_->states.size()) return nullptr;
  const int c = controller_->states[size_t(state)].clip;
  if (c < 0 || size_t(c) >= controller_->clips.size()) return nullptr;
  return controller_->clips[size_t(c)].get();
}

float AnimatorPlayback::lengthOf(int state) const {
  const AnimationClip* clip = clipOf(state);
  // Never returns 0, since normalized() divides by it. For a state without motion, normalised time
  // therefore equals seconds.
  return clip && clip->length > 0.0f ? clip->length : 1.0f;
}

float AnimatorPlayback::stateSpeed(int state) const {
  if (!controller_ || state < 0 || size_t(state) >= controller_->states.size()) return 1.0f;
  return controller_->states[size_t(state)].speed;
}

AnimatorStateInfo AnimatorPlayback::infoFor(const Playing& p) const {
  AnimatorStateInfo info;
  if (!controller_ || p.state < 0 || size_t(p.state) >= controller_->states.size()) return info;
  const AnimatorStateDef& def = controller_->states[size_t(p.state)];
  const AnimationClip* clip = clipOf(p.state);
  info.fullPathHash = def.fullPathHash;
  info.shortNameHash = def.shortNameHash;
  info.normalizedTime = normalized(p);
  info.length = clip ? clip->length : 0.0f;
  info.speed = def.speed;
  info.loop = clip ? clip->loop : false;
  // Points into the controller, so it is valid only as long as that controller is alive.
  info.name = &def.name;
  return info;
}

AnimatorStateInfo AnimatorPlayback::nextStateInfo() const {
  return inTransition_ ? infoFor(next_) : AnimatorStateInfo{};
}

bool AnimatorPlayback::play(int stateIndex, float normalizedTime) {
  if (!controller_ || stateIndex < 0 || size_t(stateIndex) >= controller_->states.size()) {
    return false;
  }
  const bool keep = std::isnan(normalizedTime) || normalizedTime == -INFINITY;
  if (!(keep && current_.state == stateIndex)) {
    current_.state = stateIndex;
    // Converts to seconds: 0.5 in a 2 s clip becomes 1.0.
    current_.time = keep ? 0.0f : normalizedTime * lengthOf(stateIndex);
  }
  inTransition_ = false;
  progress_ = 0.0f;
  return true;
}

bool AnimatorPlayback::crossFade(int stateIndex, float normalizedDuration, float normalizedOffset,
                                 float normalizedTransitionTime) {
  if (!controller_ || stateIndex < 0 || size_t(stateIndex) >= controller_->states.size()) {
    return false;
  }
  // No blending of three poses: a fade interrupted by another continues from its destination.
  if (inTransition_) current_ = next_;
  const float offset = std::isfinite(normalizedOffset) ? normalizedOffset : 0.0f;
  next_.state = stateIndex;
  next_.time = offset * lengthOf(stateIndex);
  // Must follow the replacement of current_ above, so that an interrupted fade is measured against
  // its new source. A normalised duration of 0.25 from a 2 s state gives 0.5 s. With a duration of
  // 0 the fade stays pending until the next advance completes it.
  transitionSeconds_ = std::max(0.0f, normalizedDuration) * lengthOf(current_.state);
  progress_ = std::isfinite(normalizedTransitionTime)
                  ? std::clamp(normalizedTransitionTime, 0.0f, 1.0f)
                  : 0.0f;
  inTransition_ = true;
  return true;
}

// Horizontal movement of the root bone between two unbounded state times, in seconds. It works
// backwards as well, giving a negated travel.
glm::vec3 AnimatorPlayback::rootTravel(int state, float from, float to) const {
  const AnimationClip* clip = clipOf(state);
  if (!clip || from == to) return glm::vec3(0.0f);
  const int c = controller_->states[size_t(state)].clip;
  const int track = rootTrackOfClip_[size_t(c)];
  if (track < 0) return glm::vec3(0.0f);
  const ClipCurve<glm::vec3>& curve = clip->tracks[size_t(track)].translation;
  if (curve.empty()) return glm::vec3(0.0f);
  glm::vec3 d(0.0f);
  if (clip->loop && clip->length > 0.0f) {
    const float len = clip->length;
    // Counts whole loops so that wrapping does not read as a jump back. With a 2 s clip moving 1
    // unit per second, going from 1.5 to 2.5 gives ka = 0 and kb = 1: one full loop of 2, plus
    // 0.5, minus 1.5, which is 1.
    const float ka = std::floor(from / len), kb = std::floor(to / len);
    d = (kb - ka) * (curve.sample(len) - curve.sample(0.0f)) + curve.sample(to - kb * len) -
        curve.sample(from - ka * len);
  } else {
    d = curve.sample(clip->localTime(to)) - curve.sample(clip->localTime(from));
  }
  // Vertical motion stays in the pose, matching samplePose, which pins only x and z.
  d.y = 0.0f;
  return d;
}

void AnimatorPlayback::advance(float dt) {
  rootDelta_ = glm::vec3(0.0f);
  if (!controller_ || current_.state < 0) return;
  const float d = dt * speed;
  // Taken before the clock moves, because checkTransitions needs both ends of the step to see
  // whether an exit time was crossed.
  const float prevNormalized = normalized(current_);
  const float fromTime = current_.time;
  current_.time += d * stateSpeed(current_.state);
  glm::vec3 travelA = rootTravel(current_.state, fromTime, current_.time);
  if (inTransition_) {
    const float nextFrom = next_.time;
    next_.time += d * stateSpeed(next_.state);
    const glm::vec3 travelB = rootTravel(next_.state, nextFrom, next_.time);
    // Weights the two travels by the progress from before this step.
    rootDelta_ = travelA + (travelB - travelA) * progress_;
    // Fade progress follows the animator's speed but not the speeds of the states. A 0.1 s step in
    // a 0.5 s fade adds 0.2.
    if (transitionSeconds_ > 0.0f) progress_ += d / transitionSeconds_;
    if (transitionSeconds_ <= 0.0f || progress_ >= 1.0f) {
      // The destination keeps the time it accumulated while fading, so its motion continues
      // without a jump. The graph is next checked on the following advance.
      current_ = next_;
      inTransition_ = false;
      progress_ = 0.0f;
    }
    return;  // a running fade is not interrupted by the graph
  }
  rootDelta_ = travelA;
  checkTransitions(prevNormalized);
}

// All conditions must hold, so a transition without any passes at once. Each parameter index must
// be valid in params_.
bool AnimatorPlayback::conditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const ParamValue& v = params_[size_t(c.parameter)];
    const AnimatorParameterType type = controller_->parameters[size_t(c.parameter)].type;
    const float number = type == AnimatorParameterType::Int ? float(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = v.b;
        break;
      case AnimatorConditionMode::IfNot:
        ok = !v.b;
        break;
      case AnimatorConditionMode::Greater:
        ok = number > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = number < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        // The threshold is rounded to the nearest integer, so 2.6 compares as 3.
        ok = v.i == int(std::lround(c.threshold));
        break;
      case AnimatorConditionMode::NotEqual:
        ok = v.i != int(std::lround(c.threshold));
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void AnimatorPlayback::startTransition(const AnimatorTransition& t) {
  // Clears only the triggers this transition tests; others stay pending for later checks.
  for (const AnimatorCondition& c : t.conditions) {
    if (controller_->parameters[size_t(c.parameter)].type == AnimatorParameterType::Trigger) {
      params_[size_t(c.parameter)].b = false;
    }
  }
  const float sourceLength = lengthOf(current_.state);
  next_.state = t.to;
  next_.time = t.offset * lengthOf(t.to);
  // A fixed duration is already in seconds; otherwise 0.25 from a 2 s source gives 0.5 s.
  transitionSeconds_ = t.fixedDuration ? t.duration : t.duration * sourceLength;
  progress_ = 0.0f;
  inTransition_ = true;
  // A zero-length transition switches immediately, so the next evaluate already shows the
  // destination.
  if (transitionSeconds_ <= 0.0f) {
    current_ = next_;
    inTransition_ = false;
  }
}

// The first transition in list order that passes wins and ends the search, so the order of the
// controller's list is its priority.
void AnimatorPlayback::checkTransitions(float prevNormalized) {
  const float nt = normalized(current_);
  const AnimationClip* clip = clipOf(current_.state);
  const bool looping = clip && clip->loop;
  for (const AnimatorTransition& t : controller_->transitions) {
    if (t.from >= 0 && t.from != current_.state) continue;
    // Keeps an any-state transition from restarting the state it leads to while that state is
    // playing.
    if (t.from < 0 && t.to == current_.state) continue;
    if (t.hasExitTime) {
      bool reached = false;
      // With exitTime 0.9, a step from 1.85 to 1.95 raises the floor from 0 to 1 and counts as
      // reached, while 1.95 to 2.05 leaves it at 1 and does not. If the conditions fail on the
      // crossing step, a looping state has to wait for its next pass.
      if (looping) {
        // Each loop passes the exit point once; a step of 0 passes nothing.
        reached = nt >= t.exitTime &&
                  (prevNormalized < t.exitTime ||
                   std::floor(nt - t.exitTime) > std::floor(prevNormalized - t.exitTime));
      } else {
        // Stays true once passed, so a condition that becomes true later can still fire.
        reached = nt >= t.exitTime;
      }
      if (!reached) continue;
    }
    if (!conditionsHold(t)) continue;
    startTransition(t);
    return;
  }
}

void AnimatorPlayback::samplePose(const Playing& p, std::span<BoneTRS> pose) const {
  // The rest pose goes in first and the clip is sampled over it; a state without a clip shows the
  // rest pose alone.
  std::copy_n(rest_.begin(), std::min(rest_.size(), pose.size()), pose.begin());
  const AnimationClip* clip = clipOf(p.state);
  if (!clip) return;
  const int c = controller_->states[size_t(p.state)].clip;
  clip->sample(clip->localTime(p.time), slotsOfClip_[size_t(c)], pose);
  if (extractRootMotion && rootSlot_ >= 0 && size_t(rootSlot_) < pose.size()) {
    const int track = rootTrackOfClip_[size_t(c)];
    if (track >= 0 && !clip->tracks[size_t(track)].translation.empty()) {
      // Holds x and z at the clip's time 0 value, since rootTravel reports that movement
      // separately. Height is left as sampled.
      const glm::vec3 start = clip->tracks[size_t(track)].translation.sample(0.0f);
      pose[size_t(rootSlot_)].translation.x = start.x;
      pose[size_t(rootSlot_)].translation.z = start.z;
    }
  }
}

void AnimatorPlayback::evaluate(std::span<BoneTRS> pose) const {
  if (!controller_) return;
  samplePose(current_, pose);
  // At zero progress the source pose is already the result, so the destination is not sampled.
  if (!inTransition_ || progress_ <= 0.0f) return;
  samplePose(next_, scratch_);
  const size_t n = std::min(pose.size(), scratch_.size());
  for (size_t i = 0; i < n; ++i) pose[i] = blendBoneTRS(pose[i], scratch_[i], progress_);
}

void AnimatorPlayback::evaluateShapes(std::span<float> weights) const {
  // NaN marks a weight that no clip keys. Without a controller the whole output is NaN, whereas
  // evaluate leaves its output untouched.
  std::fill(weights.begin(), weights.end(), std::nanf(""));
  if (!controller_) return;
  auto sampleInto = [&](const Playing& p, std::span<float> out) {
    const AnimationClip* clip = clipOf(p.state);
    if (!clip) return;
    const int c = controller_->states[size_t(p.state)].clip;
    clip->sampleShapes(clip->localTime(p.time), shapeSlotsOfClip_[size_t(c)], out);
  };
  sampleInto(current_, weights);
  if (!inTransition_ || progress_ <= 0.0f) return;
  shapeScratch_.assign(weights.size(), std::nanf(""));
  sampleInto(next_, shapeScratch_);
  // A shape only one side keys fades from or to 0, as an unkeyed weight rests there.
  for (size_t i = 0; i < weights.size(); ++i) {
    const float a = weights[i], b = shapeScratch_[i];
    // Leaves the NaN in place when neither side keys the shape. If only the destination keys it,
    // at 80, progress 0.25 gives 0 × 0.75 + 80 × 0.25 = 20.
    if (std::isnan(a) && std::isnan(b)) continue;
    weights[i] =
        (std::isnan(a) ? 0.0f : a) * (1.0f - progress_) + (std::isnan(b) ? 0.0f : b) * progress_;
  }
}

}  // namespace platform
