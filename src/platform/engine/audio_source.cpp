/*
 * Starts and stops clips on the scene's audio backend, with playing_ holding the id of the one
 * started sound, or 0.
 */
#include "platform/engine/audio_source.h"

#include "platform/engine/scene.h"

namespace engine {

void AudioSource::Play() {
  // Runs before the mute check, so a muted Play still ends the earlier sound.
  Stop();
  if (mute || clip.empty()) return;
  playing_ = scene().audio().Play(clip, volume, pitch, loop);
}

void AudioSource::Stop() {
  if (playing_) scene().audio().Stop(playing_);
  playing_ = 0;
}

void AudioSource::PlayOneShot(const std::string& oneShotClip, float volumeScale) {
  if (mute || oneShotClip.empty()) return;
  scene().audio().PlayOneShot(oneShotClip, volume * volumeScale, pitch);
}

bool AudioSource::isPlaying() const { return playing_ && scene().audio().IsPlaying(playing_); }

}  // namespace engine
