// Phones' browsers move the device through navigator.vibrate; desktop browsers and some phones
// have none, and then the backend reports itself unsupported.
#include <emscripten.h>

#include <algorithm>

#include "platform/haptics/Haptics.h"

namespace platform {

namespace {

EM_JS(int, browserCanVibrate, (), {
  return typeof navigator != "undefined" && typeof navigator.vibrate == "function" ? 1 : 0;
});
EM_JS(void, browserVibrate, (int milliseconds), {
  try {
    navigator.vibrate(milliseconds);
  } catch (e) {
  }
});

// The browser offers a duration only: stronger types pulse longer.
int pulseMilliseconds(HapticType type) {
  switch (type) {
    case HapticType::Selection:
      return 8;
    case HapticType::LightImpact:
    case HapticType::SoftImpact:
      return 12;
    case HapticType::MediumImpact:
    case HapticType::Success:
      return 20;
    case HapticType::HeavyImpact:
    case HapticType::RigidImpact:
    case HapticType::Warning:
      return 30;
    case HapticType::Failure:
      return 45;
    case HapticType::None:
      break;
  }
  return 0;
}

class VibrationBackend : public HapticsBackend {
 public:
  bool supported() const override { return supported_; }
  void play(HapticType type) override {
    if (int ms = pulseMilliseconds(type); supported_ && ms > 0) browserVibrate(ms);
  }
  void playTransient(float intensity, float sharpness) override {
    if (!supported_) return;
    // Sharp pulses are short; intensity stretches them up to 40 ms.
    float ms = 5.0f + 35.0f * std::clamp(intensity, 0.0f, 1.0f) *
                          (1.0f - 0.5f * std::clamp(sharpness, 0.0f, 1.0f));
    browserVibrate(int(ms));
  }

 private:
  bool supported_ = browserCanVibrate() != 0;
};

}  // namespace

std::unique_ptr<HapticsBackend> makeVibrationBackend() {
  return std::make_unique<VibrationBackend>();
}

}  // namespace platform
