/*
 * Plays the computer's dice turn as one coroutine that waits, rolls, holds until play runs,
 * gathers the cells the sum allows, moves, and then passes or starts again. RunDiceTurn hands its
 * candidates to ChooseDiceTarget, which asks PickDiceTarget for a cell and lets ApplyDiceMove
 * carry out the move. The controller's currentDiceType links these steps: the routine sets it
 * before the choice, and both the choice and the move read it to tell a removal from a placement.
 * Match and controller are looked up again after waits, because either may have gone in the
 * meantime.
 */
#include "bot/bot_dice.h"

#include <cmath>
#include <utility>

#include "bot/bot_player.h"
#include "core/bording_handler.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "dicemode/dice_game_manager.h"
#include "platform/engine/scene.h"
#include "platform/engine/world_poses.h"
#include "platform/util/log.h"
#include "platform/util/random.h"

namespace bot {

namespace {

using core::GameManager;
using core::GameStatus;
using dicemode::DiceGameManager;
using dicemode::DiceType;

constexpr int kHumanCode = 1;
constexpr int kComputerCode = 2;
constexpr double kTutorialPollSeconds = 0.1;
constexpr float kThinkMin = 1.5f, kThinkMax = 3;
constexpr double kAfterRollSeconds = 0.8;
constexpr float kBeforeMoveMin = 1.5f, kBeforeMoveMax = 5;
constexpr double kPlayingSeconds = 0.5;
constexpr double kNotPlayingPollSeconds = 0.2;
constexpr double kAfterMoveSeconds = 0.1;

// The first candidate with the highest score(i); none when every score is 0.
template <typename Score>
core::BordCard* Best(const std::vector<core::BordCard*>& candidates, Score&& score, int& bestScore) {
  core::BordCard* best = nullptr;
  bestScore = 0;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const int s = score(i);
    // The strict comparison keeps the earliest of equal scores: 0, 2, 2 picks index 1. Board order
    // therefore decides ties.
    if (s > bestScore) {
      bestScore = s;
      best = candidates[i];
    }
  }
  return best;
}

bool IsAgainstComputer(const GameManager& match) {
  return match.currentOpponentType == core::OpponentType::vsAI ||
         match.currentOpponentType == core::OpponentType::vsComputer;
}

// Does nothing against other kinds of opponent. It also does not end the calling routine, which
// runs on to its own checks.
void PassTurn() {
  GameManager* match = GameManager::instance;
  if (match && IsAgainstComputer(*match)) match->PassTurnLocally();
}

void PlayClip(std::string core::SoundManager::*clip) {
  if (auto* sound = core::SoundManager::Instance) sound->PlayEffect(sound->*clip);
}

// A reference can outlive the object it names, so a chip counts only while it is set and not
// destroyed.
bool HasChip(const core::BordCard& cell) { return cell.coin && !cell.coin->IsDestroyed(); }

}  // namespace

// False without a match, so a routine waiting on this keeps waiting.
bool BotPredicates::IsGamePlaying() {
  const GameManager* match = GameManager::instance;
  return match && match->Status == GameStatus::PLAYING;
}

