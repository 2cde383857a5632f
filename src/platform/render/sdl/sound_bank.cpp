/*
 * Reads clips made of notes from JSON, checks their numbers against ranges, and computes samples
 * on request. LoadFromText fills a fresh Data that replaces data_ only once the whole text has
 * parsed, so a failed load keeps the earlier clips. Synthesize has Render add each note of a clip
 * into one shared buffer, then applies the clip's gain and a soft limit to the sum.
 */
#include "platform/render/sdl/sound_bank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "platform/render/sdl/definition_file.h"

namespace render {
namespace {

using nlohmann::json;

constexpr double kTwoPi = 6.28318530717958647692;
// Bounds a note's start and its length separately, and in LoadFromText also the moment it ends.
constexpr double kMaxClipSeconds = 10;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// Zero switches off decay, lowpass and overtone. Render divides by freq and relies on ParseNote
// having kept it at 10 or more.
struct Note {
  Wave wave = Wave::Sine;
  double freq = 440, freqEnd = 440;
  double at = 0, dur = 0.1;
  double attack = 0.005, release = 0.03, decay = 0;
  double gain = 1, lowpass = 0, overtone = 0;
};

struct Clip {
  double gain = 1;
  std::vector<Note> notes;
};

class BankError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Both bounds are inclusive. A missing member returns `def` without a range check, so callers must
// pass a default that is valid for them.
double Num(const json& o, const char* key, const std::string& where, double def, double lo, double hi) {
  auto it = o.find(key);
  if (it == o.end()) return def;
  if (!it->is_number()) throw BankError(where + ": '" + key + "' must be a number");
  double v = it->get<double>();
  if (v < lo || v > hi)
    throw BankError(where + ": '" + key + "' must be between " + std::to_string(lo) + " and " + std::to_string(hi));
  return v;
}

Note ParseNote(const json& o, const std::string& where, double previousEnd) {
  if (!o.is_object()) throw BankError(where + ": a note must be an object");
  static const std::set<std::string> kKnown = {"wave",    "freq",  "freqEnd", "at",      "dur",     "attack",
                                               "release", "decay", "gain",    "lowpass", "overtone"};
  // Refusing unknown members keeps a misspelt one from silently falling back to its default.
  for (auto& [key, v] : o.items())
    if (!kKnown.contains(key)) throw BankError(where + ": unknown member '" + key + "'");
  static const std::map<std::string, Wave> kWaves = {{"sine", Wave::Sine},
                                                     {"triangle", Wave::Triangle},
                                                     {"square", Wave::Square},
                                                     {"saw", Wave::Saw},
                                                     {"noise", Wave::Noise}};
  Note n;
  std::string wave = o.value("wave", std::string("sine"));
  if (!kWaves.contains(wave)) throw BankError(where + ": unknown wave '" + wave + "'");
  n.wave = kWaves.at(wave);
  n.freq = Num(o, "freq", where, 440, 10, 20000);
  // Defaults to the note's own freq, which makes the glide ratio in Render 1 and the pitch
  // constant.
  n.freqEnd = Num(o, "freqEnd", where, n.freq, 10, 20000);
  n.at = Num(o, "at", where, previousEnd, 0, kMaxClipSeconds);
  n.dur = Num(o, "dur", where, 0.1, 0.001, kMaxClipSeconds);
  n.attack = Num(o, "attack", where, 0.005, 0, kMaxClipSeconds);
  // The default release shrinks with short notes: a dur of 0.02 gets 0.01, where a fixed 0.03
  // would fail the check below. A note under 0.01 s still has to set attack or release itself,
  // since the default attack takes 0.005.
  n.release = Num(o, "release", where, std::min(0.03, n.dur / 2), 0, kMaxClipSeconds);
  n.decay = Num(o, "decay", where, 0, 0, 1000);
  n.gain = Num(o, "gain", where, 1, 0, 4);
  n.lowpass = Num(o, "lowpass", where, 0, 0, 20000);
  n.overtone = Num(o, "overtone", where, 0, 0, 1);
  // The small tolerance absorbs rounding: 0.1 + 0.2 comes out just above 0.3 in doubles and must
  // still fit a dur of 0.3.
  if (n.attack + n.release > n.dur + 1e-9) throw BankError(where + ": attack and release are longer than 'dur'");
  return n;
}

// A small, fixed noise source: the same clip sounds the same every time.
struct Noise {
  // Must not be zero, because the shifts and xors in Next would then yield zero for ever.
  uint32_t state = 0x9e3779b9u;
  double Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483647.5 - 1;
  }
};

void Render(const Note& n, int rate, std::vector<float>& out) {
  size_t first = static_cast<size_t>(n.at * rate);
  size_t count = static_cast<size_t>(n.dur * rate);
  if (out.size() < first + count) out.resize(first + count, 0.0f);
  Noise noise;
  double phase = 0, filtered = 0;
  // Share of the way the filter moves towards each new sample. A lowpass of 1000 at rate 48000
  // gives about 0.12; without a lowpass it is 1, and the sample passes unchanged.
  double alpha = n.lowpass > 0 ? 1 - std::exp(-kTwoPi * n.lowpass / rate) : 1;
  for (size_t i = 0; i < count; ++i) {
    double t = static_cast<double>(i) / rate;
    double progress = static_cast<double>(i) / std::max<size_t>(1, count);
    // Exponential glide: equal steps in pitch, as the ear hears them.
    double freq = n.freq * std::pow(n.freqEnd / n.freq, progress);
    // Phase is summed step by step because freq changes during a glide; computing it from t * freq
    // would bend the pitch wrongly. Dropping the whole part keeps it in [0, 1), which the wave
    // formulas below expect.
    phase += freq / rate;
    phase -= std::floor(phase);
    double v;
    switch (n.wave) {
      case Wave::Sine:
        v = std::sin(kTwoPi * phase);
        break;
      case Wave::Triangle:
        // Runs from -1 at phase 0 up to 1 at phase 0.5 and back down.
        v = 1 - 4 * std::abs(phase - 0.5);
        break;
      case Wave::Square:
        v = phase < 0.5 ? 0.7 : -0.7;
        break;
      case Wave::Saw:
        v = 2 * phase - 1;
        break;
      default:
        v = noise.Next();
        break;
    }
    // Doubling the phase gives the octave above. Dividing by 1 + overtone keeps the mix within -1
    // to 1.
    if (n.overtone > 0) v = (v + n.overtone * std::sin(kTwoPi * std::fmod(phase * 2, 1.0))) / (1 + n.overtone);
    filtered += alpha * (v - filtered);
    double env = 1;
    // The envelope's parts multiply: a rise from 0, a fall to 0 at the end, and the decay over the
    // whole note. The ramps avoid the click of a sudden start or stop.
    if (n.attack > 0 && t < n.attack) env = t / n.attack;
    double left = n.dur - t;
    if (n.release > 0 && left < n.release) env *= std::max(0.0, left / n.release);
    if (n.decay > 0) env *= std::exp(-n.decay * t);
    out[first + i] += static_cast<float>(filtered * env * n.gain);
  }
}

}  // namespace

