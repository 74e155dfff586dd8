// The ground probe among 3,000 block colliders laid out as a track, against
// the 8.33 ms frame budget of 120 Hz: a probe when nothing moved since the
// last one, a probe right after a block flew in and every block's spinning
// plane turned (what a landing frame sees), and as its peer the same probe
// done by brute force over every collider. The last line is for scripts.
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

namespace {

using engine::BoxCollider;
using engine::Node;
using engine::Physics;

constexpr double kBudgetMs = 1000.0 / 120.0;
constexpr int kBlocks = 3000;

double NowUs() {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Track {
  std::vector<Node*> blocks;
  std::vector<Node*> planes;
  std::vector<float> z;
};

Track BuildTrack() {
  engine::World& world = engine::World::Get();
  Track track;
  Node* parent = world.CreateNode("Block");
  std::mt19937 random(5);
  std::uniform_real_distribution<float> gap(0.3f, 0.7f), side(-2.0f, 2.0f);
  float z = 0.0f;
  for (int k = 0; k < kBlocks; ++k) {
    Node* block = world.CreateNode("D_Block_001", parent);
    block->SetLayer(engine::layers::kBlock);
    // Blocks past the first five wait 200 units ahead, as the track builds them.
    block->SetPosition({side(random), 0.0f, z + (k > 5 ? 200.0f : 0.0f)});
    block->SetLocalScale({1.5f, 1.0f, 1.5f});
    block->AddComponent<BoxCollider>()->SetSize({1.0f, 0.2f, 1.0f});
    track.planes.push_back(world.CreateNode("D_BlockPlane_002", block));
    track.blocks.push_back(block);
    track.z.push_back(z);
    z += gap(random) * 8.0f;
  }
  return track;
}

bool BruteForce(const std::vector<Node*>& blocks, const engine::Capsule& capsule, unsigned mask) {
  for (Node* block : blocks) {
    auto* collider = block->GetComponent<BoxCollider>();
    if (!collider->IsActiveAndEnabled() || ((mask >> block->Layer()) & 1u) == 0) continue;
    if (engine::Overlaps(capsule, collider->WorldBox())) return true;
  }
  return false;
}

}  // namespace

int main() {
  Track track = BuildTrack();
  const unsigned mask = engine::LayerMask(engine::layers::kBlock);
  const int landings = kBlocks - 6;
  auto ball = [&](int k) { return glm::vec3(track.blocks[static_cast<std::size_t>(k)]->Position().x, 1.2f, track.z[static_cast<std::size_t>(k)]); };

  // The run: at each landing block k + 5 flies in, every spinning plane turns, then the probe.
  int grounded = 0;
  double moved = 0.0;
  for (int k = 0; k < landings; ++k) {
    Node* incoming = track.blocks[static_cast<std::size_t>(k + 6)];
    glm::vec3 place = incoming->Position();
    incoming->SetPosition({place.x, 0.0f, track.z[static_cast<std::size_t>(k + 6)]});
    for (Node* plane : track.planes) plane->Rotate({0, 1, 0}, 3.0f);
    glm::vec3 p = ball(k);
    double start = NowUs();
    grounded += Physics::Get().CheckCapsule(p, p + glm::vec3(0, -2, 0), 0.2f, mask) ? 1 : 0;
    moved += NowUs() - start;
  }
  moved /= landings;

  // Nothing moved since the last probe.
  constexpr int kRepeats = 20;
  double still = 0.0, brute = 0.0;
  int agree = 0;
  for (int r = 0; r < kRepeats; ++r) {
    for (int k = 0; k < landings; k += 7) {
      glm::vec3 p = ball(k);
      double start = NowUs();
      bool fast = Physics::Get().CheckCapsule(p, p + glm::vec3(0, -2, 0), 0.2f, mask);
      double middle = NowUs();
      bool slow = BruteForce(track.blocks, {p, p + glm::vec3(0, -2, 0), 0.2f}, mask);
      brute += NowUs() - middle;
      still += middle - start;
      agree += fast == slow ? 1 : 0;
    }
  }
  int probes = kRepeats * ((landings + 6) / 7);
  still /= probes;
  brute /= probes;

  std::printf("colliders: %zu blocks on layer 7, %d landings, %d grounded, %d of %d probes agree with brute force\n",
              Physics::Get().ColliderCount(), landings, grounded, agree, probes);
  std::printf("ground probe, nothing moved: %.2f us (%.4f%% of the %.2f ms budget)\n", still, 100.0 * still / (kBudgetMs * 1000.0),
              kBudgetMs);
  std::printf("ground probe after a fly-in and %d turned planes: %.2f us (%.4f%% of the budget)\n", kBlocks, moved,
              100.0 * moved / (kBudgetMs * 1000.0));
  std::printf("brute force over every collider: %.2f us (%.1fx the probe after moves)\n", brute, brute / moved);
  // Goal: a landing frame's probe within 1 % of the frame budget, and cheaper than brute force.
  const bool pass = moved <= 0.01 * kBudgetMs * 1000.0 && moved < brute;
  std::printf("physics probe_us=%.3f moved_probe_us=%.3f brute_force_us=%.3f budget_ms=%.2f ratio=%.5f "
              "(goal moved_probe<=1%% of the budget and below brute force): %s\n",
              still, moved, brute, kBudgetMs, moved / (kBudgetMs * 1000.0), pass ? "PASS" : "OVER");
  engine::World::Get().Clear();
  return grounded == landings && agree == probes ? 0 : 1;
}
