/*
 * Applies the global switch and the 0..1 clamp before passing haptic calls to the backend.
 */
#include "platform/haptics/Haptics.h"

#include <algorithm>

namespace platform {

Haptics::Haptics(Engine& engine, std::unique_ptr<HapticsBackend> backend)
    : engine_(engine), backend_(std::move(backend)) {
  engine_.setService<Haptics>(this);
}

Haptics::~Haptics() {
  // Another instance may have registered since; its registration must survive this one's
  // destruction.
  if (engine_.service<Haptics>() == this) engine_.setService<Haptics>(nullptr);
}

void Haptics::play(HapticType type) {
  if (!enabled_ || type == HapticType::None) return;
  backend_->play(type);
}

void Haptics::playTransient(float intensity, float sharpness) {
  if (!enabled_) return;
  backend_->playTransient(std::clamp(intensity, 0.0f, 1.0f), std::clamp(sharpness, 0.0f, 1.0f));
}

}  // namespace platform
