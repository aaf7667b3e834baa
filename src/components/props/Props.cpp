/*
 * Gives five props their behaviour and builds a torus mesh. The hoop and the trail recompute their
 * state each frame from the objects they follow. The veil turns a count into a ratio, tweens that
 * ratio and spreads it over the camera, its line's texture and the trail velocity, which the trail
 * reads in its own update. The glasses hang a blur effect on a camera while enabled and then only
 * change its amount. The pimple listens to a touch plane and pops once in a timed sequence. Tweens
 * outlive the call that starts them, so their callbacks hold shared values and Refs rather than
 * locals.
 */
#include "components/props/Props.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "camera/CameraMultiTarget.h"
#include "camera/CameraMultiTargetDefinition.h"
#include "game/TransformUtils.h"
#include "input/TouchPlane.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::HoolaHoop)
MARIONETTE_REGISTER_COMPONENT(game::TrailRendererWithVelocity)
MARIONETTE_REGISTER_COMPONENT(game::WeddingVeil)
MARIONETTE_REGISTER_COMPONENT(game::CameraBlurEffect)
MARIONETTE_REGISTER_COMPONENT(game::BlurGlasses)
MARIONETTE_REGISTER_COMPONENT(game::Pimple)

std::shared_ptr<Mesh> makeTorusMesh(float radius, float tubeRadius, int segments, int sides) {
  // Both vertex loops include their end value, so the first and last ring share their places but
  // not their uvs, and the texture runs from 0 to 1 without wrapping back. The defaults of 32 and
  // 12 give 33 * 13 = 429 vertices and 32 * 12 * 6 = 2304 indices. Both counts must be at least 1,
  // since they divide, and `radius` must not be 0, since `out` is the normalised ring centre.
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Torus";
  for (int i = 0; i <= segments; ++i) {
    const float u = float(i) / float(segments) * 2.0f * PI;
    const vec3 centre(std::cos(u) * radius, 0.0f, std::sin(u) * radius);
    const vec3 out = glm::normalize(vec3(centre.x, 0.0f, centre.z));
    for (int j = 0; j <= sides; ++j) {
      const float v = float(j) / float(sides) * 2.0f * PI;
      const vec3 n = out * std::cos(v) + vec3(0.0f, std::sin(v), 0.0f);
      mesh->positions.push_back(centre + n * tubeRadius);
      mesh->normals.push_back(n);
      mesh->uvs.emplace_back(float(i) / float(segments), float(j) / float(sides));
    }
  }
  const auto ring = uint32_t(sides + 1);
  for (uint32_t i = 0; i < uint32_t(segments); ++i) {
    for (uint32_t j = 0; j < uint32_t(sides); ++j) {
      // Vertices lie ring after ring, so the same point on the next ring is `sides + 1` further
      // on: with 12 sides, i = 1 and j = 2 give a = 15 and b = 28. Both triangles wind
      // counter-clockwise seen from outside.
      const uint32_t a = i * ring + j, b = (i + 1) * ring + j;
      mesh->indices.insert(mesh->indices.end(), {a, a + 1, b, b, a + 1, b + 1});
    }
  }
  mesh->markChanged();
  return mesh;
}

// ---- hula hoop ----

void HoolaHoop::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("pivot", pivot);
  v("movedObject", movedObject);
  v("lastMovedObjectPosition", lastMovedObjectPosition);
  v("lerpMovementMultiplier", lerpMovementMultiplier);
  v("originalPosition", originalPosition);
  v("rotate", rotate);
  v("reposition", reposition);
}

void HoolaHoop::start() {
  // Taken before the first update so that the distance from the origin to the hips does not count
  // as movement.
  if (movedObject) lastMovedObjectPosition = movedObject->localPosition();
  originalPosition = transform().localPosition();
}

