#pragma once
// Turn progress values into an in-range state whose listeners hear only its changes, so templates
// can react to a stage while it runs: a face that smiles half way, a sound while the player moves
// fast, a prop shown once two conditions hold.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace game {

class ProgressProvider;

using ProgressEvent = platform::EventList<bool>;

class ProgressTrigger : public platform::Component {
  MARIONETTE_COMPONENT(ProgressTrigger, platform::Component)
 public:
  ProgressEvent listeners;
  bool inRange = false;

  void visitFields(platform::FieldVisitor& v) override;
  // Listeners run only when the state changes.
  void setInRange(bool b);
  bool isInRange() const { return inRange; }
};

// Combines the triggers on its own object and its direct children. Children report only changes
// and all start out of range, so counting the reports gives how many are in range.
class CompositeProgressTrigger : public ProgressTrigger {
  MARIONETTE_COMPONENT(CompositeProgressTrigger, ProgressTrigger)
 public:
  std::vector<platform::Ref<ProgressTrigger>> triggers;
  int triggerCount = 0;
  int inRangeTriggerCount = 0;

  void visitFields(platform::FieldVisitor& v) override;
  virtual void trigger(bool childInRange);

 protected:
  void awake() override;
};

class AndProgressTrigger : public CompositeProgressTrigger {
  MARIONETTE_COMPONENT(AndProgressTrigger, CompositeProgressTrigger)
 public:
  bool allInRange() const { return inRangeTriggerCount == triggerCount; }
  void trigger(bool childInRange) override;
};

class OrProgressTrigger : public CompositeProgressTrigger {
  MARIONETTE_COMPONENT(OrProgressTrigger, CompositeProgressTrigger)
 public:
  bool someInRange() const { return inRangeTriggerCount > 0; }
  void trigger(bool childInRange) override;
};

// In range while the done fraction (1 - provider value) lies in [progress, progress + range).
class ProgressProviderTrigger : public ProgressTrigger {
  MARIONETTE_COMPONENT(ProgressProviderTrigger, ProgressTrigger)
 public:
  float progress = 0.0f;
  float progressRange = 1.0f;
  platform::Ref<ProgressProvider> progressProvider;
  float lastFrameGuideProgress = 0.0f;
  bool reverse = false;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void update() override;
};

// In range while the done fraction grows faster than a threshold per tenth of a second; it
// switches off 0.75 s after a slow tick.
class ProgressSpeedTrigger : public ProgressTrigger {
  MARIONETTE_COMPONENT(ProgressSpeedTrigger, ProgressTrigger)
 public:
  static constexpr float TICK = 0.1f;
  static constexpr float RESET_DELAY = 0.75f;

  platform::Ref<ProgressProvider> progressProvider;
  float lastTickGuideProgress = 0.0f;
  float accumulatedProgress = 0.0f;
  float lastFrameGuideProgress = 0.0f;
  float maxProgressPerTenthOfSecond = 0.0f;
  platform::SequenceHandle pendingReset;

  void visitFields(platform::FieldVisitor& v) override;
  void tick();

 protected:
  void onEnable() override;
  void update() override;
  void onDisable() override;

 private:
  platform::Sequence doTicks();
  platform::SequenceHandle ticks_;
  platform::Sequence doReset();
};

// Fires when the provider's value moves by more than a threshold within one window, at most once
// per cooldown.
class TriggerEventOnSuddentProgressChange : public platform::Component {
  MARIONETTE_COMPONENT(TriggerEventOnSuddentProgressChange, platform::Component)
 public:
  platform::EventList<> listeners;
  platform::Ref<ProgressProvider> progressProvider;
  float lastFrameProgress = 0.0f;
  float progressAmountPerSecondToTrigger = 0.0f;
  float cooldownDelay = 0.0f;
  float period = 0.5f;
  float accumulatedTime = 0.0f;
  float accumulatedProgress = 0.0f;
  float lastTriggerTimestamp = 0.0f;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
  void update() override;
};

}  // namespace game
