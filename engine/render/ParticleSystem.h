#pragma once
// A particle system: particles emitted at a rate and in bursts from a cone,
// sphere or point, living a set time, falling under gravity, drawn as
// camera-facing quads in their start colour. Simulated in game time.
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

struct ParticleBurst {
  /// Seconds into the cycle.
  float time = 0.0f;
  int count = 10;
};

enum class ParticleShape { Cone, Sphere, Point };

class ParticleSystem : public DeclaredComponent<ParticleSystem, Renderer> {
public:
  ParticleSystem();

  // --- main module -----------------------------------------------------------
  /// Seconds of one emission cycle.
  float duration = 5.0f;
  bool looping = true;
  bool playOnAwake = true;
  /// Seconds a particle lives.
  float startLifetime = 5.0f;
  /// World units per second along the emission direction.
  float startSpeed = 5.0f;
  /// Quad size in world units.
  float startSize = 1.0f;
  Color startColor{1.0f};
  /// Multiplies a gravity of 9.81 units/s² downwards.
  float gravityModifier = 0.0f;
  int maxParticles = 1000;
  /// Particles stay where they were emitted when the node moves (false: they move with it).
  bool worldSpace = false;
  /// Alpha falls to 0 over each particle's life.
  bool fadeOut = false;

  // --- emission and shape ----------------------------------------------------
  /// Particles per second.
  float rateOverTime = 10.0f;
  std::vector<ParticleBurst> bursts;
  ParticleShape shape = ParticleShape::Cone;
  /// Cone half-angle in degrees.
  float shapeAngle = 25.0f;
  /// Radius of the emitting disc or sphere in world units.
  float shapeRadius = 1.0f;

  // --- control (each applies to particle systems below this node too unless told not to)
  void Play(bool withChildren = true);
  /// Stops emitting; live particles finish their lives.
  void Stop(bool withChildren = true);
  /// Removes every live particle.
  void Clear(bool withChildren = true);
  /// Playing from Play until Stop (or, when not looping, until the cycle ends and the last particle dies).
  bool IsPlaying() const { return playing_; }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  /// Advances the simulation by `seconds` (Update does it with the frame's game time).
  void Simulate(float seconds);

  /// The texture particles are drawn with: the material's main texture, else a soft round dot.
  std::shared_ptr<Texture> ParticleTexture() const;
  /// Every live particle as drawn: its centre in the node's local space
  /// (world-space particles are brought into it), its size in the node's
  /// local units and its colour (fade-out and the material's "_Color" applied).
  /// A UI canvas draws its particle systems from this.
  void ForEachParticle(const std::function<void(const glm::vec3& centre, float size, const Color& color)>& visit) const;

  bool Transparent() const override { return true; }
  void Awake() override;
  void Update() override;
  void Draw(const RenderContext& context) override;
  bool WorldBounds(Bounds& bounds) const override;
  bool Animating() const override;
  /// Every setting of the main, emission and shape modules (bursts sorted by
  /// time, shape by name) and the renderer's own; a copy starts without
  /// particles, stopped.
  static const Properties<ParticleSystem>& Declared();
  std::string TypeName() const override { return "ParticleSystem"; }

protected:
  bool CanDrawInCanvas() const override { return true; }

private:
  struct Particle {
    glm::vec3 position;
    glm::vec3 velocity;
    float age;
    float lifetime;
    float size;
    Color color;
  };
  void Emit(int count);
  std::vector<ParticleSystem*> Family(bool withChildren);

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float cycleTime_ = 0.0f;
  float emitCarry_ = 0.0f;
  std::size_t nextBurst_ = 0;
  std::minstd_rand random_{12345u};
  std::shared_ptr<Mesh> quads_;
};

}  // namespace engine
