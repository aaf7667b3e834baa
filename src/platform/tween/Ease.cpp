/*
 * Turns a linear progress value into an eased one and converts eases to and from their names. The
 * public evaluate() clamps the input, sends Custom to the curve and answers the exact end points
 * itself, so raw() only receives values strictly between 0 and 1. The formulas in raw() rely on
 * that range. Names live in one table indexed by the enum's numeric value, which both lookup
 * directions share.
 */
#include "platform/tween/Ease.h"

#include <array>
#include <cmath>

#include "platform/tween/AnimationCurve.h"

namespace platform {
namespace {

constexpr float PI = 3.14159265358979323846f;
// This factor makes InBack dip to about -0.1, near t = 0.42.
constexpr float BACK = 1.70158f;
// InOutBack halves its result, so it takes a larger factor to dip to about -0.1 as well.
constexpr float BACK_IN_OUT = BACK * 1.525f;
constexpr float ELASTIC_PERIOD = 0.3f;
constexpr float ELASTIC_PERIOD_IN_OUT = 0.45f;

// Four parabolas with the same curvature, split at t of about 0.364, 0.727 and 0.909. The first
// rises from 0 to 1; each later one is shifted to its own midpoint and raised so that it meets its
// neighbours at 1. For t = 0.5 the shifted t is about -0.0455 and the result about 0.7656.
float outBounce(float t) {
  constexpr float N = 7.5625f;
  constexpr float D = 2.75f;
  if (t < 1.0f / D) return N * t * t;
  if (t < 2.0f / D) {
    t -= 1.5f / D;
    return N * t * t + 0.75f;
  }
  if (t < 2.5f / D) {
    t -= 2.25f / D;
    return N * t * t + 0.9375f;
  }
  t -= 2.625f / D;
  return N * t * t + 0.984375f;
}

// A sine wave whose swing grows as 2^(10u). The quarter-period shift s puts the sine at -1 when t
// is 1, so the curve lands on 1. At t = 0 a small remainder is left, about -0.0005 for a period of
// 0.3, which is why callers handle the ends themselves.
float inElastic(float t, float period) {
  const float s = period / 4.0f;
  const float u = t - 1.0f;
  return -std::exp2(10.0f * u) * std::sin((u - s) * (2.0f * PI) / period);
}

// The swing decays instead: at t = 0 the shifted sine is -1 and cancels the added 1, giving 0. At
// t = 1 a small remainder is left.
float outElastic(float t, float period) {
  const float s = period / 4.0f;
  return std::exp2(-10.0f * t) * std::sin((t - s) * (2.0f * PI) / period) + 1.0f;
}

float raw(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * PI * 0.5f);
    case Ease::OutSine:
      return std::sin(t * PI * 0.5f);
    case Ease::InOutSine:
      return -0.5f * (std::cos(PI * t) - 1.0f);
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      // The second branch is 1 - 2(1 - t)^2 multiplied out: t = 0.75 gives 0.875. Both branches
      // give 0.5 at the middle.
      return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      const float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u + 1.0f;
    }
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart: {
      const float u = t - 1.0f;
      return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8.0f * t * t * t * t;
      const float u = t - 1.0f;
      return 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint: {
      const float u = t - 1.0f;
      return 1.0f + u * u * u * u * u;
    }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      const float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u * u * u + 1.0f;
    }
    case Ease::InExpo:
      // The power alone would give 2^-10 at 0, not 0, so that end is fixed by hand; OutExpo has
      // the same gap at 1.
      return t <= 0.0f ? 0.0f : std::exp2(10.0f * (t - 1.0f));
    case Ease::OutExpo:
      return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      if (t < 0.5f) return 0.5f * std::exp2(20.0f * t - 10.0f);
      return 1.0f - 0.5f * std::exp2(-20.0f * t + 10.0f);
    case Ease::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: {
      const float u = t - 1.0f;
      return std::sqrt(1.0f - u * u);
    }
    case Ease::InOutCirc: {
      if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
      const float u = 2.0f * t - 2.0f;
      return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
    }
    case Ease::InElastic:
      if (t <= 0.0f || t >= 1.0f) return t;
      return inElastic(t, ELASTIC_PERIOD);
    case Ease::OutElastic:
      if (t <= 0.0f || t >= 1.0f) return t;
      return outElastic(t, ELASTIC_PERIOD);
    case Ease::InOutElastic:
      if (t <= 0.0f || t >= 1.0f) return t;
      // Each half runs a whole elastic curve at double speed and half height, so a period of 0.45
      // spans only 0.225 of t.
      if (t < 0.5f) return 0.5f * inElastic(2.0f * t, ELASTIC_PERIOD_IN_OUT);
      return 0.5f * outElastic(2.0f * t - 1.0f, ELASTIC_PERIOD_IN_OUT) + 0.5f;
    case Ease::InBack:
      return t * t * ((BACK + 1.0f) * t - BACK);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return u * u * ((BACK + 1.0f) * u + BACK) + 1.0f;
    }
    case Ease::InOutBack: {
      float u = 2.0f * t;
      if (u < 1.0f) return 0.5f * (u * u * ((BACK_IN_OUT + 1.0f) * u - BACK_IN_OUT));
      u -= 2.0f;
      return 0.5f * (u * u * ((BACK_IN_OUT + 1.0f) * u + BACK_IN_OUT) + 2.0f);
    }
    case Ease::InBounce:
      // Turning the bounce curve round in both time and value puts the small bounces at the start.
      return 1.0f - outBounce(1.0f - t);
    case Ease::OutBounce:
      return outBounce(t);
    case Ease::InOutBounce:
      if (t < 0.5f) return 0.5f * (1.0f - outBounce(1.0f - 2.0f * t));
      return 0.5f * outBounce(2.0f * t - 1.0f) + 0.5f;
    case Ease::Custom:
      // evaluate() resolves Custom before calling raw(), so this case only completes the switch.
      return t;
  }
  return t;
}

