/*
 * Runs one wheel spin as a chain of three tweens: StartSpin swings the reel back, MainTurn carries
 * it past the target sector and ReturnSwing settles it there. Each tween's completion starts the
 * next step, and the last one grants the reward and then finishes the spin. The result is fixed in
 * StartSpin, before anything moves, so the animation only leads to it. spinning_ blocks a second
 * spin during the chain, and rewardPending_ limits each spin to one payout.
 */
#include "lobby/progression/wheel_controller.h"

#include <algorithm>
#include <cmath>

#include "core/player_data/player_data_manager.h"
#include "lobby/progression/spin_wheel_manager.h"
#include "lobby/progression/xp_handler.h"
#include "lobby/screens/ui_manager.h"
#include "online/rest/api_manager.h"
#include "platform/engine/scene.h"
#include "platform/ui/tweens.h"
#include "platform/util/log.h"
#include "platform/util/random.h"

namespace lobby {

namespace {

constexpr const char* kPlayMusicCall = "PlayMusic";
constexpr const char* kLampsCall = "LampsStep";
constexpr double kPlayMusicDelay = 1.5;
constexpr float kLampStep = 0.2f;
constexpr float kLampOffAlpha = 0.25f;
constexpr float kArrowDimAlpha = 0.35f;
constexpr float kSectorLightBlink = 0.25f;
constexpr int kSpinXp = 5;

bool SoundOn() {
  const auto* data = core::PlayerDataManager::Instance;
  return data && data->GetSoundOn() == 1;
}

void SetAlpha(ui::Graphic* g, float a) {
  if (g) g->color.a = a;
}

}  // namespace

int DrawSpinResult(util::Random& random, int count) { return count > 0 ? random.Range(0, count) : 0; }

// Gives the size of the turn; RotateReel applies its sign. With 8 sectors, from 6 to 1 in
// direction 1, -5 % 8 stays -5 in C++, so adding 8 gives 3 steps, or 135 degrees; in direction -1
// it is 5 steps, or 225. Two extra turns add 720.
float MainTurnDegrees(int current, int result, int count, int direction, int extraTurns) {
  if (count <= 0) return 360.0f * extraTurns;
  const int steps = ((direction > 0 ? result - current : current - result) % count + count) % count;
  return 360.0f / count * steps + 360.0f * extraTurns;
}

void WheelController::Reflect(engine::Reflector& r) {
  r.Field("Reel", Reel);
  r.Field("pointerAnimator", pointerAnimator);
  r.Field("lampsController", lampsController);
  r.Field("spinButton", spinButton);
  r.Field("arrowBeviour", arrowBeviour);
  r.Field("sectorLight", sectorLight);
  r.Field("inRotTime", inRotTime);
  r.Field("inRotAngle", inRotAngle);
  r.Field("mainRotTime", mainRotTime);
  r.Field("mainRotEase", mainRotEase);
  r.Field("outRotTime", outRotTime);
  r.Field("outRotAngle", outRotAngle);
  r.Field("spinStartDelay", spinStartDelay);
  r.Field("spinSpeedMultiplier", spinSpeedMultiplier);
  r.Field("spinDir", spinDir);
  r.Field("lampsFlashAtStart", lampsFlashAtStart);
  r.Field("lampsFlashDuringSpin", lampsFlashDuringSpin);
  r.Field("lampsFlashEnd", lampsFlashEnd);
  r.Field("lightBlinkCount", lightBlinkCount);
  r.Field("arrowBlinkCount", arrowBlinkCount);
  r.Field("spinSound", spinSound);
  r.Field("rewardSound", rewardSound);
  r.Field("resultEvent", resultEvent.persistentCalls);
  r.Field("simulate", simulate);
  r.Field("simPos", simPos);
  r.Field("ps", ps);
  r.Field("backObj", backObj);
}

bool WheelController::CallMethod(std::string_view name, bool dryRun) {
  if (name == "StartSpin") {
    if (!dryRun) StartSpin();
    return true;
  }
  if (name == kPlayMusicCall) {
    if (!dryRun) PlayMusic();
    return true;
  }
  return false;
}

// A sector's position in this list is the index used for results, and sectorAngle follows from the
// count: 8 sectors give 45 degrees each.
void WheelController::CollectSectors() {
  sectors.clear();
  gameObject()->GetComponentsInChildren(sectors, true);
  sectorAngle = sectors.empty() ? 0 : 360.0f / static_cast<float>(sectors.size());
}

void WheelController::Awake() {
  CollectSectors();
  if (auto* pointer = pointerAnimator.get()) {
    pointer->SetEnabled(false);
    pointer->transform().localEulerAngles = {};
  }
  FlashLamps(lampsFlashAtStart);
  // Needs the sectors collected above, since their number is the range of the draw.
  drawnIndex = DrawSpinResult(scene().random(), static_cast<int>(sectors.size()));
  BlinkArrow(0.1f);
  audio_ = GetComponent<engine::AudioSource>();
  started_ = true;
}

// Restarts a flashing lamp mode when the wheel is shown again. Before Awake has finished, started_
// is false and the lamps are left to it; the two steady modes need no timer.
void WheelController::OnEnable() {
  if (auto* p = ps.get()) p->Stop();
  if (started_ && lampMode_ != LampsFlash::NoneEnabled && lampMode_ != LampsFlash::NoneDisabled)
    FlashLamps(lampMode_);
}

void WheelController::Update() {
  // Drawn anew every frame until a spin takes it.
  if (!spinning_) drawnIndex = DrawSpinResult(scene().random(), static_cast<int>(sectors.size()));
}

// Runs some time after the spin starts and reads the sound setting then, so sound switched off in
// between keeps it silent.
void WheelController::PlayMusic() {
  if (!SoundOn() || !audio_) return;
  audio_->Stop();
  audio_->clip = spinSound;
  audio_->Play();
}

// Cancels the old timer so that two modes never step the lamps at once, then takes one step
// immediately so the new mode shows without waiting. For the steady modes that single step is
// enough.
void WheelController::FlashLamps(LampsFlash mode) {
  lampMode_ = mode;
  CancelInvoke(kLampsCall);
  LampsStep();
  if (mode != LampsFlash::NoneEnabled && mode != LampsFlash::NoneDisabled)
    InvokeRepeating(kLampsCall, kLampStep, kLampStep, [this] { LampsStep(); });
}

void WheelController::LampsStep() {
  auto* lamps = lampsController.get();
  if (!lamps) return;
  const int n = lamps->transform().childCount();
  ++lampStep_;
  for (int i = 0; i < n; ++i) {
    bool on = true;
    switch (lampMode_) {
      case LampsFlash::Random: on = scene().random().Range(0, 2) == 1; break;
      case LampsFlash::All: on = lampStep_ % 2 == 0; break;
      // Lights every third lamp and moves the pattern one lamp down per step: at step 4 lamps 2, 5
      // and 8 are lit, at step 5 lamps 1, 4 and 7.
      case LampsFlash::Sequence: on = (i + lampStep_) % 3 == 0; break;
      case LampsFlash::NoneEnabled: on = true; break;
      case LampsFlash::NoneDisabled: on = false; break;
    }
    SetAlpha(lamps->transform().GetChild(i)->gameObject()->GetComponent<ui::Image>(), on ? 1.0f : kLampOffAlpha);
  }
}

void WheelController::BlinkArrow(float step) {
  auto* arrow = arrowBeviour.get();
  if (!arrow || arrowBlinkCount <= 0) return;
  scene().tweens().KillTarget(arrow);
  SetAlpha(arrow, 1);
  // One blink takes two loops, down to dim and back, so a count of 3 runs 6 loops and ends at full
  // brightness.
  ui::DOFade(*arrow, kArrowDimAlpha, step)->SetLoops(arrowBlinkCount * 2, engine::LoopType::Yoyo);
}

void WheelController::StopArrow() {
  if (auto* arrow = arrowBeviour.get()) {
    scene().tweens().KillTarget(arrow);
    SetAlpha(arrow, 1);
  }
}

void WheelController::StopSectorLight() {
  if (auto* light = sectorLight.get()) {
    scene().tweens().KillTarget(light);
    light->color = engine::Color{1, 1, 1, 0};
  }
}

// Starts from transparent and ends there, as each blink is a fade in and a fade out: 3 blinks run
// 6 loops of 0.25 seconds, 1.5 seconds in all.
void WheelController::BlinkSectorLight() {
  auto* light = sectorLight.get();
  if (!light || lightBlinkCount <= 0) return;
  light->color = engine::Color{1, 1, 1, 0};
  ui::DOFade(*light, 0.8f, kSectorLightBlink)->SetLoops(lightBlinkCount * 2, engine::LoopType::Yoyo);
}

// The tween reports its value since its own start, so only the change since the last call is
// added. Each stage thus continues from the angle the reel has: from 10 to 14 in direction -1 it
// turns by -4.
void WheelController::RotateReel(float& last, float value) {
  if (auto* reel = Reel.get()) reel->localEulerAngles.z += (value - last) * static_cast<float>(direction);
  last = value;
}

void WheelController::StartSpin() {
  StopArrow();
  if (spinning_) return;
  if (simulate) {
    CollectSectors();
    // Keeps the fixed result within the sectors just collected: with 8 of them, 11 becomes 7, and
    // with none it is 0.
    simPos = std::clamp(simPos, 0, std::max(0, static_cast<int>(sectors.size()) - 1));
  }
  // Taken once here; with spinning_ set, Update stops drawing and the result holds until the wheel
  // has landed.
  resultIndex = simulate ? simPos : drawnIndex;
  spinning_ = true;
  rewardPending_ = true;
  if (auto* button = spinButton.get()) button->interactable = false;
  StopSectorLight();
  Invoke(kPlayMusicCall, kPlayMusicDelay, [this] { PlayMusic(); });
  if (auto* back = backObj.get()) back->SetActive(false);
  direction = spinDir == SpinDir::ClockWise ? -1 : 1;
  // The configured values are limited before use: the swings stay within 10 degrees and one
  // second, the main turn lasts at least 0.1 seconds and makes at least one full extra turn.
  inRotTime = std::clamp(inRotTime, 0.0f, 1.0f);
  inRotAngle = std::clamp(inRotAngle, 0.0f, 10.0f);
  outRotTime = std::clamp(outRotTime, 0.0f, 1.0f);
  outRotAngle = std::clamp(outRotAngle, 0.0f, 10.0f);
  mainRotTime = std::max(mainRotTime, 0.1f);
  spinStartDelay = std::max(spinStartDelay, 0.0f);
  spinSpeedMultiplier = std::max(spinSpeedMultiplier, 1);
  lightBlinkCount = std::max(lightBlinkCount, 0);
  FlashLamps(lampsFlashDuringSpin);
  // The swing back against the spin.
  auto last = std::make_shared<float>(0);
  // The last value is shared with the callback because it must outlive this method; each stage has
  // its own, starting at 0.
  engine::DOValue(*this, scene().tweens(), 0, -inRotAngle, inRotTime, [this, last](float v) { RotateReel(*last, v); })
      ->SetEase(engine::Ease::OutSine)
      ->SetDelay(spinStartDelay)
      ->OnComplete([this] { MainTurn(); });
}

void WheelController::MainTurn() {
  if (auto* pointer = pointerAnimator.get()) pointer->SetEnabled(true);
  // The turn also makes up for the swing back and overshoots by outRotAngle, which ReturnSwing
  // takes off again. With both at 5 and a turn of 855, the stages add -5, 865 and -5, so the reel
  // ends exactly 855 further on.
  const float turn = MainTurnDegrees(currentIndex, resultIndex, static_cast<int>(sectors.size()), direction,
                                     spinSpeedMultiplier) +
                     inRotAngle + outRotAngle;
  auto last = std::make_shared<float>(0);
  engine::DOValue(*this, scene().tweens(), 0, turn, mainRotTime, [this, last](float v) { RotateReel(*last, v); })
      ->SetEase(engine::EaseFromName(mainRotEase))
      ->OnComplete([this] {
        // The pointer is animated only during the main turn and is set upright again before the
        // reel settles.
        if (auto* pointer = pointerAnimator.get()) {
          pointer->SetEnabled(false);
          pointer->transform().localEulerAngles = {};
        }
        ReturnSwing();
      });
}

void WheelController::ReturnSwing() {
  auto last = std::make_shared<float>(0);
  engine::DOValue(*this, scene().tweens(), 0, -outRotAngle, outRotTime, [this, last](float v) { RotateReel(*last, v); })
      ->SetEase(engine::Ease::InOutSine)
      ->OnComplete([this] {
        // Must come before the reward, which is paid for the sector at currentIndex; the next spin
        // also measures its turn from here.
        currentIndex = resultIndex;
        GrantSpinReward();
        FinishSpin();
      });
}

void WheelController::FinishSpin() {
  resultEvent.Invoke();
  if (auto* button = spinButton.get()) button->interactable = true;
  BlinkArrow(3.0f);
  BlinkSectorLight();
  FlashLamps(lampsFlashEnd);
  if (SoundOn() && audio_) {
    audio_->Stop();
    audio_->PlayOneShot(rewardSound);
  }
  // Cleared last, so a result listener that calls StartSpin during the event above is still
  // refused.
  spinning_ = false;
}

void WheelController::GrantSpinReward() {
  // Paid once per spin, however the call arrives.
  if (!rewardPending_) {
    util::LogInfo("WheelController: no spin waits for its reward");
    return;
  }
  rewardPending_ = false;
  // An index outside the list or an empty entry pays nothing, but the cooldown below still starts.
  if (currentIndex >= 0 && currentIndex < static_cast<int>(sectors.size()) && sectors[currentIndex]) {
    const Sector& sector = *sectors[currentIndex];
    util::LogInfo(sector.rewardType == SpinRewardType::COIN ? "WheelController: coin sector " : "WheelController: gem sector ",
                  currentIndex);
    if (auto* back = backObj.get()) back->SetActive(true);
    if (auto* p = ps.get()) p->Play();
    util::LogInfo("WheelController: +", sector.coins, " coins");
    // The local balance changes before the coin texts are refreshed, and the same amount is passed
    // to the server interface.
    if (auto* data = core::PlayerDataManager::Instance) data->SetCoins(data->GetCoins() + sector.coins);
    if (auto* api = online::ApiManager::instance) api->ManageCoins(sector.coins, true);
    if (auto* xp = XPHandler::instance) xp->AddXp(kSpinXp);
    if (auto* ui = UiManager::instance) ui->RefreshCoinTexts();
  } else {
    util::LogInfo("WheelController: result ", currentIndex, " is not a sector");
  }
  // Reached only by a call that used up the pending reward, so a repeated call cannot restart the
  // wait.
  if (auto* wheel = SpinWheelManager::instance) wheel->StartSpinCooldown();
}

}  // namespace lobby
