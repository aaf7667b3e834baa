#pragma once
// A small burst emitter for effects: it plays each time it becomes enabled and active (effect
// templates are instantiated or activated, never told to play). Particles are camera-facing quads.

#include <vector>

#include "platform/render/Renderer.h"

namespace platform {

enum class ParticleShape { Confetti, Heart };

class ParticleEmitter : public Renderer {
  MARIONETTE_COMPONENT(ParticleEmitter, Renderer)
 public:
  void visitFields(FieldVisitor& v) override;

  ParticleShape shape = ParticleShape::Confetti;
  int burstCount = 40;
  float lifetime = 1.5f;  // seconds
  float startSpeedMin = 2.0f;
  float startSpeedMax = 5.0f;
  float spreadAngle = 35.0f;  // degrees around the object's up axis
  float startSize = 0.15f;
  float endSizeFactor = 1.0f;  // size at the end of life, as a factor of startSize
  float gravity = 6.0f;        // units/s² pulled along world -y
  float drag = 0.5f;
  float spin = 360.0f;  // degrees/s, random sign
  std::vector<Color> colors{
      {1, 0.3f, 0.4f, 1}, {1, 0.85f, 0.2f, 1}, {0.3f, 0.7f, 1, 1}, {0.5f, 1, 0.5f, 1}};
  bool fadeOut = true;

  void play();
  bool isPlaying() const { return !particles_.empty(); }
  int particleCount() const { return int(particles_.size()); }
  // Advances the simulation; called every frame by update() with the scaled delta.
  void simulate(float dt);

  Bounds localBounds() const override;
  mat4 drawMatrix() const override { return mat4(1.0f); }
  Mesh* meshForDrawing(const Camera& camera) override;

 protected:
  void onEnable() override;
  void update() override;

 private:
  struct Particle {
    vec3 position, velocity;
    Color color;
    float age, life, angle, spinRate;
  };
  std::vector<Particle> particles_;
  Mesh mesh_;
};

}  // namespace platform

MARIONETTE_ENUM(platform::ParticleShape, "Confetti", "Heart");
