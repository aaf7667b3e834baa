/*
 * Declares the component that ties one provider to an event list of floats, with its own offset,
 * multiplier and ease.
 */
#pragma once
// Forwards a provider's value into an event list whenever it changes.

#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/Ref.h"
#include "platform/tween/Ease.h"

namespace game {

class ProgressProvider;

using ProgressListenerEvent = platform::EventList<float>;

class ProgressListener : public platform::Component {
  MARIONETTE_COMPONENT(ProgressListener, platform::Component)
 public:
  ProgressListenerEvent listeners;
  platform::Ref<ProgressProvider> progressProvder;
  // Starts at -1, outside the usual 0 to 1 span, so that a first value in that span differs from
  // it.
  float lastProgress = -1.0f;
  float offset = 0.0f;
  float multiplier = 1.0f;
  platform::Ease ease = platform::Ease::Linear;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void update() override;
};

}  // namespace game
