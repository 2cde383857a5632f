/*
 * Simulates a burst of dots: Play adds one, Update ages and moves it by scaled time, and once the
 * last dot expires the effect bursts again or stops.
 */
#include "platform/engine/particle_system.h"

#include <cmath>

#include "platform/engine/scene.h"
#include "platform/util/random.h"

namespace engine {

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  playing_ = true;
  Burst();
}

void ParticleSystem::Stop() {
  playing_ = false;
  particles_.clear();
}

void ParticleSystem::Burst() {
  util::Random& rng = scene().random();
  for (int i = 0; i < count; ++i) {
    const float angle = rng.Range(0.0f, 6.2831853f);
    // Half to full speed fills a disc instead of a ring: speed 2 gives 1 to 2 units per second.
    const float v = speed * rng.Range(0.5f, 1.0f);
    particles_.push_back({{0, 0, 0}, {std::cos(angle) * v, std::sin(angle) * v, 0}, 0});
  }
}

void ParticleSystem::Update() {
  if (!playing_) return;
  const float dt = scene().time().deltaTime;
  for (auto& p : particles_) {
    p.age += dt;
    p.offset = p.offset + p.velocity * dt;
  }
  std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
  if (particles_.empty()) {
    if (loop)
      Burst();
    else
      playing_ = false;
  }
}

}  // namespace engine
