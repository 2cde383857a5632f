/*
 * These tests check the sound bank by reading back the samples it computes, and the audio player
 * by asking it for clips under different SDL audio drivers. The bank half needs no device: it
 * loads JSON definitions, synthesizes clips and measures length and peak, or checks the error text
 * for bad input. The player half picks a driver through the environment, creates an SdlAudio on
 * it, and then follows the handles that Play returns through IsPlaying and Stop. Without a usable
 * driver the same calls end up in a record that the tests inspect.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/render/sdl/sdl_audio.h"
#include "platform/render/sdl/sound_bank.h"
#include "render_test_util.h"

namespace {

using render::SdlAudio;
using render::SoundBank;

const std::string kSounds = std::string(CHIPROW_ASSET_DIR) + "/sounds.json";

// The clips the game's feedback service plays.
class ShippedClip : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedClip, IsAudibleShortAndWithinFullScale) {
  SoundBank bank;
  std::string error;
  ASSERT_TRUE(bank.Load(kSounds, &error)) << error;
  ASSERT_TRUE(bank.Has(GetParam()));
  // At 48000 samples a second the limit below is 96000 samples, which is the two seconds its
  // message speaks of.
  std::vector<float> s = bank.Synthesize(GetParam(), 48000);
  ASSERT_FALSE(s.empty());
  EXPECT_LT(s.size(), 48000u * 2) << "feedback sounds stay under two seconds";
  float peak = 0;
  for (float v : s) {
    ASSERT_TRUE(std::isfinite(v));
    peak = std::max(peak, std::abs(v));
  }
  EXPECT_GT(peak, 0.05f);
  EXPECT_LE(peak, 1.0f);
  // The last sample has to be nearly silent, because a jump from a loud sample to nothing is heard
  // as a click.
  EXPECT_LT(std::abs(s.back()), 0.02f) << "ends faded out, without a click";
}

INSTANTIATE_TEST_SUITE_P(Clips, ShippedClip,
                         ::testing::Values("button_click", "page_open", "put_card", "put_anywhere", "destroy",
                                           "sequence_done", "timer_slow", "timer_fast", "win", "lose", "coin", "toast",
                                           "popup", "dice_roll", "emote", "countdown", "go"));

// The length is duration times rate: 0.5 s gives 24000 samples at 48000 and 11025 at 22050. An
// unknown clip yields an empty vector instead of a failure.
TEST(SoundBank, SynthesisFollowsTheSampleRate) {
  SoundBank bank;
  std::string error;
  ASSERT_TRUE(bank.LoadFromText(R"({"clips": {"beep": {"notes": [{"freq": 1000, "dur": 0.5}]}}})", &error)) << error;
  EXPECT_EQ(bank.Synthesize("beep", 48000).size(), 24000u);
  EXPECT_EQ(bank.Synthesize("beep", 22050).size(), 11025u);
  EXPECT_TRUE(bank.Synthesize("nope", 48000).empty());
}

// A definition the bank must refuse, paired with a piece of text its error has to contain, so that
// a rejection for some unrelated reason does not pass. Clip d, for instance, asks for 0.08 s of
// attack plus 0.08 s of release in a note lasting 0.1 s.
struct BadBank {
  const char* json;
  const char* mentions;
};

class SoundBankRejects : public ::testing::TestWithParam<BadBank> {};

TEST_P(SoundBankRejects, WithAMessageNamingTheFault) {
  SoundBank bank;
  std::string error;
  EXPECT_FALSE(bank.LoadFromText(GetParam().json, &error));
  EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Definitions, SoundBankRejects,
    ::testing::Values(BadBank{"{", "not valid JSON"}, BadBank{R"({"sounds": {}})", "clips"},
                      BadBank{R"({"clips": {"a": {"notes": []}}})", "clip 'a'"},
                      BadBank{R"({"clips": {"b": {"notes": [{"wave": "organ"}]}}})", "organ"},
                      BadBank{R"({"clips": {"c": {"notes": [{"frq": 200}]}}})", "frq"},
                      BadBank{R"({"clips": {"d": {"notes": [{"dur": 0.1, "attack": 0.08, "release": 0.08}]}}})",
                              "clip 'd'"},
                      BadBank{R"({"clips": {"e": {"notes": [{"freq": -3}]}}})", "freq"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Each audio test starts SDL's audio on the driver it names.
class AudioDriver : public ::testing::Test {
 protected:
  std::unique_ptr<SdlAudio> Open(const char* driver) {
    // The variable has to be set before Create, since SDL reads it when its audio starts.
    setenv("SDL_AUDIODRIVER", driver, 1);
    std::string error;
    auto audio = SdlAudio::Create(kSounds, &error);
    // An ASSERT cannot be used in a function that returns a value, so callers check the returned
    // pointer again before using it.
    EXPECT_TRUE(audio) << error;
    return audio;
  }
  void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

// Polls every 5 ms and gives up after 5 seconds, so a mixer that stalls fails the test instead of
// hanging it.
bool WaitUntil(const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST_F(AudioDriver, DummyDeviceMixesClipsToTheirEnd) {
  auto audio = Open("dummy");
  ASSERT_TRUE(audio);
  ASSERT_TRUE(audio->HasDevice());
  int click = audio->Play("button_click", 1, 1, false);
  int ticking = audio->Play("timer_slow", 0.5f, 1.5f, true);
  audio->PlayOneShot("win", 1, 1);
  EXPECT_NE(click, ticking);
  EXPECT_TRUE(audio->IsPlaying(ticking));
  EXPECT_TRUE(WaitUntil([&] { return !audio->IsPlaying(click); })) << "the mixer never finished the click";
  EXPECT_TRUE(audio->IsPlaying(ticking)) << "a loop keeps playing past its length";
  audio->Stop(ticking);
  EXPECT_FALSE(audio->IsPlaying(ticking));
  EXPECT_TRUE(audio->Recorded().calls.empty()) << "with a device nothing is only recorded";
}

TEST_F(AudioDriver, UnknownClipIsLoggedOnceAndIgnored) {
  // The capture starts before the player is created, so messages logged during creation are
  // counted too.
  render_test::LogCapture log;
  auto audio = Open("dummy");
  ASSERT_TRUE(audio);
  audio->PlayOneShot("trumpet", 1, 1);
  // Handle 0 stands for no sound. This is the second request for the same unknown clip, yet the
  // log may hold one line about it.
  EXPECT_EQ(audio->Play("trumpet", 1, 1, true), 0);
  EXPECT_FALSE(audio->IsPlaying(0));
  EXPECT_EQ(log.CountContaining("trumpet"), 1);
}

TEST_F(AudioDriver, WithoutADeviceCallsAreRecorded) {
  render_test::LogCapture log;
  auto audio = Open("no-such-driver");
  ASSERT_TRUE(audio);
  EXPECT_FALSE(audio->HasDevice());
  EXPECT_EQ(log.CountContaining("no audio output"), 1);
  audio->PlayOneShot("coin", 1, 1.2f);
  int loop = audio->Play("timer_fast", 1, 1, true);
  audio->PlayOneShot("trumpet", 1, 1);
  // Three requests leave two records, because the unknown clip is dropped here as well. A recorded
  // loop counts as playing until it is stopped.
  ASSERT_EQ(audio->Recorded().calls.size(), 2u);
  EXPECT_EQ(audio->Recorded().calls[0].clip, "coin");
  EXPECT_FLOAT_EQ(audio->Recorded().calls[0].pitch, 1.2f);
  EXPECT_TRUE(audio->Recorded().calls[1].loop);
  EXPECT_TRUE(audio->IsPlaying(loop));
  audio->Stop(loop);
  EXPECT_FALSE(audio->IsPlaying(loop));
  EXPECT_EQ(log.CountContaining("no audio output"), 1) << "said once, not per call";
}

}  // namespace
