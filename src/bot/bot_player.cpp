/*
 * Runs the computer opponent: it joins the match on Awake, starts and stops turns, plays card
 * turns and sends occasional emotes. StartBotTurn picks a routine by game type; for cards,
 * RunCardTurn waits and then calls PlayCardTurn, which renews dead cards, lets ChooseCardPlay
 * decide, moves through CardGameManager and draws a replacement. The hand in AI1sCard is what
 * these steps share. Emotes run as routines of their own outside turnRoutine, so stopping a turn
 * leaves a pending emote alive.
 */
#include "bot/bot_player.h"

#include "bot/bot_dice.h"
#include "cardmode/bottom_card.h"
#include "cardmode/card_game_manager.h"
#include "core/cards/card_face_view.h"
#include "core/cards/card_value_table.h"
#include "core/emot_manager.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "lobby/screens/ui_manager.h"
#include "platform/engine/scene.h"
#include "platform/util/log.h"
#include "platform/util/random.h"

namespace bot {

BotPlayer* BotPlayer::instance = nullptr;

namespace {

using core::GameManager;
using core::GameStatus;
using core::OpponentType;

constexpr int kComputerCode = 2;
constexpr float kReactionChance = 0.3f, kReactionSecondChance = 0.3f;
constexpr float kSequenceChance = 0.3f;
constexpr float kGreetingChance = 0.3f, kGreetingSecondChance = 0.4f;

bool AgainstComputer(const GameManager& match) {
  return match.currentOpponentType == OpponentType::vsAI || match.currentOpponentType == OpponentType::vsComputer;
}

void PlayClip(const std::string core::SoundManager::*clip) {
  if (auto* sound = core::SoundManager::Instance) sound->PlayEffect(sound->*clip);
}

void ShowOpponentCard(int n) {
  if (auto* view = core::CardFaceView::Instance) view->ShowCard(n);
}

// Converts the drawn card number to a face. The result may not be a face, so callers test it with
// IsFaceNumber before keeping it.
int DrawFace() {
  auto* row = cardmode::BottomCard::instance;
  if (!row) {
    util::LogError("BotPlayer: no hand row to draw from");
    return 0;
  }
  return core::FaceOfCard(row->DrawDeckCard());
}

}  // namespace

void BotPlayer::Awake() {
  instance = this;
  if (auto* match = core::GameManager::instance) match->InstallComputer(this, this);
  // The computer reacts to sequences of either side and to the player's jacks.
  matchEvents_.Add<core::SequenceRecordedEvent>(core::MatchListener::ComputerEmotes, [this](const auto& event) {
    // The event speaks from the human's view: own means the human made the sequence, which is why
    // it maps to the angry mood.
    TrySequenceEmote(std::string(event.own ? kAngryMood : kHappyMood));
  });
  matchEvents_.Add<core::JackPlayedEvent>(core::MatchListener::ComputerEmotes,
                                          [this](const auto&) { TryReactionEmote(std::string(kHappyMood)); });
}

void BotPlayer::OnDestroy() {
  // The handlers capture this object, so they must be gone before it is.
  matchEvents_.Clear();
  if (auto* match = core::GameManager::instance) match->RemoveComputer(this);
  // Cleared only if it still names this object, so a newer BotPlayer that has taken the place
  // stays reachable.
  if (instance == this) instance = nullptr;
}

// ------------------------------------------------------------ turn control

void BotPlayer::StartBotTurn() {
  // Stopped before the match is checked, so an old turn ends even if no new one can start. Two
  // turns never share turnRoutine.
  StopCoroutine(turnRoutine);
  const GameManager* match = GameManager::instance;
  if (!match) return;
  turnRoutine = StartCoroutine(match->gameType == core::GameType::Cards ? RunCardTurn() : RunDiceTurn());
}

void BotPlayer::StopBotTurn() { StopCoroutine(turnRoutine); }

void BotPlayer::StopAllBotRoutines() { StopAllCoroutines(); }

engine::Routine BotPlayer::RunCardTurn() {
  co_await engine::Wait(scene().random().Range(kCardThinkMin, kCardThinkMax));
  const GameManager* match = GameManager::instance;
  // Checked after the think delay, during which the player may have left or changed mode.
  if (!match || !AgainstComputer(*match) || match->gameType != core::GameType::Cards) co_return;
  if (match->Status == GameStatus::WIN || match->Status == GameStatus::OVER) {
    StopAllBotRoutines();
    co_return;
  }
  // A paused match holds the move.
  co_await engine::WaitUntil(BotPredicates::IsGamePlaying);
  // PlayCardTurn fetches controller and match itself instead of using the pointer read before the
  // wait.
  PlayCardTurn();
}

// ------------------------------------------------------------ the hand

void BotPlayer::DealStartingHand() {
  // Emptied first so that a new deal does not add to the last hand. A draw that yields no face
  // adds nothing, so the hand can hold fewer than five.
  AI1sCard.clear();
  for (int i = 0; i < 5; ++i) DrawCard();
  TryGreetingEmote(true);
}

void BotPlayer::DrawCard() {
  const int face = DrawFace();
  if (core::IsFaceNumber(face)) AI1sCard.push_back({face});
}

void BotPlayer::ReplaceDeadCards() {
  const auto* cards = cardmode::CardGameManager::instance;
  if (!cards || !cards->board) return;
  for (auto& card : AI1sCard) {
    if (!IsDeadBotCard(*cards->board, card.CardIndex, cards->doubleEyeCardIndex, cards->singleEyeCardIndexes))
      continue;
    const int face = DrawFace();
    // If the draw yields no face the dead card stays, so the hand keeps its size and order.
    if (core::IsFaceNumber(face)) card.CardIndex = face;
  }
}

// ------------------------------------------------------------ the card turn

void BotPlayer::PlayCardTurn() {
  auto* cards = cardmode::CardGameManager::instance;
  GameManager* match = GameManager::instance;
  if (!cards || !cards->board || !match) {
    util::LogError("BotPlayer: a card turn without a card controller, a board or a match state");
    return;
  }
  nearestCardObjects.clear();
  // Must come before the choice: handIndex and the nearest records refer to the hand as it stands
  // after the exchange.
  ReplaceDeadCards();
  const CardPlay play = ChooseCardPlay(*cards->board, AI1sCard, cards->doubleEyeCardIndex, cards->singleEyeCardIndexes,
                                       scene().physics(), playerLayer, enemyLayer, sortedBoard, nearestCardObjects);
  if (play.kind == CardPlay::Kind::Pass) {
    // A pass returns here, so it neither spends a card nor draws one.
    match->PassTurnLocally();
    return;
  }
  // Read before the erase, which shifts later cards down: with handIndex 2 of five cards, index 2
  // would afterwards hold the former fourth card.
  const int face = AI1sCard[static_cast<std::size_t>(play.handIndex)].CardIndex;
  // The hand card goes before the move, which may end the match or hand the
  // turn over; the record and the chip do not depend on it.
  AI1sCard.erase(AI1sCard.begin() + play.handIndex);
  switch (play.kind) {
    case CardPlay::Kind::DoubleEye:
      PlayClip(&core::SoundManager::clipPutCard);
      // Marked as the jack move it is, for the match record.
      play.cell->isJokerPlaced = true;
      // Set before PlaceChip, so the controller already stands in the jack state when the chip
      // goes down.
      cards->jokerStatus = core::JokerState::DoubleEye;
      cards->PlaceChip(play.cell, kComputerCode);
      ShowOpponentCard(face);
      TryReactionEmote(std::string(kHappyMood));
      break;
    case CardPlay::Kind::SingleEye:
      ShowOpponentCard(face);
      PlayClip(&core::SoundManager::clipDestroyAny);
      cards->RemoveChip(play.cell->gameObject());
      TryReactionEmote(std::string(kHappyMood));
      break;
    case CardPlay::Kind::Card:
      PlayClip(&core::SoundManager::clipPutCard);
      cards->PlaceChip(play.cell, kComputerCode);
      // A normal card matches its cell, so the cell's card can be shown. The jack cases show the
      // hand card's own face, since their cell bears a different card.
      ShowOpponentCard(play.cell->CardIndex);
      break;
    case CardPlay::Kind::Pass:
      break;
  }
  // Refills the hand after each kind of move; it shrinks by one when the draw yields no face.
  DrawCard();
}

// ------------------------------------------------------------ emotes

bool BotPlayer::MaySendEmotes() const {
  const GameManager* match = GameManager::instance;
  if (!match || match->currentOpponentType != OpponentType::vsAI) return false;
  const auto* screens = lobby::UiManager::instance;
  // Silent while the win screen is up; a missing screen manager or container does not block
  // emotes.
  return !(screens && screens->winVsComputerContainer && screens->winVsComputerContainer->activeSelf());
}

std::string BotPlayer::PickEmote(const std::string& mood) {
  // Any mood other than the happy text uses the angry list.
  const auto& list = mood == kHappyMood ? allHappyEmotes : allAngryEmotes;
  if (list.empty()) return {};
  return list[static_cast<std::size_t>(scene().random().Range(0, static_cast<int>(list.size())))];
}

void BotPlayer::TryReactionEmote(const std::string& mood) {
  if (!MaySendEmotes()) return;
  util::Random& random = scene().random();
  // The second draw happens only if the first succeeds, so both chances multiply: 0.3 x 0.3, about
  // 9 in 100.
  if (!(random.Value() < kReactionChance && random.Value() <= kReactionSecondChance)) return;
  const std::string emote = PickEmote(mood);
  if (!emote.empty()) SendEmoteLater(emote, core::kOpponentEmoteSide);
}

void BotPlayer::TrySequenceEmote(const std::string& mood) {
  if (!MaySendEmotes()) return;
  if (!(scene().random().Value() < kSequenceChance)) return;
  const std::string emote = PickEmote(mood);
  if (!emote.empty()) SendEmoteLater(emote, core::kOpponentEmoteSide);
}

void BotPlayer::TryGreetingEmote(bool atStart) {
  if (!MaySendEmotes()) return;
  util::Random& random = scene().random();
  // Two draws again, 0.3 x 0.4, so about 12 in 100 greetings or partings are sent.
  if (!(random.Value() < kGreetingChance && random.Value() <= kGreetingSecondChance)) return;
  const std::string_view emote =
      atStart ? kGreetingEmote : kPartingEmotes[random.Range(0, static_cast<int>(std::size(kPartingEmotes)))];
  SendEmoteLater(std::string(emote), core::kOpponentEmoteSide);
}

void BotPlayer::SendEmoteLater(const std::string& emote, const std::string& side) {
  StartCoroutine(BotEmoteDelayRoutine(emote, side));
}

// Takes its strings by value because the routine outlives the call that started it; references
// could dangle after the delay.
engine::Routine BotPlayer::BotEmoteDelayRoutine(std::string emote, std::string side) {
  co_await engine::Wait(scene().random().Range(kEmoteDelayMin, kEmoteDelayMax));
  if (auto* emotes = core::EmotManager::instance) emotes->ShowEmote(emote, side);
}

}  // namespace bot
