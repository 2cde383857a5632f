#include "core/feedback/sound_manager.h"

#include "core/player_data/player_data_manager.h"

namespace core {

SoundManager* SoundManager::Instance = nullptr;

void SoundManager::Reflect(engine::Reflector& r) {
  r.Field("auBtn", auBtn);
  r.Field("auReward", auReward);
  r.Field("auPageOpen", auPageOpen);
  r.Field("auPuckPut", auPuckPut);
  r.Field("auTimer", auTimer);
  r.Field("countDownAu", countDownAu);
  r.Field("auMatching", auMatching);
  r.Field("btnClip", btnClip);
  r.Field("winClip", winClip);
  r.Field("loseClip", loseClip);
  r.Field("clipPutAnywhere", clipPutAnywhere);
  r.Field("clipDestroyAny", clipDestroyAny);
  r.Field("clipPutCard", clipPutCard);
  r.Field("uiCardTap", uiCardTap);
  r.Field("clipDeadCard", clipDeadCard);
  r.Field("sequenceDoneClip", sequenceDoneClip);
  r.Field("countDownClip", countDownClip);
  r.Field("countDownLastClip", countDownLastClip);
  r.Field("timerSlowClip", timerSlowClip);
  r.Field("timerFastClip", timerFastClip);
  r.Field("friendlyBattleReqClip", friendlyBattleReqClip);
  r.Field("pageOpenClip", pageOpenClip);
  r.Field("diceRollClip", diceRollClip);
  r.Field("specialDiceClip", specialDiceClip);
  r.Field("matchedClip", matchedClip);
  r.Field("matchingClip", matchingClip);
}

int SoundManager::SoundSetting() {
  return PlayerDataManager::Instance ? PlayerDataManager::Instance->GetSoundOn() : 1;
}

void SoundManager::PlayOn(const engine::Ref<engine::AudioSource>& source, const std::string& clip) {
  if (SoundSetting() == 0 || !source) return;
  source->PlayOneShot(clip);
}

void SoundManager::PlayButtonClick() { PlayOn(auBtn, btnClip); }

void SoundManager::PlayEffect(const std::string& clip) { PlayOn(auReward, clip); }

void SoundManager::PlayPuckEffect(const std::string& clip) { PlayOn(auPuckPut, clip); }

void SoundManager::PlayPageOpen() { PlayOn(auPageOpen, pageOpenClip); }

void SoundManager::PlayCountdownTick(bool resetPitch, bool last) {
  if (SoundSetting() == 0 || !countDownAu) return;
  if (resetPitch) countDownAu->pitch = 1;
  countDownAu->PlayOneShot(last ? countDownLastClip : countDownClip);
}

void SoundManager::StartTurnTimerSound(bool fast) {
  if (SoundSetting() == 0 || !auTimer) return;
  auTimer->clip = fast ? timerFastClip : timerSlowClip;
  auTimer->Play();
}

void SoundManager::StopTurnTimerSound() {
  if (auTimer) auTimer->Stop();
}

void SoundManager::PlayEmoteSound(engine::AudioSource* source, const std::string& clip) {
  if (SoundSetting() != 1 || !source || clip.empty()) return;
  source->PlayOneShot(clip);
}

}  // namespace core
