/*
 * Ties a clip to its component's life: enabling may start it, disabling stops it.
 */
#pragma once
#include <string>

#include "platform/engine/game_object.h"

namespace engine {

// Plays clips through the scene's audio backend.
class AudioSource final : public Component {
 public:
  const char* TypeName() const override { return "AudioSource"; }
  void Reflect(Reflector& r) override {
    r.Field("clip", clip);
    r.Field("loop", loop);
    r.Field("pitch", pitch);
    r.Field("volume", volume);
    r.Field("playOnAwake", playOnAwake);
  }
  void OnEnable() override {
    // Happens at every enable, not just the first.
    if (playOnAwake && !clip.empty()) Play();
  }
  void OnDisable() override { Stop(); }

  std::string clip;
  bool loop = false;
  float pitch = 1;
  float volume = 1;
  bool playOnAwake = false;
  // Checked only when a sound starts; setting it does not silence one already playing.
  bool mute = false;

  void Play();
  void Stop();
  void PlayOneShot(const std::string& oneShotClip, float volumeScale = 1);
  bool isPlaying() const;

 private:
  // Backend id of the current sound; 0 means none.
  int playing_ = 0;
};

}  // namespace engine