DiceTarget PickDiceTarget(const core::GameBoard& board, const std::vector<core::BordCard*>& candidates,
                          bool removal, const engine::Physics& physics, int playerLayer, int enemyLayer,
                          const std::function<int(int)>& drawIndex) {
  // The default target has a null cell. ChooseDiceTarget returns before this on an empty list,
  // since it uses the cell unchecked.
  if (candidates.empty()) return {};
  int score = 0;
  if (!removal) {
    const core::BoardCells& cells = board.Cells();
    std::vector<int> numbers;
    // The computer's side comes first, so finishing its own four beats blocking one of the
    // human's, however many lines the block would count.
    for (const int side : {kComputerCode, kHumanCode}) {
      // Early in a match no line can hold a four: every score would be 0.
      if (!cells.MayHoldFour(side)) continue;
      // Filled for the first side that needs it and reused for the other; numbers[i] belongs to
      // candidates[i].
      if (numbers.empty()) numbers = board.CellNumbersOf(candidates);
      const auto fours = [&cells, &numbers, side](std::size_t i) { return cells.CountFourLines(numbers[i], side); };
      if (core::BordCard* best = Best(candidates, fours, score)) return {best, false};
    }
  }
  // Each side's chip circles and each candidate's position are taken once
  // (one pass over the colliders), then a distance test per pair: the same
  // test as a sphere overlap at each candidate.
  engine::WorldPoses poses;
  struct Circle {
    float x, y, radius;
  };
  std::vector<Circle> enemyChips, playerChips;
  for (const engine::CircleCollider2D* c : physics.Colliders()) {
    // Turns the layer into a mask bit, so one collider counts for both sides when both masks hold
    // its layer.
    const int bit = engine::LayerMask(c->gameObject()->layer);
    const bool enemy = (enemyLayer & bit) != 0, player = (playerLayer & bit) != 0;
    if (!enemy && !player) continue;
    const engine::WorldPoses::Pose pose = poses.Of(c->transform());
    const engine::Vec3 at = pose.position, scale = pose.scale;
    // The absolute value keeps the radius positive under a mirrored scale: radius 0.5 at scale -2
    // gives 1.
    const Circle circle{at.x + c->offset.x * scale.x, at.y + c->offset.y * scale.y, c->radius * std::abs(scale.x)};
    if (enemy) enemyChips.push_back(circle);
    if (player) playerChips.push_back(circle);
  }
  std::vector<engine::Vec3> at;
  at.reserve(candidates.size());
  // Keeps at[i] parallel to candidates[i]; the scorers below rely on the shared index.
  for (const core::BordCard* cell : candidates) at.push_back(poses.Position(cell->transform()));
  const auto near = [&at](const std::vector<Circle>& chips) {
    return [&at, &chips](std::size_t i) {
      int count = 0;
      for (const Circle& c : chips) {
        const float dx = c.x - at[i].x, dy = c.y - at[i].y, r = kDiceProximityRadius + c.radius;
        // Squares are compared, so no root is needed, and a circle that just touches counts. A
        // chip of radius 0.5 gives r = 4.5 and a bound of 20.25: an offset of (4, 2) gives 20 and
        // counts, (4, 3) gives 25 and does not.
        count += dx * dx + dy * dy <= r * r;
      }
      return count;
    };
  };
  int enemyScore = 0, playerScore = 0;
  core::BordCard* e = Best(candidates, near(enemyChips), enemyScore);
  core::BordCard* p = Best(candidates, near(playerChips), playerScore);
  if (e) {
    // A tie stays with the computer's chips: 3 against 3 takes e, 4 human chips against 3 take p.
    // The flag is set only if the chosen cell holds a human chip.
    core::BordCard* chosen = p && playerScore > enemyScore ? p : e;
    return {chosen, chosen->usedByMain == kHumanCode && HasChip(*chosen)};
  }
  if (p) return {p, HasChip(*p)};
  const int n = static_cast<int>(candidates.size());
  // Without a draw function, or with a result outside 0 to n - 1, the first candidate is taken, so
  // the index below is valid.
  int pick = drawIndex ? drawIndex(n) : 0;
  if (pick < 0 || pick >= n) pick = 0;
  core::BordCard* any = candidates[static_cast<size_t>(pick)];
  return {any, HasChip(*any)};
}

void ApplyDiceMove(core::BordCard* cell) {
  DiceGameManager* dice = DiceGameManager::instance;
  if (!dice || !cell) return;
  // Relies on currentDiceType still describing the roll being played; any type other than Dice10
  // places a chip.
  if (dice->currentDiceType == DiceType::Dice10) {
    PlayClip(&core::SoundManager::clipDestroyAny);
    dice->RemoveChip(cell, false);
  } else {
    PlayClip(&core::SoundManager::clipPutCard);
    dice->PlaceChip(cell, false, true);
  }
}

void ChooseDiceTarget(BotPlayer& bot, const std::vector<core::BordCard*>& candidates) {
  DiceGameManager* dice = DiceGameManager::instance;
  if (!dice || !dice->diceBoard || candidates.empty()) return;
  util::Random& random = bot.scene().random();
  const DiceTarget target =
      PickDiceTarget(*dice->diceBoard, candidates, dice->currentDiceType == DiceType::Dice10, bot.scene().physics(),
                     bot.playerLayer, bot.enemyLayer, [&random](int n) { return random.Range(0, n); });
  if (target.destroyChipFirst) {
    // The flag is set only where HasChip held, so there is a coin to destroy. The reference is
    // cleared afterwards so that the placement sees an empty cell.
    bot.scene().Destroy(target.cell->coin.get());
    target.cell->coin = nullptr;
  }
  ApplyDiceMove(target.cell);
}