void HoolaHoop::update() {
  const Transform* hips = movedObject.get();
  const Transform* p = pivot.get();
  if (!hips || !p) return;
  // The hoop swings as far as the hips moved this frame: still hips leave it where it is.
  const float moved = glm::distance(hips->localPosition(), lastMovedObjectPosition);
  lastMovedObjectPosition = hips->localPosition();
  // World-space offset from pivot to hips. It gives both the direction to face and the shift
  // below; near zero length it has no direction, so the rotation is skipped.
  const vec3 d = hips->position() - p->position();
  if (rotate && glm::length(d) > 1e-6f) {
    const quat goal = lookRotation(glm::normalize(d));
    // The distance moved is the slerp fraction itself, without frame time: at a multiplier of 0.1,
    // hips that moved 0.5 turn the hoop 5% of the way to the goal. The clamp keeps a large jump
    // from turning it past the goal.
    transform().setLocalRotation(glm::slerp(
        transform().localRotation(), goal, std::clamp(moved * lerpMovementMultiplier, 0.0f, 1.0f)));
  }
  // Shifts a tenth of the offset, opposite to it. Starting from `originalPosition` each time keeps
  // the shifts from adding up over the frames.
  if (reposition) transform().setLocalPosition(originalPosition - 0.1f * d);
}

// ---- drifting trail ----

void TrailRendererWithVelocity::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("lifetime", lifetime);
  v("minimumVertexDistance", minimumVertexDistance);
  v("velocity", velocity);
  v("velocityMultiplier", velocityMultiplier);
  v("line", line);
}

void TrailRendererWithVelocity::registerOperations(OperationBuilder<TrailRendererWithVelocity>& b) {
  b.add("setVelocityMultiplier", &TrailRendererWithVelocity::setVelocityMultiplier);
  b.add("AddPoint", &TrailRendererWithVelocity::AddPoint);
}

void TrailRendererWithVelocity::awake() {
  if (!line) line.reset(sceneObject().getComponent<LineRenderer>());
  if (LineRenderer* l = line.get()) l->useWorldSpace = true;
  // Sets up the rule the other methods keep: one point for the object itself, then one spawn time
  // for each laid point, so `points` is one longer than `spawnTimes`.
  points = {transform().position()};
  spawnTimes.clear();
}

void TrailRendererWithVelocity::AddPoint(vec3 position) {
  // Inserts right behind point 0, or at the front of an empty list, so laid points run newest
  // first while their times run oldest first.
  points.insert(points.begin() + std::min<std::ptrdiff_t>(1, std::ptrdiff_t(points.size())),
                position);
  spawnTimes.push_back(float(engine().time().time));
}

void TrailRendererWithVelocity::RemovePoint() {
  // The oldest point is the last in `points` but its time is the first in `spawnTimes`, hence the
  // opposite ends. Point 0 is never removed.
  if (points.size() > 1) points.pop_back();
  if (!spawnTimes.empty()) spawnTimes.pop_front();
}

void TrailRendererWithVelocity::update() {
  const float now = float(engine().time().time);
  while (!spawnTimes.empty() && now - spawnTimes.front() > lifetime) RemovePoint();
  const vec3 drift = velocity * engine().time().deltaTime * velocityMultiplier;
  // Laid points move against `velocity`: a z velocity of 2 at multiplier 1 takes them 1 unit
  // toward negative z in half a second. Point 0 is left out because it follows the object.
  for (size_t i = 1; i < points.size(); ++i) points[i] -= drift;
  const vec3 here = transform().position();
  // The size test comes first because `points[1]` may not exist. Drift also widens the gap, so an
  // object standing still keeps laying points: at 1 unit per second and a minimum of 0.1, about
  // ten a second.
  if (points.size() < 2 || glm::distance(here, points[1]) > minimumVertexDistance) AddPoint(here);
  points[0] = here;
  if (LineRenderer* l = line.get()) l->positions = points;
}

// ---- wedding veil ----

void WeddingVeil::visitFields(FieldVisitor& v) {
  // The component references and the current velocity, offset and oscillation are not visited;
  // start() and interpolate() work them out.
  Generator::visitFields(v);
  v("count", count);
  v("maxCount", maxCount);
  v("paddingStart", paddingStart);
  v("paddingEnd", paddingEnd);
  v("pitchStart", pitchStart);
  v("pitchEnd", pitchEnd);
  v("trailSpeedStartZ", trailSpeedStartZ);
  v("trailSpeedEndZ", trailSpeedEndZ);
  v("trailSpeedStartY", trailSpeedStartY);
  v("trailSpeedEndY", trailSpeedEndY);
  v("tilingStart", tilingStart);
  v("tilingEnd", tilingEnd);
  v("oscilationStart", oscilationStart);
  v("oscilationEnd", oscilationEnd);
}