// The order must match the enum, because toName() indexes by value and easeFromName() casts the
// index back. A dropped entry would still compile, shifting the later names and leaving an empty
// one at the end.
constexpr std::array<std::string_view, EASE_COUNT> NAMES = {
    "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",    "OutQuad",
    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",   "OutQuart",
    "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",    "OutExpo",
    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic", "OutElastic",
    "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",  "OutBounce",
    "InOutBounce",  "Custom",
};

}  // namespace

float evaluate(Ease ease, float t) { return evaluate(ease, t, nullptr); }

float evaluate(Ease ease, float t, const AnimationCurve* curve) {
  if (!(t > 0.0f)) t = 0.0f;  // also catches NaN
  if (t > 1.0f) t = 1.0f;
  // Handled before the end points are pinned, so a curve keeps its own values at 0 and 1 even when
  // they differ from 0 and 1.
  if (ease == Ease::Custom) return curve && !curve->empty() ? curve->evaluate(t) : t;
  // Pin the end points exactly so that a finished tween lands on its end value to the bit.
  if (t == 0.0f) return 0.0f;
  if (t == 1.0f) return 1.0f;
  return raw(ease, t);
}

std::string_view toName(Ease ease) {
  const int i = static_cast<int>(ease);
  // A value outside the enum, such as one cast from a bad number, gives an empty view instead of
  // reading past the table.
  return i >= 0 && i < EASE_COUNT ? NAMES[static_cast<size_t>(i)] : std::string_view{};
}

std::optional<Ease> easeFromName(std::string_view name) {
  for (size_t i = 0; i < NAMES.size(); ++i) {
    // The match is exact, including case.
    if (NAMES[i] == name) return static_cast<Ease>(i);
  }
  return std::nullopt;
}

}  // namespace platform
