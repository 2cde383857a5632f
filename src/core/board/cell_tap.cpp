/*
 * Checks a player's tap against open panels, the turn and the connection before the current mode's
 * TapBoardCell decides what it does, and changes the chip shown on a cell. The two paths do not
 * meet here: TapCell leaves the rules to the mode, while PlaceOrRemovePuck applies none and writes
 * the cell's state and chip directly.
 */
#include "core/board/cell_tap.h"

#include <string>

#include "core/emot_manager.h"
#include "core/feedback/haptics_manager.h"
#include "core/match/game_manager.h"
#include "core/match/match_surroundings.h"
#include "platform/engine/scene.h"
#include "platform/engine/tween.h"

namespace core {

namespace {

constexpr double kEffectSeconds = 2;
constexpr float kChipGrowSeconds = 0.2f;
constexpr float kChipPulseSeconds = 0.3f;
constexpr float kChipStartScale = 1.3f;
// Card mode: the chip sits low on the card so its label stays readable.
constexpr engine::Vec3 kCardChipOffset{0, -0.4f, 0};
// The scale a chip settles at and the other end of its pulse: 1 and 0.8 on a card, 1.2 and 1.5 on
// a dice cell.
constexpr float kCardChipScale = 1, kCardChipPulse = 0.8f;
constexpr float kDiceChipScale = 1.2f, kDiceChipPulse = 1.5f;

bool TapsRefusedByPanels() {
  if (const auto* emotes = EmotManager::instance; emotes && emotes->IsChatPanelOpen()) return true;
  const auto* screens = MatchScreens::instance;
  return screens && screens->IsOpponentInfoOpen();
}

bool TapsRefusedByTurn(const GameManager& match) {
  if (!match.isMyTurn || match.Status != GameStatus::PLAYING || match.isWePlacedCard) return true;
  // Only an online match needs the connection; there a missing link counts as disconnected.
  if (match.currentOpponentType != OpponentType::vsPlayer) return false;
  const auto* link = MatchLink::instance;
  return !link || !link->IsSocketConnected();
}

engine::GameObject* SpawnEffect(engine::Scene& scene, const engine::Ref<engine::GameObject>& effect, engine::Vec3 at) {
  if (!effect) return nullptr;
  engine::GameObject* fx = scene.Instantiate(effect.get(), nullptr, at);
  if (fx) scene.Destroy(fx, kEffectSeconds);
  return fx;
}

}  // namespace

void TapCell(BordCard& cell) {
  GameManager* match = GameManager::instance;
  if (!match || TapsRefusedByPanels() || TapsRefusedByTurn(*match)) return;
  // Raised before the mode runs, so a sequence recorded during this tap reports a move count that
  // includes it.
  match->SetMatchMoveCount(match->GetMatchMoveCount() + 1);
  if (MatchMode* mode = match->Mode(match->gameType)) mode->TapBoardCell(cell);
}

void PlaceOrRemovePuck(BordCard& cell, int owner, bool remove, bool) {
  engine::Scene& scene = cell.scene();
  GameManager* match = GameManager::instance;
  const engine::Vec3 at = cell.transform().position();
  if (remove) {
    cell.isJokerPlaced = false;
    cell.isUsed = false;
    cell.SetOwner(0);
    const auto* screens = MatchScreens::instance;
    // An open pause screen suppresses only the particles; the chip still goes.
    if (match && !(screens && screens->IsPauseOpen())) SpawnEffect(scene, match->removeParticle, at);
    if (cell.coin) scene.Destroy(cell.coin.get());
    cell.coin = nullptr;
    if (auto* haptics = HapticsManager::Instance) haptics->PlayFailure();
    return;
  }
  if (cell.coin) scene.Destroy(cell.coin.get());
  cell.isUsed = true;
  cell.SetOwner(owner);
  if (!match) return;
  // Any owner code other than 1 gets the opponent's chip and name.
  const engine::Ref<engine::GameObject>& chipTemplate = owner == 1 ? match->playerPuk : match->opponentPuk;
  if (!chipTemplate) return;
  engine::GameObject* chip = scene.Instantiate(chipTemplate.get(), cell.gameObject());
  // ResetBoard finds chips by the mark in this name; a chip without it would survive the reset.
  chip->name = std::string(owner == 1 ? kPlayerChipName : kOtherChipName);
  SpawnEffect(scene, match->putParticle, at);
  const bool dice = match->gameType == GameType::Dice;
  engine::Transform& t = chip->transform();
  t.localPosition = dice ? engine::Vec3{} : kCardChipOffset;
  // Above both rest scales, so the first tween shrinks the chip: from 1.3 to 1 on a card, to 1.2
  // on a dice cell.
  t.localScale = {kChipStartScale, kChipStartScale, kChipStartScale};
  const float rest = dice ? kDiceChipScale : kCardChipScale;
  const float pulse = dice ? kDiceChipPulse : kCardChipPulse;
  // The chip may be replaced or removed before the first tween ends, so the endless pulse starts
  // only if it still exists.
  engine::Ref<engine::Transform> chipRef(&t);
  engine::DOScale(t, rest, kChipGrowSeconds)->SetEase(engine::Ease::InCubic)->OnComplete([chipRef, pulse] {
    if (chipRef) engine::DOScale(*chipRef, pulse, kChipPulseSeconds)->SetLoops(-1, engine::LoopType::Yoyo);
  });
  cell.coin = chip;
  match->lastPutPuck = chip;
}

}  // namespace core