void WeddingVeil::registerOperations(OperationBuilder<WeddingVeil>& b) {
  b.add("increment", &WeddingVeil::increment);
  b.add("setCount", &WeddingVeil::setCount);
}

void WeddingVeil::start() {
  trailRenderer.reset(sceneObject().getComponent<TrailRendererWithVelocity>());
  lineRenderer.reset(sceneObject().getComponent<LineRenderer>());
  cameraTarget.reset(findMainCameraMultiTarget(engine()));
  trailVelocity = vec3(0.0f, trailSpeedStartY, trailSpeedStartZ);
  trailVelocityOffset = 0.0f;
  if (auto* tweens = engine().service<TweenManager>()) {
    // The veil waves down and back up once every two seconds.
    Ref<WeddingVeil> self(this);
    auto set = [self](const float& x) {
      if (WeddingVeil* v = self.get()) v->trailVelocityOffset = x;
    };
    // The offset runs between 0 and -1. update() multiplies it by `oscilation`, which begins at 0,
    // so the wave does not show until interpolate() has set a strength.
    auto get = [self] { return self ? self->trailVelocityOffset : 0.0f; };
    Timeline wave = tweens->sequence();
    wave.append(tweens->to<float>(get, set, -1.0f, 1.0f).setEase(Ease::InSine));
    wave.append(tweens->to<float>(get, set, 0.0f, 1.0f).setEase(Ease::OutSine));
    wave.setLoops(-1).setTarget(this);
  }
}

void WeddingVeil::update() {
  if (TrailRendererWithVelocity* t = trailRenderer.get()) {
    t->velocity =
        vec3(trailVelocity.x, trailVelocity.y + oscilation * trailVelocityOffset, trailVelocity.z);
  }
}

void WeddingVeil::setCount(int n) {
  const float steps = float(std::max(maxCount, 1));
  // Read before `count` is overwritten, as the tween starts from the old count. With `maxCount` 4,
  // going from 1 to 2 runs the ratio from 0.25 to 0.5. Nothing limits `n`, so a count above
  // `maxCount` gives a ratio above 1 and carries the values past their ends.
  const float from = float(count) / steps;
  count = n;
  const float to = float(n) / steps;
  auto* tweens = engine().service<TweenManager>();
  if (!tweens) {
    interpolate(to);
    return;
  }
  // Getter and setter share this value on the heap, since both are called after setCount() has
  // returned.
  auto ratio = std::make_shared<float>(from);
  Ref<WeddingVeil> self(this);
  tweens
      ->to<float>([ratio] { return *ratio; },
                  [ratio, self](const float& r) {
                    *ratio = r;
                    if (WeddingVeil* v = self.get()) v->interpolate(r);
                  },
                  to, STEP_DURATION)
      .setTarget(this);
}

void WeddingVeil::interpolate(float r) {
  auto lerp = [r](float a, float b) { return a + (b - a) * r; };
  if (CameraMultiTarget* c = cameraTarget.get()) {
    // The camera values are eased and the others are linear: at r = 0.5 the padding has gone about
    // 29% of its way and the pitch about 71%.
    c->PaddingDown = paddingStart + (paddingEnd - paddingStart) * evaluate(Ease::InSine, r);
    c->Pitch = pitchStart + (pitchEnd - pitchStart) * evaluate(Ease::OutSine, r);
  }
  oscilation = lerp(oscilationStart, oscilationEnd);
  trailVelocity =
      vec3(0.0f, lerp(trailSpeedStartY, trailSpeedEndY), lerp(trailSpeedStartZ, trailSpeedEndZ));
  if (LineRenderer* l = lineRenderer.get()) {
    if (Material* m = l->material()) m->mainTextureScale = vec2(lerp(tilingStart, tilingEnd), 1.0f);
  }
}

// ---- blur glasses ----

void BlurGlasses::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("blurMaterial", blurMaterial);
  v("highBlurAmount", highBlurAmount);
  v("lowBlueAmount", lowBlueAmount);
  v("initialBlurAmount", initialBlurAmount);
}

void BlurGlasses::registerOperations(OperationBuilder<BlurGlasses>& b) {
  b.add("setBlurRatio", &BlurGlasses::setBlurRatio);
}

