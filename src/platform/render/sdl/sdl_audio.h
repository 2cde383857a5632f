#pragma once
// Sound output on SDL2: the clips of assets/sounds.json are synthesised once
// at the device's rate and mixed in SDL's audio callback. Without an output
// device (CI, a display-only server) it says so once and only records what
// was asked, like the headless backend.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/audio_backend.h"
#include "platform/render/sdl/sound_bank.h"

namespace render {

class SdlAudio final : public engine::AudioBackend {
 public:
  // Null with *error set only when the sound definitions are unreadable; a
  // missing device is not an error.
  static std::unique_ptr<SdlAudio> Create(const std::string& soundsPath, std::string* error);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void PlayOneShot(const std::string& clip, float volume, float pitch) override;
  // 0 for an unknown clip.
  int Play(const std::string& clip, float volume, float pitch, bool loop) override;
  void Stop(int id) override;
  bool IsPlaying(int id) const override;

  bool HasDevice() const { return device_ != 0; }
  // What was asked while there is no device.
  const engine::RecordingAudio& Recorded() const { return recorded_; }
  const SoundBank& Bank() const { return bank_; }

 private:
  struct Voice {
    int id = 0;
    const std::vector<float>* samples = nullptr;
    double position = 0, step = 1;
    float volume = 1;
    bool loop = false;
  };

  SdlAudio() = default;
  bool Known(const std::string& clip);
  static void Callback(void* self, uint8_t* stream, int bytes);
  void Mix(float* out, int frames);

  SoundBank bank_;
  std::vector<std::string> clipNames_;
  std::vector<std::vector<float>> clipSamples_;  // parallel to clipNames_
  uint32_t device_ = 0;
  bool subsystem_ = false;
  int channels_ = 2;
  std::vector<Voice> voices_;  // touched under the device lock
  int nextId_ = 0;
  std::set<std::string> unknownLogged_;
  engine::RecordingAudio recorded_;
};

}  // namespace render
