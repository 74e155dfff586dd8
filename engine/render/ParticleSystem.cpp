/*
 * Simulates and draws particles on the CPU. Update passes the frame's game time to Simulate, which
 * ages and moves the entries of particles_, drops the dead ones and then calls Emit for what the
 * rate and the bursts owe. Positions and velocities are in world space when worldSpace is set and
 * in the node's space otherwise, so emission, gravity, drawing and bounds must agree on that flag.
 * Without emitting_ no new particles come, but live ones still move and die, even after Stop.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {
constexpr float kGravity = 9.81f;

// A soft round dot, the look of a particle without a texture of its own.
const std::shared_ptr<Texture>& DotTexture() {
  static std::shared_ptr<Texture> dot = [] {
    const int n = 32;
    auto t = std::make_shared<Texture>(n, n);
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
        // Doubling the falloff makes the inner half of the radius fully opaque: at distance 0.75
        // from the centre a is 0.25 and alpha 0.5, and beyond distance 1 both are 0.
        t->SetPixel(x, y, {1, 1, 1, std::min(1.0f, a * 2.0f)});
      }
    }
    t->name = "ParticleDot";
    return t;
  }();
  return dot;
}
}  // namespace

ParticleSystem::ParticleSystem() = default;

const Properties<ParticleSystem>& ParticleSystem::Declared() {
  static const Properties<ParticleSystem> properties = [] {
    Properties<ParticleSystem> p;
    p.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize);
    p.Add(
        [](ParticleSystem& system, const nlohmann::json& entry) {
          if (auto it = entry.find("startColor"); it != entry.end()) system.startColor = ColorFromJson(*it, system.startColor);
        },
        [](ParticleSystem& to, const ParticleSystem& from) { to.startColor = from.startColor; });
    p.Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("worldSpace", &ParticleSystem::worldSpace)
        .Field("fadeOut", &ParticleSystem::fadeOut)
        .Field("rateOverTime", &ParticleSystem::rateOverTime);
    p.Add(
        [](ParticleSystem& system, const nlohmann::json& entry) {
          auto it = entry.find("bursts");
          if (it == entry.end() || !it->is_array()) return;
          system.bursts.clear();
          for (const auto& b : *it) system.bursts.push_back({b.value("time", 0.0f), b.value("count", 10)});
          // Simulate walks the bursts with one index and stops at the first that is not yet due,
          // so they must be in time order.
          std::sort(system.bursts.begin(), system.bursts.end(), [](auto& a, auto& b) { return a.time < b.time; });
        },
        [](ParticleSystem& to, const ParticleSystem& from) { to.bursts = from.bursts; });
    p.Add(
        [](ParticleSystem& system, const nlohmann::json& entry) {
          std::string s = entry.value("shape", std::string());
          // A missing or unknown name matches none of these and keeps the current shape.
          if (s == "Cone") system.shape = ParticleShape::Cone;
          if (s == "Sphere") system.shape = ParticleShape::Sphere;
          if (s == "Point") system.shape = ParticleShape::Point;
        },
        [](ParticleSystem& to, const ParticleSystem& from) { to.shape = from.shape; });
    p.Field("shapeAngle", &ParticleSystem::shapeAngle).Field("shapeRadius", &ParticleSystem::shapeRadius);
    DeclareRendererProperties(p);
    return p;
  }();
  return properties;
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
  if (!withChildren || GetNode() == nullptr) return {this};
  return GetNode()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* system : Family(withChildren)) {
    // A system that is already emitting keeps its place in the cycle. One that was stopped, or
    // whose one-shot emission has ended, starts the cycle over; its live particles stay.
    if (!system->playing_ || !system->emitting_) {
      system->cycleTime_ = 0.0f;
      system->emitCarry_ = 0.0f;
      system->nextBurst_ = 0;
    }
    system->playing_ = system->emitting_ = true;
  }
}

void ParticleSystem::Stop(bool withChildren) {
  for (ParticleSystem* system : Family(withChildren)) {
    system->emitting_ = false;
    system->playing_ = false;
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* system : Family(withChildren)) system->particles_.clear();
}

void ParticleSystem::Awake() {
  if (playOnAwake) Play(false);
}

void ParticleSystem::Update() { Simulate(Clock::Main().DeltaTime()); }

bool ParticleSystem::Animating() const { return (playing_ || !particles_.empty()) && Clock::Main().DeltaTime() > 0.0; }

void ParticleSystem::Emit(int count) {
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  glm::mat4 world = GetNode() != nullptr ? GetNode()->WorldMatrix() : glm::mat4(1.0f);
  // Particles over maxParticles are dropped, not put off: Simulate has already taken them off
  // emitCarry_.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    glm::vec3 origin(0.0f), dir(0.0f, 0.0f, 1.0f);
    float angle = unit(random_) * glm::two_pi<float>();
    if (shape == ParticleShape::Cone) {
      // The square root spreads the points evenly over the disc's area; without it they would
      // crowd the centre.
      float r = shapeRadius * std::sqrt(unit(random_));
      origin = {std::cos(angle) * r, std::sin(angle) * r, 0.0f};
      // The tilt grows with the distance from the axis: with radius 1 and angle 25, a particle at
      // r 0.5 leaves at 12.5 degrees and one at the rim at 25. Without a positive radius a random
      // share of the angle is used, which avoids dividing by zero.
      float spread = glm::radians(shapeAngle) * (shapeRadius > 0.0f ? r / shapeRadius : unit(random_));
      dir = {std::cos(angle) * std::sin(spread), std::sin(angle) * std::sin(spread), std::cos(spread)};
    } else if (shape == ParticleShape::Sphere) {
      // An even z and an even angle spread the directions evenly over the sphere; the cube root
      // below does the same for its volume.
      float z = unit(random_) * 2.0f - 1.0f, s = std::sqrt(1.0f - z * z);
      dir = {std::cos(angle) * s, std::sin(angle) * s, z};
      origin = dir * shapeRadius * std::cbrt(unit(random_));
    }
    Particle p{origin, dir * startSpeed, 0.0f, startLifetime, startSize, startColor};
    if (worldSpace) {
      p.position = glm::vec3(world * glm::vec4(origin, 1.0f));
      // The 3 × 3 part leaves out the node's translation, which must not act on a velocity.
      p.velocity = glm::mat3(world) * p.velocity;
    }
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float seconds) {
  if (seconds <= 0.0f) return;
  glm::vec3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
  // Local particles go through the world matrix when drawn, so gravity goes through its inverse
  // first. On a node scaled by 2, 9.81 becomes 4.905 here and shows as 9.81 in the world.
  if (!worldSpace && GetNode() != nullptr) gravity = glm::inverse(glm::mat3(GetNode()->WorldMatrix())) * gravity;
  for (Particle& p : particles_) {
    p.age += seconds;
    p.velocity += gravity * seconds;
    p.position += p.velocity * seconds;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!emitting_) {
    // A finished one-shot cycle keeps playing until its last particle has died.
    if (playing_ && !looping && particles_.empty()) playing_ = false;
    return;
  }
  cycleTime_ += seconds;
  emitCarry_ += rateOverTime * seconds;
  // The fraction is carried over, so short frames lose nothing: at 10 per second and steps of 0.04
  // s the carry goes 0.4, 0.8, 1.2, then one particle is emitted and 0.2 stays.
  int due = static_cast<int>(emitCarry_);
  emitCarry_ -= static_cast<float>(due);
  Emit(due);
  // cycleTime_ has already advanced, so a burst at time 0 fires in the first step after Play.
  for (; nextBurst_ < bursts.size() && bursts[nextBurst_].time < cycleTime_; ++nextBurst_) Emit(bursts[nextBurst_].count);
  if (cycleTime_ >= duration) {
    if (looping) {
      // The overshoot is kept: 5.02 s in a 5 s cycle becomes 0.02. The floor of 0.001 avoids fmod
      // by zero, which gives NaN.
      cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
      nextBurst_ = 0;
    } else {
      emitting_ = false;
    }
  }
  if (!emitting_ && !looping && particles_.empty()) playing_ = false;
}

void ParticleSystem::Draw(const RenderContext& context) {
  if (particles_.empty() || GetNode() == nullptr) return;
  if (!quads_) quads_ = std::make_shared<Mesh>();
  Mesh& mesh = *quads_;
  mesh.vertices.clear();
  mesh.indices.clear();
  glm::mat4 world = worldSpace ? glm::mat4(1.0f) : GetNode()->WorldMatrix();
  for (const Particle& p : particles_) {
    glm::vec3 centre = glm::vec3(world * glm::vec4(p.position, 1.0f));
    glm::vec3 r = context.cameraRight * (p.size * 0.5f), u = context.cameraUp * (p.size * 0.5f);
    Color color = p.color;
    if (fadeOut) color.a *= 1.0f - p.age / p.lifetime;
    // Indices count from this particle's first vertex: the second particle starts at 4 and adds 4,
    // 5, 6, 4, 6, 7.
    auto b = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back({centre - r - u, {0, 0, -1}, {0, 0}, color});
    mesh.vertices.push_back({centre + r - u, {0, 0, -1}, {1, 0}, color});
    mesh.vertices.push_back({centre + r + u, {0, 0, -1}, {1, 1}, color});
    mesh.vertices.push_back({centre - r + u, {0, 0, -1}, {0, 1}, color});
    mesh.indices.insert(mesh.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  mesh.MarkChanged();
  ShaderProgram& program = ShaderProgram::Get(ShaderKind::Unlit);
  program.Use();
  // The corners are already in world space, hence the identity model matrix.
  program.SetMatrices(context.viewProjection, glm::mat4(1.0f));
  program.SetColors(EffectiveColor("_Color"), EffectiveColor("_EmisColor"));
  std::shared_ptr<Texture> texture = sharedMaterial_ ? sharedMaterial_->MainTexture() : nullptr;
  (texture ? texture : DotTexture())->Bind(0);
  mesh.Draw();
}

bool ParticleSystem::WorldBounds(Bounds& bounds) const {
  if (GetNode() == nullptr) return false;
  bounds = Bounds();
  // The default box is a valid answer here; false would mean that the extent is unknown and stop
  // culling.
  if (particles_.empty()) return true;
  glm::mat4 world = worldSpace ? glm::mat4(1.0f) : GetNode()->WorldMatrix();
  float largest = 0.0f;
  for (const Particle& p : particles_) {
    bounds.Encapsulate(glm::vec3(world * glm::vec4(p.position, 1.0f)));
    largest = std::max(largest, std::abs(p.size));
  }
  // A camera-facing quad reaches half its diagonal from its centre.
  bounds.Expand(largest);
  return true;
}

std::shared_ptr<Texture> ParticleSystem::ParticleTexture() const {
  std::shared_ptr<Texture> texture = sharedMaterial_ ? sharedMaterial_->MainTexture() : nullptr;
  return texture ? texture : DotTexture();
}

void ParticleSystem::ForEachParticle(
    const std::function<void(const glm::vec3& centre, float size, const Color& color)>& visit) const {
  if (particles_.empty() || GetNode() == nullptr) return;
  glm::mat4 toLocal(1.0f);
  float sizeScale = 1.0f;
  if (worldSpace) {
    toLocal = glm::inverse(GetNode()->WorldMatrix());
    glm::vec3 scale = glm::abs(GetNode()->LossyScale());
    float largest = std::max({scale.x, scale.y, scale.z});
    // A particle has one size, so the node's largest axis scale stands for all three: scale (2, 1,
    // 1) turns size 1 into 0.5. A scale of 0 gives size 0 instead of a division by zero.
    sizeScale = largest > 0.0f ? 1.0f / largest : 0.0f;
  }
  Color tint = EffectiveColor("_Color");
  for (const Particle& p : particles_) {
    // Draw hands the material's colour to the program; here it is multiplied in, because the
    // visitor gets a single colour.
    Color color = p.color * tint;
    if (fadeOut) color.a *= 1.0f - p.age / p.lifetime;
    glm::vec3 centre = worldSpace ? glm::vec3(toLocal * glm::vec4(p.position, 1.0f)) : p.position;
    visit(centre, p.size * sizeScale, color);
  }
}


}  // namespace engine
