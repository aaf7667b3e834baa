#pragma once

#include <optional>
#include <string_view>

#include "platform/core/Reflect.h"

namespace platform {

class AnimationCurve;

// The numeric order is fixed: code and tables may rely on it. Files store eases by name.
enum class Ease : int {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  // Shaped by an AnimationCurve over [0, 1]; linear when no curve is given.
  Custom,
};

inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;
inline constexpr int EASE_COUNT = static_cast<int>(Ease::Custom) + 1;

// Eased fraction for t in [0, 1] (t is clamped; NaN counts as 0). Every ease maps 0 to 0 and
// 1 to 1; elastic and back ones leave [0, 1] in between.
float evaluate(Ease ease, float t);
// Same, with the curve used by Ease::Custom (ignored by the others; may be null).
float evaluate(Ease ease, float t, const AnimationCurve* curve);

// Name tables for files: the enumerator's own spelling ("InOutBack").
std::string_view toName(Ease ease);
std::optional<Ease> easeFromName(std::string_view name);

}  // namespace platform

MARIONETTE_ENUM(platform::Ease, "Linear", "InSine", "OutSine", "InOutSine", "InQuad", "OutQuad",
                "InOutQuad", "InCubic", "OutCubic", "InOutCubic", "InQuart", "OutQuart",
                "InOutQuart", "InQuint", "OutQuint", "InOutQuint", "InExpo", "OutExpo", "InOutExpo",
                "InCirc", "OutCirc", "InOutCirc", "InElastic", "OutElastic", "InOutElastic",
                "InBack", "OutBack", "InOutBack", "InBounce", "OutBounce", "InOutBounce", "Custom");
