#pragma once
// The game's sounds, synthesised from short note lists instead of recordings.
//
// assets/sounds.json:
//   { "clips": { "coin": { "gain": 0.6, "notes": [ {...}, ... ] }, ... } }
// A note: wave (sine, triangle, square, saw, noise), freq in Hz, freqEnd (a
// glide towards it, default freq), at (start in seconds; default: when the
// previous note ends), dur (seconds, release included), attack and release
// (linear ramps, seconds), decay (exponential fall per second, for plucks and
// hits), gain, lowpass (Hz, a one-pole filter, mostly for noise), overtone
// (level of an added octave above).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace render {

class SoundBank {
 public:
  SoundBank();
  ~SoundBank();
  SoundBank(SoundBank&&) noexcept;
  SoundBank& operator=(SoundBank&&) noexcept;

  // False with *error naming the file, clip and member at fault.
  bool Load(const std::string& path, std::string* error);
  bool LoadFromText(const std::string& json, std::string* error);

  bool Has(std::string_view clip) const;
  std::vector<std::string> Names() const;

  // Mono samples in [-1, 1] at `sampleRate`; empty for an unknown clip.
  std::vector<float> Synthesize(std::string_view clip, int sampleRate) const;

 private:
  struct Data;
  std::unique_ptr<Data> data_;
};

}  // namespace render