// std::less<> lets the map be searched with a string_view without building a string.
struct SoundBank::Data {
  std::map<std::string, Clip, std::less<>> clips;
};

SoundBank::SoundBank() : data_(std::make_unique<Data>()) {}
// Defined here because unique_ptr needs the complete Data type to delete it, and the header only
// declares it.
SoundBank::~SoundBank() = default;
// A moved-from bank has no Data, so it must be loaded or assigned to before its clips are asked
// for.
SoundBank::SoundBank(SoundBank&&) noexcept = default;
SoundBank& SoundBank::operator=(SoundBank&&) noexcept = default;

bool SoundBank::Load(const std::string& path, std::string* error) {
  return LoadDefinitionFile(path, "sound definitions", error,
                            [this](const std::string& text, std::string* e) { return LoadFromText(text, e); });
}

bool SoundBank::LoadFromText(const std::string& text, std::string* error) {
  auto next = std::make_unique<Data>();
  const bool parsed = ParseDefinitions<BankError>("sound definitions", error, [&] {
    json root = json::parse(text);
    auto clips = root.is_object() ? root.find("clips") : root.end();
    if (!root.is_object() || clips == root.end() || !clips->is_object())
      throw BankError("the top level needs a 'clips' object");
    for (auto& [name, def] : clips->items()) {
      std::string where = "clip '" + name + "'";
      if (!def.is_object()) throw BankError(where + ": must be an object");
      for (auto& [key, v] : def.items())
        if (key != "gain" && key != "notes") throw BankError(where + ": unknown member '" + key + "'");
      Clip clip;
      clip.gain = Num(def, "gain", where, 1, 0, 4);
      auto notes = def.find("notes");
      if (notes == def.end() || !notes->is_array() || notes->empty())
        throw BankError(where + ": needs a list of notes");
      double end = 0;
      for (size_t i = 0; i < notes->size(); ++i) {
        Note n = ParseNote((*notes)[i], where + " note " + std::to_string(i), end);
        // This is the end of the note just read, not the latest end so far. After a note from 0 to
        // 1 and another from 0.2 to 0.3, a third without 'at' starts at 0.3.
        end = n.at + n.dur;
        // Start and length may each be 10, so their sum needs its own check.
        if (end > kMaxClipSeconds) throw BankError(where + ": longer than " + std::to_string(kMaxClipSeconds) + " s");
        clip.notes.push_back(n);
      }
      next->clips.emplace(name, std::move(clip));
    }
  });
  if (!parsed) return false;
  data_ = std::move(next);
  return true;
}

bool SoundBank::Has(std::string_view clip) const { return data_->clips.find(clip) != data_->clips.end(); }

std::vector<std::string> SoundBank::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, clip] : data_->clips) names.push_back(name);
  return names;
}

std::vector<float> SoundBank::Synthesize(std::string_view name, int sampleRate) const {
  auto it = data_->clips.find(name);
  if (it == data_->clips.end() || sampleRate <= 0) return {};
  std::vector<float> out;
  for (const Note& n : it->second.notes) Render(n, sampleRate, out);
  // Overlapping notes may sum past full scale: bend the peaks back softly.
  for (float& s : out) s = static_cast<float>(std::tanh(s * it->second.gain));
  return out;
}

}  // namespace render
