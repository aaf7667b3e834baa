/*
 * Builds two endless tween sequences in start(), one turning the object between -range and range,
 * the other blending the material's colour, and kills both on destruction. They share the same two
 * random durations, so the colour reaches toColor just as the angle reaches +range.
 */
#include "story/stages/StrobeLightEffect.h"

#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

MARIONETTE_REGISTER_COMPONENT(game::StrobeLightEffect)

namespace game {

using platform::Color;
using platform::vec3;

void StrobeLightEffect::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("fromColor", fromColor);
  v("toColor", toColor);
  v("light", light);
  v("range", range);
  v("speed", speed);
}

void StrobeLightEffect::start() {
  platform::TweenManager* tweens = engine().service<platform::TweenManager>();
  platform::Material* material = light ? light->material() : nullptr;
  // Angle and colour start where a loop ends, so the restart shows no jump.
  transform().setLocalEulerAngles(vec3(0.0f, 0.0f, -range));
  if (material) material->setColor(fromColor);
  if (!tweens) return;
  // speed is a duration, not a rate: 2 gives a half swing of 2 to 3 seconds, and a larger value is
  // slower.
  const float d1 = engine().random().range(speed, 1.5f * speed);
  const float d2 = engine().random().range(speed, 1.5f * speed);

  platform::Transform& t = transform();
  sway_ = tweens->sequence();
  sway_.append(platform::rotateLocalToEuler(*tweens, t, vec3(0.0f, 0.0f, range), d1)
                   .setEase(platform::Ease::InOutSine));
  sway_.append(platform::rotateLocalToEuler(*tweens, t, vec3(0.0f, 0.0f, -range), d2)
                   .setEase(platform::Ease::InOutSine));
  sway_.setLoops(-1);

  if (!material) return;
  // The renderer owns this material instance; the tweens stop when the light is destroyed.
  platform::Ref<platform::MeshRenderer> owner = light;
  auto get = [owner]() { return owner ? owner->material()->color() : Color(0.0f); };
  auto set = [owner](const Color& c) {
    if (owner) owner->material()->setColor(c);
  };
  pulse_ = tweens->sequence();
  pulse_.append(tweens->to<Color>(get, set, toColor, d1).setTarget(light.get()));
  pulse_.append(tweens->to<Color>(get, set, fromColor, d2).setTarget(light.get()));
  pulse_.setLoops(-1);
}

void StrobeLightEffect::onDestroy() {
  // The sequences loop without end, so they have to be stopped here.
  sway_.kill();
  pulse_.kill();
}

}  // namespace game
