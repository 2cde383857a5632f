/*
 * Sets up a card match, opens play after a countdown and shows whose turn it is. Awake installs
 * this component as the match's card mode and has recorded sequences trigger the end check.
 * StartGame reads the opponent type, and online the match-start record and local side, from
 * GameManager, so these must be set before it runs. It resets the match, fills deskCards, deals
 * from that pile or from the record, and starts the countdown routine. That routine lights the
 * turn indicators, sets the status to PLAYING and, if the computer moves first, starts its turn.
 */
#include "cardmode/card_game_manager.h"

#include <algorithm>
#include <string>

#include "bot/bot_player.h"
#include "cardmode/bottom_card.h"
#include "core/bording_handler.h"
#include "core/camera_grid_fit.h"
#include "core/cards/card_value_table.h"
#include "core/emot_manager.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/match/turn_display.h"
#include "core/player_data/player_data_manager.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/screens/ui_manager.h"
#include "platform/engine/animator.h"
#include "platform/engine/scene.h"
#include "platform/util/random.h"
#include "platform/util/log.h"

namespace cardmode {

CardGameManager* CardGameManager::instance = nullptr;

namespace {

using core::GameManager;
using core::GameStatus;
using core::OpponentType;

// Goes together with kLastSlotOfHand in bottom_card.cpp: five cards fill slots 0 to 4, and slot 4
// is the one marked as the end of the deal.
constexpr int kHandSize = 5;
constexpr int kXpPerMatch = 10;

void SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

template <typename T>
void SetObjectActive(const engine::Ref<T>& component, bool on) {
  if (component) component->gameObject()->SetActive(on);
}

// Switches off just the component and leaves its object active, unlike SetObjectActive, which
// switches the whole object. The clock rings use this one and the shines the other.
template <typename T>
void SetComponentEnabled(const engine::Ref<T>& component, bool on) {
  if (component) component->SetEnabled(on);
}

void SetText(const engine::Ref<ui::Text>& text, const std::string& value) {
  if (text) text->text = value;
}

}  // namespace

void CardGameManager::Awake() {
  instance = this;
  if (auto* match = GameManager::instance) match->InstallCardMode(this, this);
  // The handler captures this, so the subscription must not outlive the component; OnDestroy
  // clears it. Sequences of a dice match are passed over.
  matchEvents_.Add<core::SequenceRecordedEvent>(core::MatchListener::CardEndCheck, [this](const auto& event) {
    if (event.gameType != core::GameType::Dice) CheckGameEnd();
  });
}

void CardGameManager::OnDestroy() {
  matchEvents_.Clear();
  if (auto* match = GameManager::instance) match->RemoveMode(this);
  // Another manager may have taken over the pointer in its own Awake; in that case it stays as it
  // is.
  if (instance == this) instance = nullptr;
}

bool CardGameManager::IsJack(int n) const {
  return core::IsJackOf(n, singleEyeCardIndexes) || core::IsJackOf(n, doubleEyeCardIndex);
}

// ------------------------------------------------------------ StartGame

void CardGameManager::StartGame() {
  GameManager* match = GameManager::instance;
  if (!match) {
    util::LogError("CardGameManager: no match state; the card match does not start");
    return;
  }
  auto* screens = lobby::UiManager::instance;
  auto* data = core::PlayerDataManager::Instance;
  auto* tutorial = core::BordingHandler::instance;
  const OpponentType opponent = match->currentOpponentType;
  const bool practice = opponent == OpponentType::vsComputer;
  const bool online = opponent == OpponentType::vsPlayer;

  // 1. Table emblem and pending experience: only a known stake table pays.
  core::ShowTableEmblem(lobbyImage.get(), practice, kXpPerMatch);

  // 2. Per-match counters.
  match->SetEmoteChallengeCounted(0);
  match->SetMatchMoveCount(0);

  // 3. An unfinished card tutorial starts again with every offline match.
  const bool tutorialDeal = tutorial && tutorial->GetCardTutorialStep() <= 4 && !online;
  // Set back before the layers are refreshed, so they are drawn for step 0. The same flag later
  // keeps jacks out of the dealt hand.
  if (tutorialDeal) tutorial->SetCardTutorialStep(0);
  if (tutorial) tutorial->UpdateCardTutorialLayers(GameStatus::PLAYING);

  // 4. A fresh record and no sequences.
  currentGameHistoryData = core::GameHistoryDataCard{};
  // Emptied before the counter texts are written in step 8, so both start at 0.
  match->mySequences = {};
  match->opponentSequences = {};

  // 5. Screen.
  SetActive(gameContainerObject, true);
  SetActive(replayContainerObject, false);
  if (screens) SetActive(screens->opponentInfoBtnCardObj, !practice);
  // Neither side is shown as moving while the countdown runs; RefreshTurnIndicators lights the
  // right one at its end.
  SetComponentEnabled(playerTimerImage, false);
  SetComponentEnabled(opponentTimerImage, false);
  SetObjectActive(playerShineImage, false);
  SetObjectActive(opponentShineImage, false);
  if (auto* emotes = core::EmotManager::instance) emotes->ResetEmoteHistory();
  if (board) {
    board->gameObject()->SetActive(true);
    board->ResetBoard();
  }
  if (screens) screens->ShowOpponentInfo();

  // 6. Clocks.
  match->dummyTime = GameManager::kMainTurnSeconds;
  match->bufferTime = GameManager::kExtraTurnSeconds;

  // 7. The match screen in front, the board fitted to it; the dice match's
  // screen and board make way.
  if (auto* dice = dicemode::DiceGameManager::instance; dice && dice->diceBoard) {
    dice->diceBoard->gameObject()->SetActive(false);
  }
  if (screens) {
    SetActive(screens->gameplayDiceScreen, false);
    SetActive(screens->gameplayCardScreen, true);
    SetActive(screens->homeScreen, false);
    SetActive(screens->headerObject, false);
    SetActive(screens->matchmakingScreen, false);
  }
  if (auto* fit = core::CameraGridFit::Instance) fit->FitCamera(core::GameType::Cards);

  // 8. Sequence counters.
  SetText(playerSequenceText, std::to_string(match->mySequences.size()));
  SetText(opponentSequenceText, std::to_string(match->opponentSequences.size()));

  // 9. Both banners away at once.
  ShowConnectionBanner(true, false, false);
  ShowConnectionBanner(false, false, false);

  // 10. The pile: every card, less both starting hands online.
  deskCards.clear();
  // Filled before any hand is dealt, because the offline deal draws from it. Offline it starts
  // with all 104 cards; online, two hands of five different cards leave 94.
  for (int n = 1; n <= core::kCardNumberCount; ++n) deskCards.push_back(n);
  if (online && match->gameInitiateData) {
    const auto& record = *match->gameInitiateData;
    // Both hands are taken out whichever side is local, so the two devices start from the same
    // pile.
    std::erase_if(deskCards, [&record](int n) {
      const auto inHand = [n](const std::vector<int>& cards) {
        return std::find(cards.begin(), cards.end(), n) != cards.end();
      };
      return inHand(record.player.cards) || inHand(record.opponent.cards);
    });
  }

  // 11, 12. Hands.
  playerHandCards = {};
  // The deal below appends its views to playerHandCards, which is why that list has just been
  // emptied: views of the previous match would otherwise stay in the hand.
  std::vector<int> hand;
  if (online) {
    if (match->gameInitiateData) {
      const auto& record = *match->gameInitiateData;
      // The record is the same for both devices and isThisPlayer says which side is local, so one
      // device's own hand is the other's opponent hand.
      hand = match->isThisPlayer ? record.player.cards : record.opponent.cards;
      opponentHandCards = match->isThisPlayer ? record.opponent.cards : record.player.cards;
    } else {
      // The match still goes on from here, with both hands empty and the pile at its full 104
      // cards.
      util::LogError("CardGameManager: an online card match without its match-start record");
      opponentHandCards.clear();
    }
    if (data) data->SetTurnTime(core::FormatDateTime(data->GetServerNow()));
  } else {
    hand = DealOfflineHand(tutorialDeal);
    if (auto* computer = bot::BotPlayer::instance) computer->DealStartingHand();
  }

  // 13, 14. Deal, then count down to play.
  if (auto* row = BottomCard::instance) row->DealHand(hand);
  // Returns without waiting for the countdown, so the match-started event below goes out while
  // play is still closed.
  StartCountdown();

  // 15. The match-start analytics event and the ad banner hear of it.
  match->events.Emit(core::MatchStartedEvent{core::GameType::Cards, match->currentOpponentType});
}

std::vector<int> CardGameManager::DealOfflineHand(bool avoidJacks) {
  std::vector<int> hand;
  util::Random& random = scene().random();
  // A pile of jacks alone (never met in play) cannot avoid them.
  const bool canAvoid =
      avoidJacks && std::any_of(deskCards.begin(), deskCards.end(), [this](int n) { return !IsJack(n); });
  for (int i = 0; i < kHandSize && !deskCards.empty(); ++i) {
    // A rejected jack is simply drawn again, which leaves every other card in the pile equally
    // likely. StartGame calls this with the full pile, before any card has been taken.
    int pick = random.Range(0, static_cast<int>(deskCards.size()));
    while (canAvoid && IsJack(deskCards[static_cast<size_t>(pick)]))
      pick = random.Range(0, static_cast<int>(deskCards.size()));
    const int card = deskCards[static_cast<size_t>(pick)];
    hand.push_back(card);
    // Card numbers are unique in the pile, so the search finds the very card that was picked.
    deskCards.erase(std::find(deskCards.begin(), deskCards.end(), card));
  }
  return hand;
}

// ------------------------------------------------------------ countdown

void CardGameManager::StartCountdown() {
  const GameManager* match = GameManager::instance;
  // An earlier countdown is stopped first; two running together would both write the counter and
  // both open play.
  StopCoroutine(countdownRoutine_);
  countdownRoutine_ = StartCoroutine(StartCountdownRoutine(match ? match->currentOpponentType : OpponentType::None));
}

// The opponent type is passed by value and kept by the routine, which runs on long after its
// caller has returned. It serves as the mark of the match the countdown belongs to.
engine::Routine CardGameManager::StartCountdownRoutine(OpponentType opponent) {
  auto* screens = lobby::UiManager::instance;
  const engine::Ref<ui::Text> counter = screens ? screens->cardGameStartCounterText : engine::Ref<ui::Text>();
  // The counter's parent shows the countdown and carries its animator.
  const engine::Ref<engine::GameObject> holder =
      counter && counter->gameObject()->parent() ? counter->gameObject()->parent() : nullptr;
  const auto step = [counter, holder](const char* text, bool resetPitch, bool last) {
    if (auto* sound = core::SoundManager::Instance) sound->PlayCountdownTick(resetPitch, last);
    if (counter) counter->text = text;
    if (holder)
      if (auto* animator = holder->GetComponent<engine::Animator>()) animator->SetTrigger(kCountdownTrigger);
  };
  // The match this countdown opens is still on: leaving it (the screens go
  // home and reset the match state) ends the countdown, and starting another
  // match replaces it.
  const auto stillOn = [opponent] {
    const GameManager* m = GameManager::instance;
    return m && m->gameType == core::GameType::Cards && m->currentOpponentType == opponent;
  };

  if (holder) holder->SetActive(true);
  bool first = true;
  // The steps are a second apart: "3" at 0, "2" at 1, "1" at 2, the turn text at 3, and play opens
  // at 4 seconds. The first step alone resets the tick's pitch.
  for (const char* count : {"3", "2", "1"}) {
    step(count, first, false);
    first = false;
    co_await engine::Wait(1);
    // The match can be left during any wait, so this is asked after each one, before anything more
    // is shown or changed.
    if (!stillOn()) co_return;
  }
  // The instance can be used without a test here: stillOn has just found it, and there has been no
  // wait since.
  step(GameManager::instance->isMyTurn ? kYourTurnText : kOpponentTurnText, false, true);
  RefreshTurnIndicators();
  co_await engine::Wait(1);
  if (!stillOn()) co_return;
  if (holder) holder->SetActive(false);
  GameManager* m = GameManager::instance;
  // Play is opened before the computer is started, so its turn begins in a match that already
  // counts as PLAYING.
  m->Status = GameStatus::PLAYING;
  const bool againstComputer = opponent == OpponentType::vsAI || opponent == OpponentType::vsComputer;
  if (againstComputer && !m->isMyTurn)
    if (auto* computer = bot::BotPlayer::instance) computer->StartBotTurn();
}

// ------------------------------------------------------------ turn display

void CardGameManager::RefreshTurnIndicators() {
  GameManager* match = GameManager::instance;
  if (!match) return;
  const bool mine = match->isMyTurn;
  // Cleared when the turn comes to the local player, so that each own turn starts with no card
  // placed; on the opponent's turn the flag keeps its value.
  if (mine) match->isWePlacedCard = false;
  // Each pair gets opposite values, so one side is lit at a time, and calling this again for the
  // same turn changes nothing on screen.
  SetObjectActive(playerShineImage, mine);
  SetObjectActive(opponentShineImage, !mine);
  SetComponentEnabled(playerTimerImage, mine);
  SetComponentEnabled(opponentTimerImage, !mine);
}

void CardGameManager::UpdateTurnTimer(float time, bool mainPhase) {
  core::UpdateTurnTimer(playerTimerImage.get(), opponentTimerImage.get(), time, mainPhase);
}

}  // namespace cardmode
