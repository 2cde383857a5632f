// Practice card matches played by taps: the local side taps a hand card and
// then one of the cells the rules allow it, or a dead card to exchange it.
#include <vector>

#include "cardmode/bottom_card.h"
#include "cardmode/card_game_manager.h"
#include "core/board/bord_card.h"
#include "core/bording_handler.h"
#include "core/match/game_manager.h"
#include "lobby/screens/ui_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/physics.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/input_router.h"
#include "support/self_play.h"

namespace selfplay {

namespace {

using core::BordCard;
using core::GameManager;
using core::GameStatus;

// More missed taps than this in one match means the screen hides what the
// player must reach.
constexpr int kMissedTapLimit = 50;

bool Ended(GameStatus s) { return s == GameStatus::WIN || s == GameStatus::OVER; }

bool Contains(const std::vector<int>& list, int value) {
  for (int v : list)
    if (v == value) return true;
  return false;
}

bool IsWithin(const engine::GameObject* hit, const engine::GameObject* target) {
  for (; hit; hit = hit->parent())
    if (hit == target) return true;
  return false;
}

// The cells a hand card may take by the rules, worked out from the board as
// a player would read it, not from the controller's highlights.
std::vector<BordCard*> LegalCells(const cardmode::CardGameManager& cards, int face) {
  std::vector<BordCard*> out;
  const bool doubleEye = Contains(cards.doubleEyeCardIndex, face);
  const bool singleEye = Contains(cards.singleEyeCardIndexes, face);
  for (const auto& ref : cards.board->allCards) {
    BordCard* cell = ref.get();
    if (!cell) continue;
    bool legal;
    if (doubleEye)
      legal = !cell->isUsed && cell->CardIndex != 0 && !cell->isUsedInSequance;
    else if (singleEye)
      legal = cell->isUsed && cell->usedByMain == 2 && !cell->isUsedInSequance;
    else
      legal = !cell->isUsed && (cell->CardIndex == face || cell->CardIndex == face + 52);
    if (legal) out.push_back(cell);
  }
  return out;
}

// The cell shows the selection: a normal card's target is blue, a jack's animated.
bool Highlighted(const BordCard& cell, bool jack) {
  return jack ? cell.anim && cell.anim->enabled() : cell.isColorBlue;
}

}  // namespace

bool SelfPlay::TapReaches(engine::GameObject* target) const {
  engine::Scene& scene = game_->scene();
  const auto at = scene.input().ScreenPointOf(target);
  if (!at) return false;
  engine::GameObject* ui = scene.input().RaycastUI(*at);
  if (target->transform().isRect) return IsWithin(ui, target);
  if (ui) return false;
  const engine::Camera* camera = scene.mainCamera();
  if (!camera) return false;
  const engine::CircleCollider2D* hit = scene.physics().ColliderAt(camera->ScreenToWorldPoint(*at));
  return hit && IsWithin(hit->gameObject(), target);
}

bool SelfPlay::TapCardTurn(MatchResult& result) {
  const GameManager* match = GameManager::instance;
  auto* cards = cardmode::CardGameManager::instance;
  const auto* row = cardmode::BottomCard::instance;
  if (!match || !cards || !cards->board || !row) return false;
  if (!match->isMyTurn || match->Status != GameStatus::PLAYING || match->isWePlacedCard) return false;
  // Cards still sliding in are not in the row yet.
  if (row->cardParentStart)
    for (const auto& child : row->cardParentStart->gameObject()->children())
      if (!child->IsDestroyed()) return false;

  struct Option {
    cardmode::UiCardProperty* view;
    std::vector<BordCard*> cells;
  };
  std::vector<Option> options;
  std::vector<cardmode::UiCardProperty*> dead;
  for (const auto& ref : cards->playerHandCards) {
    cardmode::UiCardProperty* view = ref.get();
    if (!view || view->isMarkedDead || view->gameObject()->IsDestroyed() || !TapReaches(view->gameObject())) continue;
    std::vector<BordCard*> cells = LegalCells(*cards, view->CardIndex);
    const bool jack = cards->IsJack(view->CardIndex);
    if (cells.empty() && !jack) dead.push_back(view);
    std::erase_if(cells, [this](BordCard* c) { return !TapReaches(c->gameObject()); });
    if (!cells.empty()) options.push_back({view, std::move(cells)});
  }

  if (options.empty()) {
    if (dead.empty()) return false;
    cardmode::UiCardProperty* view = dead[static_cast<size_t>(choices_.Range(0, static_cast<int>(dead.size())))];
    const engine::Ref<cardmode::UiCardProperty> tapped(view);
    game_->Tap(view->gameObject());
    if (tapped && tapped->isMarkedDead) {
      ++result.deadCards;
      ++result.taps;
    } else {
      ++result.missedTaps;
    }
    return true;
  }

  const Option& pick = options[static_cast<size_t>(choices_.Range(0, static_cast<int>(options.size())))];
  BordCard* cell = pick.cells[static_cast<size_t>(choices_.Range(0, static_cast<int>(pick.cells.size())))];
  const bool jack = cards->IsJack(pick.view->CardIndex);
  const engine::Ref<BordCard> target(cell);
  game_->Tap(pick.view->gameObject());
  if (!target || !Highlighted(*target, jack)) {
    ++result.missedTaps;
    return true;
  }
  ++result.taps;
  const bool wasMyTurn = match->isMyTurn;
  game_->Tap(target->gameObject());
  if (match->isMyTurn != wasMyTurn || Ended(match->Status)) {
    ++result.taps;
    ++result.localMoves;
  } else {
    ++result.missedTaps;
  }
  return true;
}

MatchResult SelfPlay::PlayCardMatch(double maxGameSeconds, bool tutorialDone) {
  MatchResult result;
  engine::Scene& scene = game_->scene();
  if (tutorialDone) scene.prefs().SetInt(core::kCardTutorialStepKey, core::kCardTutorialDoneStep);
  auto* screens = lobby::UiManager::instance;
  if (!screens || !GameManager::instance || !cardmode::CardGameManager::instance) {
    result.failure = "the scene has no screen controller, match state or card controller";
    return result;
  }
  // The recorder keeps every sound asked for; one match's worth is enough.
  audio_.calls.clear();
  const double start = scene.time().time;
  screens->HomePracticeCardClick();
  while (scene.time().time - start < maxGameSeconds) {
    const GameManager* match = GameManager::instance;
    if (!match || Ended(match->Status)) break;
    if (result.missedTaps > kMissedTapLimit) {
      result.failure = "taps keep missing the cards and cells they aim at";
      break;
    }
    // The tutorial's placed-chip tip waits for its OK before the clock runs.
    if (TapTutorialButton()) {
      ++result.taps;
      continue;
    }
    if (!TapCardTurn(result)) game_->Tick(frameSeconds_);
  }
  if (const GameManager* match = GameManager::instance) result.status = match->Status;
  if (!Ended(result.status) && result.failure.empty()) result.failure = "the match did not end in time";
  result.gameSeconds = scene.time().time - start;
  LeaveMatch(result);
  return result;
}

}  // namespace selfplay
