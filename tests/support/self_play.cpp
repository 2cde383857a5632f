/*
 * Plays practice dice matches unattended by tapping real buttons and board cells. PlayDiceMatch
 * starts a match, then repeatedly lets TapForLocalSide act or ticks one frame, until the match
 * ends or its game time runs out. LeaveMatch then returns to a state from which another match can
 * start. Start must succeed before any of this. The memory readings at the end stand apart from
 * the play.
 */
#include "support/self_play.h"

#include <malloc.h>

#include <fstream>
#include <vector>

#include "core/board/bord_card.h"
#include "core/bording_handler.h"
#include "core/match/game_manager.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/screens/ui_manager.h"
#include "platform/engine/scene.h"
#include "platform/ui/selectable.h"

namespace selfplay {

namespace {

bool Ended(core::GameStatus s) { return s == core::GameStatus::WIN || s == core::GameStatus::OVER; }

}  // namespace

// The choices use a seed derived from the game's but different, so a run is repeatable without
// both drawing from the same starting seed.
SelfPlay::SelfPlay(unsigned long long seed, float frameSeconds)
    : frameSeconds_(frameSeconds), seed_(seed), choices_(seed ^ 0x5eedULL), game_(std::make_unique<wiring::GameRuntime>()) {}

SelfPlay::~SelfPlay() = default;

bool SelfPlay::Start(std::string* error) {
  wiring::RuntimeOptions options;
  options.seed = seed_;
  options.audio = &audio_;
  std::vector<std::string> errors;
  if (game_->Start(options, errors)) return true;
  if (error) *error = errors.empty() ? "the scene did not load" : errors.front();
  return false;
}

bool SelfPlay::TapTutorialButton() {
  const core::BordingHandler* tutorial = core::BordingHandler::instance;
  if (!tutorial) return false;
  std::vector<engine::GameObject*> buttons;
  if (tutorial->okButton && tutorial->okButton->activeInHierarchy()) buttons.push_back(tutorial->okButton.get());
  if (tutorial->diceSpecialMovePopUp && tutorial->diceSpecialMovePopUp->activeInHierarchy()) {
    std::vector<ui::Button*> tip;
    tutorial->diceSpecialMovePopUp->GetComponentsInChildren(tip);
    for (ui::Button* b : tip) buttons.push_back(b->gameObject());
  }
  // Stops at the first button that accepts a tap; one that refuses it does not block the rest.
  for (engine::GameObject* button : buttons)
    if (game_->Tap(button)) return true;
  return false;
}

// Makes at most one tap per call and returns whether it did. Tutorial tips come first, even
// outside the local turn; then an offered cell, and the roll button only when no cell is offered.
bool SelfPlay::TapForLocalSide(MatchResult& result) {
  if (TapTutorialButton()) {
    ++result.taps;
    return true;
  }
  const core::GameManager* match = core::GameManager::instance;
  const dicemode::DiceGameManager* dice = dicemode::DiceGameManager::instance;
  if (!match || !dice || !match->isMyTurn || match->Status != core::GameStatus::PLAYING) return false;
  std::vector<engine::GameObject*> offered;
  if (dice->diceBoard) {
    for (const auto& cell : dice->diceBoard->allCards)
      if (cell && cell->isColorBlue) offered.push_back(cell->gameObject());
  }
  if (!offered.empty() && !match->isWePlacedCard) {
    // The upper bound must be exclusive: with 3 cells offered, the index may be 0 to 2.
    engine::GameObject* cell = offered[static_cast<size_t>(choices_.Range(0, static_cast<int>(offered.size())))];
    if (!game_->Tap(cell)) return false;
    ++result.taps;
    return true;
  }
  if (offered.empty() && dice->rollButton && dice->rollButton->activeInHierarchy()) {
    if (!game_->Tap(dice->rollButton.get())) return false;
    ++result.taps;
    return true;
  }
  return false;
}

MatchResult SelfPlay::PlayDiceMatch(double maxGameSeconds) {
  MatchResult result;
  engine::Scene& scene = game_->scene();
  const double start = scene.time().time;
  // What the sound device was asked in the last match is not kept.
  audio_.calls.clear();
  if (!dicemode::StartPracticeMatch()) return result;
  // The limit counts scene time, not real time. The match is fetched again on each turn, so its
  // disappearance ends the loop.
  while (scene.time().time - start < maxGameSeconds) {
    const core::GameManager* match = core::GameManager::instance;
    if (!match) break;
    if (Ended(match->Status)) break;
    if (!TapForLocalSide(result)) game_->Tick(frameSeconds_);
  }
  if (const core::GameManager* match = core::GameManager::instance) result.status = match->Status;
  result.gameSeconds = scene.time().time - start;
  LeaveMatch(result);
  return result;
}

// Tries the player's way home through the result screen first; if that is disabled or fails at any
// point, it falls through to a direct reset.
void SelfPlay::LeaveMatch(MatchResult& result) {
  const auto* match = core::GameManager::instance;
  auto* ui = lobby::UiManager::instance;
  if (throughResultScreen_ && match && Ended(match->Status) && ui && ui->winScreen && ui->winHomeObj) {
    // The result screen opens 2 s after the end.
    for (double waited = 0; waited < 5 && !lobby::IsShowing(ui->winScreen); waited += frameSeconds_)
      game_->Tick(frameSeconds_);
    result.resultScreenShown = lobby::IsShowing(ui->winScreen);
    if (result.resultScreenShown && game_->Tap(ui->winHomeObj.get())) {
      game_->Tick(frameSeconds_);
      result.wentHome = lobby::IsShowing(ui->homeScreen) && !lobby::IsShowing(ui->winScreen);
      if (result.wentHome) return;
    }
  }
  // Without a result screen: the table put away, the match state back to
  // no match.
  if (auto* dice = dicemode::DiceGameManager::instance) dice->HideDiceTable();
  if (auto* match = core::GameManager::instance) {
    match->Status = core::GameStatus::START;
    match->currentOpponentType = core::OpponentType::None;
    match->gameType = core::GameType::None;
  }
  game_->Tick(frameSeconds_);
}

long HeapInUseKb() {
  // Adds blocks mapped separately to those in the ordinary heap, as large allocations would
  // otherwise be missed.
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
    // Skips the rest of the line, so the next word read is a label again.
    status.ignore(4096, '\n');
  }
  // No VmRSS entry could be read, which a caller can tell from a real size.
  return -1;
}

}  // namespace selfplay
