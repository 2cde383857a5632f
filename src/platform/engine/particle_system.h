#pragma once
// A stand-in particle effect: a short burst of coloured dots flying out from
// the object and fading, drawn by the drawing walk.
#include <vector>

#include "platform/engine/game_object.h"

namespace engine {

class ParticleSystem final : public Component {
 public:
  const char* TypeName() const override { return "ParticleSystem"; }
  void Reflect(Reflector& r) override {
    r.Field("color", color);
    r.Field("count", count);
    r.Field("speed", speed);
    r.Field("lifetime", lifetime);
    r.Field("size", size);
    r.Field("playOnAwake", playOnAwake);
    r.Field("loop", loop);
    r.Field("sortingLayer", sortingLayer);
  }
  void OnEnable() override;
  void Update() override;

  Color color{1, 0.85f, 0.3f, 1};
  int count = 16;
  float speed = 2;      // world units per second
  float lifetime = 0.6f;
  float size = 0.15f;   // world units
  bool playOnAwake = true;
  bool loop = false;
  std::string sortingLayer = "Effects";

  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }

  struct Particle {
    Vec3 offset;
    Vec3 velocity;
    float age = 0;
  };
  const std::vector<Particle>& particles() const { return particles_; }

 private:
  void Burst();
  std::vector<Particle> particles_;
  bool playing_ = false;
};

}  // namespace engine
