#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Reflect.h"

namespace platform {

struct GradientColorKey {
  glm::vec3 color{1.0f};
  float time = 0.0f;  // 0..1
  bool operator==(const GradientColorKey&) const = default;
  void visitFields(FieldVisitor& v) {
    v("color", color);
    v("time", time);
  }
};

struct GradientAlphaKey {
  float alpha = 1.0f;
  float time = 0.0f;  // 0..1
  bool operator==(const GradientAlphaKey&) const = default;
  void visitFields(FieldVisitor& v) {
    v("alpha", alpha);
    v("time", time);
  }
};

enum class GradientMode { Blend, Fixed };

std::string_view toName(GradientMode mode);
std::optional<GradientMode> gradientModeFromName(std::string_view name);

// A colour ramp over [0, 1] built from separate colour and alpha keys. Blend interpolates
// linearly between neighbouring keys; Fixed holds each key's value up to its time. Outside the
// keys the nearest key holds. With no colour keys the colour is white; with no alpha keys alpha
// is 1.
class Gradient {
 public:
  Gradient() = default;
  Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
           GradientMode mode = GradientMode::Blend);

  glm::vec4 evaluate(float t) const;

  void setKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
  const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
  const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }
  GradientMode mode() const { return mode_; }
  void setMode(GradientMode mode) { mode_ = mode; }

  bool operator==(const Gradient&) const = default;

 private:
  std::vector<GradientColorKey> colorKeys_;
  std::vector<GradientAlphaKey> alphaKeys_;
  GradientMode mode_ = GradientMode::Blend;
};

}  // namespace platform

MARIONETTE_ENUM(platform::GradientMode, "Blend", "Fixed");

namespace platform {

// In files: {"colorKeys": [{"color": [r, g, b], "time": t}...], "alphaKeys": [{"alpha": a,
// "time": t}...], "mode": "Blend"}; keys are sorted by time after loading.
template <>
struct FieldTraits<Gradient> : DefaultCopy<Gradient> {
  static void read(void* v, const JsonIn& j, ReadContext& ctx) {
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    GradientMode mode = GradientMode::Blend;
    readVisitable(j, ctx, [&](FieldVisitor& f) {
      f("colorKeys", colors);
      f("alphaKeys", alphas);
      f("mode", mode);
    });
    auto& g = *static_cast<Gradient*>(v);
    g.setKeys(std::move(colors), std::move(alphas));
    g.setMode(mode);
  }
  static Json write(const void* v, WriteContext& ctx) {
    const auto& g = *static_cast<const Gradient*>(v);
    std::vector<GradientColorKey> colors = g.colorKeys();
    std::vector<GradientAlphaKey> alphas = g.alphaKeys();
    GradientMode mode = g.mode();
    return writeVisitable(ctx, [&](FieldVisitor& f) {
      f("colorKeys", colors);
      f("alphaKeys", alphas);
      f("mode", mode);
    });
  }
};

}  // namespace platform
