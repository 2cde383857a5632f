/*
 * Plays named sound clips by mixing ready-made float samples in SDL's audio callback. Create loads
 * the bank, opens a device if it can and synthesises every clip before letting the callback run.
 * From then on clipSamples_ does not change, so voices can point into it, while voices_ itself is
 * shared with the callback under the device lock. Without a device, requests for known clips go to
 * recorded_ instead.
 */
#include "platform/render/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/util/log.h"

namespace render {

std::unique_ptr<SdlAudio> SdlAudio::Create(const std::string& soundsPath, std::string* error) {
  std::unique_ptr<SdlAudio> a(new SdlAudio());
  std::string bankError;
  if (!a->bank_.Load(soundsPath, &bankError)) {
    util::LogError(bankError);
    if (error) *error = bankError;
    return nullptr;
  }
  a->clipNames_ = a->bank_.Names();

  int rate = 48000;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    a->subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 10 ms: taps must sound when they happen
    want.callback = &SdlAudio::Callback;
    want.userdata = a.get();
    a->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                     SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    // The device may differ from what was asked, so its rate and channel count are read back for
    // the synthesis and for Mix.
    if (a->device_ != 0) {
      rate = have.freq;
      a->channels_ = have.channels;
    }
  }
  if (a->device_ == 0) {
    util::LogWarning("no audio output (", SDL_GetError(), "): sounds are recorded, not played");
  } else {
    util::LogInfo("audio on ", SDL_GetCurrentAudioDriver(), " at ", rate, " Hz");
  }
  for (const std::string& name : a->clipNames_) a->clipSamples_.push_back(a->bank_.Synthesize(name, rate));
  // SDL opens a device paused, so the callback first runs here, when channels_ and all clips are
  // in place.
  if (a->device_ != 0) SDL_PauseAudioDevice(a->device_, 0);
  return a;
}

SdlAudio::~SdlAudio() {
  // Ends the callback before the voices and samples it reads are destroyed.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Known(const std::string& clip) {
  if (bank_.Has(clip)) return true;
  if (unknownLogged_.insert(clip).second) util::LogWarning("unknown sound clip '", clip, "' ignored");
  return false;
}

void SdlAudio::PlayOneShot(const std::string& clip, float volume, float pitch) {
  if (!Known(clip)) return;
  if (device_ == 0) {
    recorded_.PlayOneShot(clip, volume, pitch);
    return;
  }
  Play(clip, volume, pitch, false);
}

int SdlAudio::Play(const std::string& clip, float volume, float pitch, bool loop) {
  if (!Known(clip)) return 0;
  if (device_ == 0) return recorded_.Play(clip, volume, pitch, loop);
  // The binary search relies on the bank giving its names sorted; Known has already made sure the
  // clip is among them.
  auto it = std::lower_bound(clipNames_.begin(), clipNames_.end(), clip);
  const std::vector<float>& samples = clipSamples_[it - clipNames_.begin()];
  Voice v;
  // Ids start at 1, as 0 is the answer for an unknown clip.
  v.id = ++nextId_;
  v.samples = &samples;
  // Samples advanced per output frame: 2 plays at double speed. A pitch of zero or less would
  // never reach the end, so it becomes 1.
  v.step = pitch > 0 ? pitch : 1;
  v.volume = std::clamp(volume, 0.0f, 2.0f);
  v.loop = loop;
  SDL_LockAudioDevice(device_);
  voices_.push_back(v);
  SDL_UnlockAudioDevice(device_);
  return v.id;
}

void SdlAudio::Stop(int id) {
  if (device_ == 0) {
    recorded_.Stop(id);
    return;
  }
  SDL_LockAudioDevice(device_);
  std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
  SDL_UnlockAudioDevice(device_);
}

bool SdlAudio::IsPlaying(int id) const {
  if (device_ == 0) return recorded_.IsPlaying(id);
  SDL_LockAudioDevice(device_);
  bool found = std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
  SDL_UnlockAudioDevice(device_);
  return found;
}

void SdlAudio::Callback(void* self, uint8_t* stream, int bytes) {
  auto* a = static_cast<SdlAudio*>(self);
  // SDL counts bytes and Mix counts frames: 4096 bytes are 1024 floats, or 512 stereo frames.
  a->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)) / a->channels_);
}

void SdlAudio::Mix(float* out, int frames) {
  std::fill(out, out + frames * channels_, 0.0f);
  // SDL holds the device lock during the callback, so voices_ can be changed here without taking
  // it.
  for (Voice& v : voices_) {
    const std::vector<float>& s = *v.samples;
    double length = static_cast<double>(s.size());
    for (int f = 0; f < frames; ++f) {
      // Interpolation reads sample i + 1, so a position must stay below length - 1. A looping clip
      // of 100 samples at 99.4 goes on at 0.4, keeping the fraction.
      if (v.position >= length - 1) {
        if (!v.loop || s.size() < 2) {
          v.position = length;
          break;
        }
        v.position = std::fmod(v.position, length - 1);
      }
      size_t i = static_cast<size_t>(v.position);
      float frac = static_cast<float>(v.position - i);
      float sample = (s[i] + (s[i + 1] - s[i]) * frac) * v.volume;
      for (int c = 0; c < channels_; ++c) out[f * channels_ + c] += sample;
      v.position += v.step;
    }
  }
  std::erase_if(voices_,
                [](const Voice& v) { return !v.loop && v.position >= static_cast<double>(v.samples->size()); });
  // Several loud clips at once must not wrap around; bend the peaks instead.
  for (int i = 0; i < frames * channels_; ++i) out[i] = std::tanh(out[i]);
}

}  // namespace render
