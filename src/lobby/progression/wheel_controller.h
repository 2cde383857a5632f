#pragma once
// The fortune wheel: its sectors, the result drawn uniformly over them, the
// spin towards it with its swing, turn and overshoot, and the reward.
#include <string>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/tween.h"
#include "platform/ui/event.h"
#include "platform/ui/graphics.h"
#include "platform/ui/selectable.h"

namespace util {
class Random;
}

namespace lobby {

enum class SpinRewardType : int { GEM = 0, COIN = 1 };
enum class SpinDir : int { Counter = 0, ClockWise = 1 };
enum class LampsFlash : int { Random = 0, All = 1, Sequence = 2, NoneEnabled = 3, NoneDisabled = 4 };

// One sector under the wheel's reel; sector i sits i sector angles round
// from the pointer against the spin of a clockwise wheel.
class Sector : public engine::Component {
 public:
  const char* TypeName() const override { return "Sector"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("rewardType", rewardType);
    r.Field("coins", coins);
    r.Field("bigWin", bigWin);
  }
  SpinRewardType rewardType = SpinRewardType::COIN;
  int coins = 0;
  bool bigWin = false;
};

// The result of a spin: uniform over the sectors.
int DrawSpinResult(util::Random& random, int count);
// Degrees the main turn goes forward from the current sector to the result,
// whole extra turns included.
float MainTurnDegrees(int current, int result, int count, int direction, int extraTurns);

class WheelController : public engine::Component {
 public:
  const char* TypeName() const override { return "WheelController"; }
  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  void StartSpin();
  // Pays the result sector of the running spin once and starts the cooldown.
  void GrantSpinReward();
  void PlayMusic();
  bool IsSpinning() const { return spinning_; }

  engine::Ref<engine::Transform> Reel;
  engine::Ref<engine::Animator> pointerAnimator;
  engine::Ref<engine::GameObject> lampsController;
  engine::Ref<ui::Selectable> spinButton;
  engine::Ref<ui::Graphic> arrowBeviour;
  engine::Ref<ui::Image> sectorLight;
  float inRotTime = 0.4f, inRotAngle = 6, mainRotTime = 5, outRotTime = 0.5f, outRotAngle = 4, spinStartDelay = 0;
  std::string mainRotEase = "OutCubic";
  int spinSpeedMultiplier = 5;
  SpinDir spinDir = SpinDir::ClockWise;
  LampsFlash lampsFlashAtStart = LampsFlash::Sequence;
  LampsFlash lampsFlashDuringSpin = LampsFlash::Random;
  LampsFlash lampsFlashEnd = LampsFlash::All;
  int lightBlinkCount = 4, arrowBlinkCount = 3;
  std::string spinSound, rewardSound;
  ui::Event<> resultEvent;
  bool simulate = false;
  int simPos = 0;
  engine::Ref<engine::ParticleSystem> ps;
  engine::Ref<engine::GameObject> backObj;

  std::vector<Sector*> sectors;
  float sectorAngle = 0;
  int drawnIndex = 0;
  int resultIndex = 0;
  int currentIndex = 0;
  int direction = -1;

 private:
  void CollectSectors();
  void FlashLamps(LampsFlash mode);
  void LampsStep();
  void BlinkArrow(float step);
  void StopArrow();
  void StopSectorLight();
  void BlinkSectorLight();
  void RotateReel(float& last, float value);
  void MainTurn();
  void ReturnSwing();
  void FinishSpin();

  bool spinning_ = false;
  bool started_ = false;
  bool rewardPending_ = false;
  LampsFlash lampMode_ = LampsFlash::NoneEnabled;
  int lampStep_ = 0;
  engine::AudioSource* audio_ = nullptr;
};

}  // namespace lobby
