#include "lobby/screens/coin_effects.h"

#include <algorithm>
#include <cmath>

#include "core/feedback/sound_manager.h"
#include "lobby/screens/ui_manager.h"
#include "platform/engine/audio_source.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"
#include "platform/engine/tween.h"
#include "platform/util/log.h"
#include "platform/util/random.h"

namespace lobby {

VFX_Coins* VFX_Coins::Instance = nullptr;
WinVfxCoins* WinVfxCoins::Instance = nullptr;

namespace {

constexpr double kCoinInterval = 0.1;
constexpr double kRefreshAfterLastCoin = 2.0;

bool SoundOn() { return core::SoundManager::SoundSetting() != 0; }

void HideAtOrigin(const std::vector<engine::Ref<FlyingCoin>>& coins) {
  for (const auto& coin : coins) {
    if (!coin) continue;
    coin->gameObject()->SetActive(false);
    coin->transform().localPosition = {0, 0, 0};
    coin->transform().anchoredPosition = {0, 0};
  }
}

}  // namespace

engine::Vec3 BurstDirection(util::Random& random) {
  const float x = random.Range(-1.0f, 1.0f);
  const float y = random.Range(-1.0f, 1.0f);
  const float length = std::sqrt(x * x + y * y);
  if (length < 0.00001f) return {0, 0, 0};
  return {x / length, y / length, 0};
}

void PulseTransform(engine::Transform* target, float to, float seconds) {
  if (!target) return;
  target->gameObject()->scene().tweens().KillTarget(target);
  engine::Ref<engine::Transform> ref(target);
  engine::DOScale(*target, to, seconds)->OnComplete([ref, seconds] {
    if (ref) engine::DOScale(*ref, 1.0f, seconds);
  });
}

// ------------------------------------------------------------ one coin

void FlyingCoin::OnDisable() { scene().tweens().KillTarget(&transform()); }

void FlyingCoin::FlyTo(engine::Vec3 direction, engine::Transform* target, int value, bool noCounter,
                       engine::Transform* pulse) {
  engine::Transform& t = transform();
  scene().tweens().KillTarget(&t);
  const engine::Vec3 worldTarget = target ? target->position() : engine::Vec3{};
  engine::Ref<FlyingCoin> self(this);
  engine::Ref<engine::Transform> pulseRef(pulse);
  engine::DOAnchorPos(t, {2 * kBurstUnit * direction.x, 2 * kBurstUnit * direction.y}, 0.5f)
      ->SetEase(engine::Ease::OutSine)
      ->OnComplete([self, worldTarget, value, noCounter, pulseRef] {
        if (!self) return;
        engine::DOMove(self->transform(), worldTarget, 0.5f)
            ->SetEase(engine::Ease::OutSine)
            ->OnComplete([self, value, noCounter, pulseRef] {
              if (!self) return;
              if (!noCounter) {
                if (auto* screens = UiManager::instance)
                  for (auto& label : screens->allCoinTexts)
                    if (label) label->text = std::to_string(value);
                PulseTransform(pulseRef.get(), 1.2f, 0.05f);
              }
              self->gameObject()->SetActive(false);
            });
      });
}

// ------------------------------------------------------------ counter burst

void VFX_Coins::Reflect(engine::Reflector& r) {
  r.Field("coinList", coinList);
  r.Field("targetPoint", targetPoint);
  r.Field("auCoinMove", auCoinMove);
  r.Field("clipMove", clipMove);
  r.Field("startPoint", startPoint);
}

void VFX_Coins::Awake() { Instance = this; }

void VFX_Coins::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void VFX_Coins::PlayCoinBurst(int balance, int added) {
  if (auCoinMove && SoundOn()) auCoinMove->Play();
  transform().SetPosition(startPoint ? startPoint->position() : engine::Vec3{});
  HideAtOrigin(coinList);
  addedCoins = added;
  displayedCoins = balance;
  finalCoins = balance + added;
  StopCoroutine(burst_);
  burst_ = StartCoroutine(BurstRoutine());
}

engine::Routine VFX_Coins::BurstRoutine() {
  const int step = addedCoins / 10;
  for (const auto& coin : coinList) {
    if (!coin) continue;
    coin->gameObject()->SetActive(true);
    displayedCoins = std::min(displayedCoins + step, finalCoins);
    coin->FlyTo(BurstDirection(scene().random()), targetPoint.get(), displayedCoins, false, targetPoint.get());
    co_await engine::Wait(kCoinInterval);
    if (auCoinMove && SoundOn()) {
      auCoinMove->PlayOneShot(clipMove);
      auCoinMove->pitch += 0.05f;
    }
  }
  co_await engine::Wait(kRefreshAfterLastCoin);
  util::LogInfo("coin burst done: the labels show the stored balance");
  if (auto* screens = UiManager::instance) screens->RefreshCoinTexts();
}

// ------------------------------------------------------------ result burst

void WinVfxCoins::Reflect(engine::Reflector& r) {
  r.Field("coinList", coinList);
  r.Field("pointPlayer", pointPlayer);
  r.Field("pointOpponent", pointOpponent);
}

void WinVfxCoins::Awake() { Instance = this; }

void WinVfxCoins::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void WinVfxCoins::PlayWinCoinBurst(int, bool toPlayer) {
  HideAtOrigin(coinList);
  targetPoint = toPlayer ? pointPlayer : pointOpponent;
  StopCoroutine(burst_);
  burst_ = StartCoroutine(BurstRoutine(toPlayer));
}

engine::Routine WinVfxCoins::BurstRoutine(bool toPlayer) {
  for (const auto& coin : coinList) {
    if (!coin) continue;
    coin->gameObject()->SetActive(true);
    coin->FlyTo(BurstDirection(scene().random()), targetPoint.get(), 0, true, nullptr);
    co_await engine::Wait(kCoinInterval);
  }
  co_await engine::Wait(kRefreshAfterLastCoin);
  // The fee left the balance: the labels catch up with the stored value.
  if (!toPlayer)
    if (auto* screens = UiManager::instance) screens->RefreshCoinTexts();
}

}  // namespace lobby