void BlurGlasses::onEnable() {
  Camera* camera = nullptr;
  // A level brings its own camera below its root, so each root's hierarchy counts.
  for (SceneObject* root : engine().rootObjects()) {
    if ((camera = root->getComponentInChildren<Camera>())) break;
  }
  // The loop stops at the first root with a camera, so null here means that no root had one.
  if (!camera) {
    engine().logger().error(NO_CAMERA_ERROR);
    camera = Camera::main(engine());
  }
  if (!camera) return;
  auto* effect = camera->sceneObject().addComponent<CameraBlurEffect>();
  effect->material = blurMaterial;
  effect->blurAmount = initialBlurAmount;
  blur.reset(effect);
}

void BlurGlasses::onDisable() {
  if (CameraBlurEffect* b = blur.get()) {
    // The camera may go in the same teardown as the glasses (a level leaving takes both), so the
    // effect stops at once and is removed by handle a moment later rather than by pointer now.
    b->setEnabled(false);
    // This is the smallest positive normal float, not a negative number, so the delay is above
    // zero yet practically nothing.
    engine().destroy(b, std::numeric_limits<float>::min());
  }
  blur.reset();
}

void BlurGlasses::setBlurRatio(float r) {
  if (CameraBlurEffect* b = blur.get()) {
    // With the default amounts, ratios of 0, 0.5 and 1 give 0, 0.35 and 0.7. The default initial
    // amount of 1 lies above that range, so the view starts blurrier than any ratio makes it.
    b->blurAmount = lowBlueAmount + std::clamp(r, 0.0f, 1.0f) * (highBlurAmount - lowBlueAmount);
  }
}

// ---- pimple ----

void Pimple::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("activated", activated);
  v("touchPlane", touchPlane);
  v("touchDistance", touchDistance);
  v("explosionEffect", explosionEffect);
  v("color", color);
}

void Pimple::start() {
  // Replaces whatever `touchPlane` held before, so the plane always comes from the parents.
  touchPlane.reset(TransformUtils::findParent<TouchPlane>(&transform(), true));
  if (TouchPlane* p = touchPlane.get()) {
    p->addTouchToggleListener(this, &Pimple::handleTouchToggled);
    listening_ = true;
  }
}

void Pimple::onDisable() {
  if (TouchPlane* p = touchPlane.get(); p && listening_)
    p->removeTouchToggleListener(this, &Pimple::handleTouchToggled);
  listening_ = false;
}

void Pimple::handleTouchToggled(vec3 position, bool touchDown) {
  if (!touchDown) return;
  // Measured across the face only: the finger's depth on the touch plane says nothing.
  const vec3 own = transform().position();
  if (glm::distance(vec2(position), vec2(own)) < touchDistance) startSequence(doPop());
}

Sequence Pimple::doPop() {
  // Tested and set with no wait in between, so a second touch during the delay ends here instead
  // of popping again.
  if (activated) co_return;
  // Moved under the touch plane so that the effect does not depend on the pimple's own object,
  // which is switched off at the end.
  if (SceneObject* effect = explosionEffect.get(); effect && touchPlane) {
    effect->setParent(&touchPlane->sceneObject(), true);
  }
  activated = true;
  if (auto* tweens = engine().service<TweenManager>()) {
    const vec3 s = transform().localScale();
    scaleTo(*tweens, transform(), vec3(1.2f * s.x, 1.2f * s.y, 6.0f * s.z), SWELL_DURATION);
    if (auto* r = TransformUtils::find<Renderer>(&transform(), 5, false)) {
      if (Material* m = r->material()) {
        Ref<Renderer> renderer(r);
        const Color from = m->color();
        auto c = std::make_shared<Color>(from);
        tweens
            ->to<vec4>([c] { return *c; },
                       [c, renderer](const vec4& x) {
                         *c = x;
                         if (Renderer* rr = renderer.get()) {
                           if (Material* mm = rr->material()) mm->setColor(x);
                         }
                       },
                       color, SWELL_DURATION)
            .setTarget(this);
      }
    }
  }
  // Shorter than the swell of 1 second, so the pimple disappears halfway through its growth and
  // colour change.
  co_await seconds(POP_DELAY);
  if (SceneObject* effect = explosionEffect.get()) effect->setActive(true);
  sceneObject().setActive(false);
}

}  // namespace game
