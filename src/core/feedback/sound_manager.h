#pragma once
// The game's sound effects. Effects play while the stored sound setting is
// not 0; emote sounds only while it is exactly 1.
#include <string>

#include "platform/engine/audio_source.h"
#include "platform/engine/game_object.h"

namespace core {

class SoundManager : public engine::Component {
 public:
  static SoundManager* Instance;
  const char* TypeName() const override { return "SoundManager"; }
  void Reflect(engine::Reflector& r) override;
  void Awake() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  // Sources.
  engine::Ref<engine::AudioSource> auBtn;
  engine::Ref<engine::AudioSource> auReward;
  engine::Ref<engine::AudioSource> auPageOpen;
  engine::Ref<engine::AudioSource> auPuckPut;
  engine::Ref<engine::AudioSource> auTimer;
  engine::Ref<engine::AudioSource> countDownAu;
  engine::Ref<engine::AudioSource> auMatching;

  // Clips, by the names of the sound definitions.
  std::string btnClip;
  std::string winClip, loseClip;
  std::string clipPutAnywhere;
  std::string clipDestroyAny;
  std::string clipPutCard;
  std::string uiCardTap, clipDeadCard;
  std::string sequenceDoneClip;
  std::string countDownClip, countDownLastClip;
  std::string timerSlowClip, timerFastClip;
  std::string friendlyBattleReqClip;
  std::string pageOpenClip;
  std::string diceRollClip, specialDiceClip;
  std::string matchedClip;
  std::string matchingClip;

  // Every button handler calls this first.
  void PlayButtonClick();
  void PlayEffect(const std::string& clip);
  void PlayPuckEffect(const std::string& clip);
  void PlayPageOpen();
  void PlayCountdownTick(bool resetPitch, bool last);
  // Loops the fast or the slow timer clip on the timer source.
  void StartTurnTimerSound(bool fast);
  // Stops the timer sound whatever the setting.
  void StopTurnTimerSound();
  // An emote's clip on the emote source of its side.
  void PlayEmoteSound(engine::AudioSource* source, const std::string& clip);

  // The stored sound setting (on when there is no data store to ask).
  static int SoundSetting();

 private:
  void PlayOn(const engine::Ref<engine::AudioSource>& source, const std::string& clip);
};

}  // namespace core
