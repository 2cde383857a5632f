#pragma once
// Coin effects: the burst that flies coins to the coin counter and counts the
// coin labels up, and the result screen's burst to one of the two avatars.
#include <string>
#include <vector>

#include "platform/engine/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"

namespace util {
class Random;
}

namespace lobby {

// Canvas units one unit of a burst direction carries an icon or a coin out.
inline constexpr float kBurstUnit = 80;

// A burst direction: x then y uniform in [-1, 1], normalised; a draw too
// short to normalise stands still.
engine::Vec3 BurstDirection(util::Random& random);
// Scales a target to `to` and back to 1, each way in `seconds`.
void PulseTransform(engine::Transform* target, float to, float seconds);

// One coin of a burst.
class FlyingCoin : public engine::Component {
 public:
  const char* TypeName() const override { return "FlyingCoin"; }
  void OnDisable() override;
  // Out along direction, then to the target's world position. On arrival,
  // unless noCounter, the coin labels show value and the pulse target pulses.
  void FlyTo(engine::Vec3 direction, engine::Transform* target, int value, bool noCounter,
             engine::Transform* pulse);
};

class VFX_Coins : public engine::Component {
 public:
  static VFX_Coins* Instance;
  const char* TypeName() const override { return "VFX_Coins"; }
  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnDestroy() override;

  // Counts the coin labels from balance up to balance + added, coin by coin;
  // the labels show the stored balance 2 s after the last coin.
  virtual void PlayCoinBurst(int balance, int added);

  std::vector<engine::Ref<FlyingCoin>> coinList;
  engine::Ref<engine::Transform> targetPoint;
  engine::Ref<engine::AudioSource> auCoinMove;
  std::string clipMove;
  // Where the next burst starts; the world origin when none is set.
  engine::Ref<engine::Transform> startPoint;

  int addedCoins = 0;
  int displayedCoins = 0;
  int finalCoins = 0;

 private:
  engine::Routine BurstRoutine();
  engine::RoutineHandle burst_;
};

class WinVfxCoins : public engine::Component {
 public:
  static WinVfxCoins* Instance;
  const char* TypeName() const override { return "WinVfxCoins"; }
  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnDestroy() override;

  // Flies the coins to the player's avatar or the opponent's; the amount is
  // the prize's, shown by the screen, not by the coins.
  virtual void PlayWinCoinBurst(int amount, bool toPlayer);

  std::vector<engine::Ref<FlyingCoin>> coinList;
  engine::Ref<engine::Transform> pointPlayer;
  engine::Ref<engine::Transform> pointOpponent;
  engine::Ref<engine::Transform> targetPoint;

 private:
  engine::Routine BurstRoutine(bool toPlayer);
  engine::RoutineHandle burst_;
};

}  // namespace lobby
