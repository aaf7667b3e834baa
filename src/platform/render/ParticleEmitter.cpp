/*
 * Throws a burst of particles, moves them by simple physics and turns them into camera-facing
 * quads. Enabling the component calls play(), which replaces the particle list; each update() ages
 * and moves the particles and drops the expired ones; meshForDrawing() rebuilds the one shared
 * mesh from the list for the camera it is given. Particles live in world space, so they do not
 * follow the object once thrown.
 */
#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(ParticleEmitter)

namespace {

// A heart silhouette drawn once, so hearts need no art asset.
std::shared_ptr<Texture> heartTexture() {
  // Held weakly: emitters share one texture while something still uses it, and it is drawn again
  // after the last user lets go.
  static std::weak_ptr<Texture> cached;
  if (auto t = cached.lock()) return t;
  const int size = 64;
  ImageData image(size, size, 4, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = (x + 0.5f) / size * 2.6f - 1.3f;
      float v = (y + 0.5f) / size * 2.6f - 1.2f;
      float a = u * u + v * v - 1.0f;
      float f = a * a * a - u * u * v * v * v;  // the classic implicit heart curve
      uint8_t* p = image.at(x, y);
      p[0] = p[1] = p[2] = 255;
      // The curve is negative inside: the middle (u = 0, v = 0) gives -1 and is opaque. The colour
      // stays white so that the particle's own colour tints it.
      p[3] = f <= 0.0f ? 255 : 0;
    }
  auto t = std::make_shared<Texture>(std::move(image));
  t->name = "heart";
  t->wrap = TextureWrap::Clamp;
  cached = t;
  return t;
}

}  // namespace

void ParticleEmitter::visitFields(FieldVisitor& v) {
  Renderer::visitFields(v);
  v("shape", shape);
  v("burstCount", burstCount);
  v("lifetime", lifetime);
  v("startSpeedMin", startSpeedMin);
  v("startSpeedMax", startSpeedMax);
  v("spreadAngle", spreadAngle);
  v("startSize", startSize);
  v("endSizeFactor", endSizeFactor);
  v("gravity", gravity);
  v("drag", drag);
  v("spin", spin);
  v("colors", colors);
  v("fadeOut", fadeOut);
}

void ParticleEmitter::onEnable() { play(); }

void ParticleEmitter::update() { simulate(engine().time().deltaTime); }

void ParticleEmitter::play() {
  if (materials_.empty() || !materials_[0]) {
    auto m = std::make_shared<Material>("Particles/Standard Unlit");
    if (shape == ParticleShape::Heart) m->mainTexture = heartTexture();
    setSharedMaterial(m);
  }
  Random& random = engine().random();
  const vec3 origin = transform().position();
  const quat rotation = transform().rotation();
  particles_.clear();
  // A negative count would turn into a huge size_t; clamped, it simply gives no particles.
  particles_.reserve(size_t(std::max(burstCount, 0)));
  for (int i = 0; i < burstCount; ++i) {
    float tilt = random.range(0.0f, spreadAngle) * DEG2RAD;
    float around = random.range(0.0f, 360.0f) * DEG2RAD;
    // A cone around local +y, with spreadAngle measured from the axis to its edge: tilt 0 gives
    // (0, 1, 0), tilt 30 with around 0 gives (0.5, 0.87, 0).
    vec3 dir(std::sin(tilt) * std::cos(around), std::cos(tilt), std::sin(tilt) * std::sin(around));
    Particle p;
    p.position = origin;
    p.velocity = rotation * dir * random.range(startSpeedMin, startSpeedMax);
    p.color = colors.empty() ? Color(1.0f) : colors[size_t(random.range(0, int(colors.size())))];
    p.age = 0.0f;
    // Varied lives let the burst thin out gradually: a lifetime of 1.5 gives 1.05 to 1.5 seconds.
    p.life = lifetime * random.range(0.7f, 1.0f);
    p.angle = random.range(0.0f, 360.0f);
    p.spinRate = spin * (random.value() < 0.5f ? -1.0f : 1.0f);
    particles_.push_back(p);
  }
}

void ParticleEmitter::simulate(float dt) {
  if (dt <= 0.0f) return;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    // The clamp keeps a long step from reversing the motion: drag 0.5 over 3 seconds would give a
    // factor of -0.5.
    p.velocity *= std::max(0.0f, 1.0f - drag * dt);
    p.position += p.velocity * dt;
    p.angle += p.spinRate * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

// In world space despite the name, to match the identity drawMatrix(). Only centres are gathered,
// so startSize is added for the quads around them.
Bounds ParticleEmitter::localBounds() const {
  if (particles_.empty()) return {transform().position(), vec3(0.0f)};
  Bounds b{particles_[0].position, vec3(0.0f)};
  for (const Particle& p : particles_) b.encapsulate(p.position);
  b.expand(startSize);
  return b;
}

Mesh* ParticleEmitter::meshForDrawing(const Camera& camera) {
  if (particles_.empty()) return nullptr;
  mesh_.setDynamic(true);
  mesh_.clearGeometry();
  const vec3 right = camera.transform().right();
  const vec3 up = camera.transform().up();
  const vec3 normal = -camera.transform().forward();
  for (const Particle& p : particles_) {
    // A life of zero counts as already over, which avoids dividing by zero.
    float t = p.life > 0.0f ? p.age / p.life : 1.0f;
    float half = startSize * glm::mix(1.0f, endSizeFactor, t) * 0.5f;
    // Confetti flutters: the quad squashes as it spins about its own axis.
    float a = p.angle * DEG2RAD;
    vec3 r = (right * std::cos(a) + up * std::sin(a)) * half;
    vec3 u = (-right * std::sin(a) + up * std::cos(a)) * half;
    if (shape == ParticleShape::Confetti) u *= 0.6f + 0.4f * std::cos(a * 1.7f);
    // Hearts drop the rotation and stay upright on screen.
    if (shape == ParticleShape::Heart) {
      r = right * half;
      u = up * half;
    }
    Color c = p.color;
    // Fades slowly at first: 75% of the alpha is left at half life, 19% at nine tenths.
    if (fadeOut) c.w *= 1.0f - t * t;
    uint32_t b = uint32_t(mesh_.positions.size());
    mesh_.positions.insert(mesh_.positions.end(), {p.position - r - u, p.position - r + u,
                                                   p.position + r + u, p.position + r - u});
    mesh_.normals.insert(mesh_.normals.end(), 4, normal);
    mesh_.uvs.insert(mesh_.uvs.end(), {vec2(0, 0), vec2(0, 1), vec2(1, 1), vec2(1, 0)});
    mesh_.colors.insert(mesh_.colors.end(), 4, c);
    mesh_.indices.insert(mesh_.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  // Without this, upload() would keep returning the buffers of the previous build.
  mesh_.markChanged();
  return &mesh_;
}

}  // namespace platform