engine::Routine BotPlayer::RunDiceTurn() {
  util::Random& random = scene().random();
  DiceSumMatcher matcher;

  // 1. Nothing before the tutorial is done, then a think delay.
  while (dicemode::DiceTutorialStep() < core::kDiceTutorialDoneStep) co_await engine::Wait(kTutorialPollSeconds);
  co_await engine::Wait(random.Range(kThinkMin, kThinkMax));

  // 2, 3. The roll.
  if (!isTestDice || currentDices.size() < 2) {
    if (isTestDice) util::LogWarning("BotPlayer: test dice need two values; rolling instead");
    // The upper bound is exclusive, so each die shows 1 to 6 and the sum lies between 2 and 12.
    currentDices = {random.Range(1, 7), random.Range(1, 7)};
  }
  if (DiceGameManager* dice = DiceGameManager::instance) dice->ShowOpponentRoll(currentDices, true);
  matcher.rolledSum = currentDices[0] + currentDices[1];
  const int sum = matcher.rolledSum;
  co_await engine::Wait(kAfterRollSeconds);
  // These are the sums with a rule of their own: 2 and 12 roll again, 10 removes a chip, 11 takes
  // any free cell.
  if (sum == 2 || sum == 10 || sum == 11 || sum == 12) PlayClip(&core::SoundManager::specialDiceClip);
  co_await engine::Wait(random.Range(kBeforeMoveMin, kBeforeMoveMax));

  // 4. The roll is made even while the match is paused; the move waits for play.
  isReRoll = false;
  for (;;) {
    // Read anew on each pass, since the match can end or be replaced during a wait.
    const GameManager* match = GameManager::instance;
    // A match left for home (or another mode) has no move to wait for.
    if (!match || match->gameType != core::GameType::Dice || match->Status == GameStatus::WIN ||
        match->Status == GameStatus::OVER) {
      StopCoroutine(turnRoutine);
      co_return;
    }
    if (match->Status == GameStatus::PLAYING) {
      co_await engine::Wait(kPlayingSeconds);
      break;
    }
    co_await engine::Wait(kNotPlayingPollSeconds);
  }

  // 5. The cells the roll allows.
  DiceGameManager* dice = DiceGameManager::instance;
  if (!dice || !dice->diceBoard) {
    util::LogError("BotPlayer: no dice board to play on");
    co_return;
  }
  // Clears the type left by an earlier roll; a leftover Dice10 would turn this placement into a
  // removal.
  dice->currentDiceType = DiceType::None;
  std::vector<core::BordCard*> candidates;
  // Keeps the order of allCards and skips empty references, so the predicates always get a real
  // cell.
  const auto collect = [&candidates, dice](auto&& keep) {
    for (const auto& ref : dice->diceBoard->allCards)
      if (core::BordCard* cell = ref.get(); cell && keep(*cell)) candidates.push_back(cell);
  };
  if (sum == 10) {
    dice->currentDiceType = DiceType::Dice10;
    collect(BotPredicates::IsRemovableHumanChip);
    if (candidates.empty()) PassTurn();
  } else if (sum == 11) {
    collect(BotPredicates::IsFreeCell);
    if (candidates.empty()) PassTurn();
  } else {
    std::vector<core::BordCard*> numbered;
    for (const auto& ref : dice->diceBoard->allCards)
      if (core::BordCard* cell = ref.get(); cell && matcher.MatchesSum(*cell)) numbered.push_back(cell);
    // A board without a cell of the number passes at the end of the turn.
    if (!numbered.empty()) {
      // Set before a move is known to exist and taken back below when the number offers none, so a
      // blocked 2 or 12 gives no second roll.
      if (sum == 2 || sum == 12) isReRoll = true;
      for (core::BordCard* cell : numbered)
        if (BotPredicates::IsFreeCell(*cell)) candidates.push_back(cell);
      // Human-held cells count only when no free cell has the number. On a 7 with one free cell
      // and one human cell, only the free one is a candidate; the computer's own cells are never
      // added.
      if (candidates.empty()) {
        for (core::BordCard* cell : numbered)
          if (cell->usedByMain == kHumanCode) candidates.push_back(cell);
      }
      if (candidates.empty()) {
        isReRoll = false;
        PassTurn();
      }
    }
  }
  if (!candidates.empty()) ChooseDiceTarget(*this, candidates);

  // 6, 7. Pass the turn, or roll again after a 2 or 12 with fresh clocks.
  co_await engine::Wait(kAfterMoveSeconds);
  GameManager* match = GameManager::instance;
  // Ends the routine when the turn already belongs to the human or the match is no longer playing,
  // so that a turn handed over earlier is not passed a second time.
  if (!match || match->isMyTurn || match->Status != GameStatus::PLAYING) co_return;
  if (isReRoll) {
    match->dummyTime = GameManager::kMainTurnSeconds;
    match->bufferTime = GameManager::kExtraTurnSeconds;
    // Both start a fresh routine for the bonus roll; this one ends here.
    if (DiceGameManager* controller = DiceGameManager::instance) controller->RefreshTurnIndicators();
    // StartBotTurn first stops the routine in turnRoutine, which is this one, so no further work
    // belongs after it.
    StartBotTurn();
  } else {
    match->PassTurnLocally();
  }
}

}  // namespace bot
