#pragma once
// Sound output behind the audio sources. The SDL backend synthesises the
// clips named in assets/sounds.json; the recording backend (headless runs and
// tests) only remembers what was asked, the most recent of it.
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Plays a clip once. Unknown clip names are logged once and ignored.
  virtual void PlayOneShot(const std::string& clip, float volume, float pitch) = 0;
  // Starts a clip, looping or not; the id stops it again.
  virtual int Play(const std::string& clip, float volume, float pitch, bool loop) = 0;
  virtual void Stop(int id) = 0;
  virtual bool IsPlaying(int id) const = 0;
};

class RecordingAudio final : public AudioBackend {
 public:
  struct Call {
    std::string clip;
    bool loop = false;
    bool oneShot = false;
    float pitch = 1;
  };
  // A headless game plays for hours: past twice this many, the older half of
  // the calls and of the started sounds is forgotten. Tests look at a few.
  static constexpr std::size_t kKept = 1024;

  void PlayOneShot(const std::string& clip, float, float pitch) override {
    calls.push_back({clip, false, true, pitch});
    Forget(calls);
  }
  int Play(const std::string& clip, float, float pitch, bool loop) override {
    calls.push_back({clip, loop, false, pitch});
    Forget(calls);
    playing.push_back(++nextId);
    Forget(playing);
    return nextId;
  }
  void Stop(int id) override { std::erase(playing, id); }
  bool IsPlaying(int id) const override {
    for (int p : playing)
      if (p == id) return true;
    return false;
  }
  std::vector<Call> calls;
  std::vector<int> playing;
  int nextId = 0;

 private:
  template <typename T>
  static void Forget(std::vector<T>& list) {
    if (list.size() > 2 * kKept) list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(kKept));
  }
};

}  // namespace engine
