#include "core/match/game_manager.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "core/bording_handler.h"
#include "core/emot_manager.h"
#include "core/feedback/sound_manager.h"
#include "core/match/match_surroundings.h"
#include "core/player_data/player_data_manager.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"
#include "platform/util/log.h"

namespace core {

GameManager* GameManager::instance = nullptr;

namespace {

// The match id of a match against the computer seated as an online player.
constexpr std::string_view kComputerMatchGameId = "happy";

// The avatar at a peer's index; out of range (a bad or newer peer) the first.
std::string AvatarSprite(const std::vector<std::string>& sprites, int index) {
  if (index >= 0 && static_cast<std::size_t>(index) < sprites.size()) return sprites[static_cast<std::size_t>(index)];
  util::LogWarning("avatar index ", index, " is outside the ", sprites.size(), " avatars; the first is shown");
  return sprites.empty() ? std::string() : sprites.front();
}

// A float as the decimal number its shortest round-trip text spells, in
// units of 1e-12; finer digits are dropped (a clock never holds any).
long long DecimalPicos(float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  long long digits = 0;
  int count = 0;
  for (; p < end && *p != 'e'; ++p) {
    if (*p == '.') continue;
    digits = digits * 10 + (*p - '0');
    ++count;
  }
  // The exponent: "e", a sign, digits.
  int exponent = 0;
  const bool negativeExponent = p + 1 < end && p[1] == '-';
  std::from_chars(p + 2, end, exponent);
  if (negativeExponent) exponent = -exponent;
  int power = exponent - (count - 1) + 12;
  for (; power > 0; --power) digits *= 10;
  for (; power < 0 && digits != 0; ++power) digits /= 10;
  return negative ? -digits : digits;
}

}  // namespace

double ElapsedTurnSeconds(float mainClock, float extraClock) {
  // Beyond a million seconds a picosecond count would overflow; such clocks
  // never run, so plain rounding serves them.
  if (!std::isfinite(mainClock) || !std::isfinite(extraClock) || std::fabs(mainClock) >= 1e6f ||
      std::fabs(extraClock) >= 1e6f) {
    return std::nearbyint((75.0 - mainClock - extraClock) * 100.0) / 100.0;
  }
  constexpr long long kPicosPerSecond = 1'000'000'000'000LL;
  constexpr long long kPicosPerHundredth = kPicosPerSecond / 100;
  const long long total = 75 * kPicosPerSecond - DecimalPicos(mainClock) - DecimalPicos(extraClock);
  long long hundredths = total / kPicosPerHundredth;
  long long rest = total % kPicosPerHundredth;
  if (rest < 0) {
    rest += kPicosPerHundredth;
    --hundredths;
  }
  if (rest * 2 > kPicosPerHundredth || (rest * 2 == kPicosPerHundredth && hundredths % 2 != 0)) ++hundredths;
  return static_cast<double>(hundredths) / 100.0;
}

void GameManager::Awake() {
  instance = this;
  util::Log::SetEnabled(isLogEnable);
}

void GameManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GameManager::Update() {
  if (Status != GameStatus::PLAYING) {
    StopTimerSound();
    return;
  }
  if (ClockHeldByTutorial()) return;
  const float dt = scene().time().deltaTime;
  if (dummyTime > 0) {
    // The main clock ticks slowly on the local player's turn and is silent on
    // the other side's.
    if (isMyTurn && !slowTickStarted_) StartTimerSound(false);
    dummyTime -= dt;
    if (!isMyTurn) {
      // Only a dice replay gets here before the dice tutorial is done: its
      // other side's main clock stands at 15.
      if (gameType == GameType::Dice && currentOpponentType != OpponentType::vsPlayer &&
          scene().prefs().GetInt(kDiceTutorialStepKey, 0) < kDiceTutorialDoneStep) {
        dummyTime = kMainTurnSeconds;
      }
      StopTimerSound();
    }
    RedrawRing(dummyTime, true);
  }
  // Also in the frame in which the main clock ran out.
  if (dummyTime <= 0) {
    if (!fastTickStarted_) StartTimerSound(true);
    if (bufferTime > 0) {
      bufferTime -= dt;
      RedrawRing(bufferTime, false);
      if (bufferTime <= 0) ExpireTurn();
    }
  }
}

bool GameManager::ClockHeldByTutorial() const {
  if (currentOpponentType == OpponentType::vsPlayer || currentOpponentType == OpponentType::Replay) return false;
  const storage::PreferenceStore& prefs = scene().prefs();
  if (gameType == GameType::Dice) return prefs.GetInt(kDiceTutorialStepKey, 0) < kDiceTutorialDoneStep;
  return prefs.GetInt(kCardTutorialStepKey, 0) < kCardTutorialDoneStep;
}

void GameManager::InstallCardMode(CardMatchMode* mode, engine::Component* owner) {
  cardMode_ = mode;
  cardModeOwner_ = owner;
}

void GameManager::InstallDiceMode(MatchMode* mode, engine::Component* owner) {
  diceMode_ = mode;
  diceModeOwner_ = owner;
}

void GameManager::RemoveMode(const engine::Component* owner) {
  if (owner && cardModeOwner_.get() == owner) {
    cardMode_ = nullptr;
    cardModeOwner_ = nullptr;
  }
  if (owner && diceModeOwner_.get() == owner) {
    diceMode_ = nullptr;
    diceModeOwner_ = nullptr;
  }
}

MatchMode* GameManager::Mode(GameType type) const {
  if (type == GameType::Dice) return diceModeOwner_ ? diceMode_ : nullptr;
  return CardMode();
}

CardMatchMode* GameManager::CardMode() const { return cardModeOwner_ ? cardMode_ : nullptr; }

void GameManager::InstallComputer(ComputerOpponent* computer, engine::Component* owner) {
  computer_ = computer;
  computerOwner_ = owner;
}

void GameManager::RemoveComputer(const engine::Component* owner) {
  if (!owner || computerOwner_.get() != owner) return;
  computer_ = nullptr;
  computerOwner_ = nullptr;
}

void GameManager::RedrawRing(float time, bool mainPhase) const {
  if (MatchMode* mode = Mode(gameType == GameType::Cards ? GameType::Cards : GameType::Dice))
    mode->UpdateTurnTimer(time, mainPhase);
}

void GameManager::StartTimerSound(bool fast) {
  // Both clips play on one source, so starting one ends the other.
  slowTickStarted_ = !fast;
  fastTickStarted_ = fast;
  if (auto* sound = SoundManager::Instance) sound->StartTurnTimerSound(fast);
}

void GameManager::StopTimerSound() {
  if (!slowTickStarted_ && !fastTickStarted_) return;
  slowTickStarted_ = false;
  fastTickStarted_ = false;
  if (auto* sound = SoundManager::Instance) sound->StopTurnTimerSound();
}

void GameManager::ExpireTurn() {
  if (currentOpponentType == OpponentType::Replay) return;
  const bool againstComputer =
      currentOpponentType == OpponentType::vsAI || currentOpponentType == OpponentType::vsComputer;
  auto* screens = MatchScreens::instance;
  if (isMyTurn) {
    // Online the server decides the match and sends its game-complete message.
    if (EndMatch(GameStatus::OVER) && againstComputer && screens) screens->ShowLose();
    return;
  }
  if (againstComputer && screens) screens->ShowWin();
}

bool GameManager::EndMatch(GameStatus result) {
  if (result != GameStatus::WIN && result != GameStatus::OVER) {
    util::LogError("a match cannot end with status ", static_cast<int>(result));
    return false;
  }
  if (Status == GameStatus::WIN || Status == GameStatus::OVER) return false;
  Status = result;
  // Experience, analytics and the result screens' hooks hear the decision.
  events.Emit(MatchEndedEvent{gameType, currentOpponentType, result});
  return true;
}

void GameManager::PassTurnLocally() {
  if (Status != GameStatus::PLAYING) return;
  if (isMyTurn) {
    isMyTurn = false;
    if (computer_ && computerOwner_) computer_->StartBotTurn();
  } else {
    isMyTurn = true;
  }
  dummyTime = kMainTurnSeconds;
  bufferTime = kExtraTurnSeconds;
  if (MatchMode* mode = Mode(gameType == GameType::Dice ? GameType::Dice : GameType::Cards)) {
    mode->RefreshTurnIndicators();
    mode->UpdateTurnTimer(kMainTurnSeconds, true);
  }
  if (auto* emotes = EmotManager::instance) emotes->ResetEmoteHistory();
  // The emote and analytics hooks hear of the new turn.
  events.Emit(TurnPassedEvent{gameType, isMyTurn});
}

void GameManager::StartOnlineMatch(const GameInitiateData& record) {
  gameInitiateData = record;
  currentOpponentType = OpponentType::vsPlayer;
  gameType = record.gameType == kDiceGameTypeText ? GameType::Dice : GameType::Cards;

  PlayerDataManager* data = PlayerDataManager::Instance;
  const std::string myId = data ? data->userDetailData.id : std::string();
  isThisPlayer = record.player.userId == myId;
  const PlayerData& opponent = isThisPlayer ? record.opponent : record.player;
  if (data) {
    data->opponentData = opponent;
    data->opponentName = opponent.name;
    data->opponentSprite = AvatarSprite(data->allProfileSprites, opponent.profile);
    data->opponentLevel = opponent.level;
  }
  if (record.turn == myId) {
    isMyTurn = true;
    isWePlacedCard = false;
  } else {
    isMyTurn = false;
  }
  if (data) {
    data->currentLobby = record.lobby;
    data->currentGameid = record.gameId;
  }
  isPlayingWithFriend = record.matchType == kFriendMatchTypeText;
  if (auto* rooms = RoomScreens::instance) rooms->CloseAllRoomScreens();

  if (isPlayingWithFriend) {
    HideAddFriendButtons();
    StartFriendMatch();
  } else {
    if (auto* matching = MatchmakingScreen::instance) matching->ShowMatched();
    CheckOpponentFriendStatus();
  }
  // Ads get ready for the match.
  events.Emit(MatchMadeEvent{currentOpponentType});
}

void GameManager::StartVsAiMatch() {
  isWePlacedCard = false;
  isThisPlayer = true;
  if (auto* data = PlayerDataManager::Instance) data->currentGameid = std::string(kComputerMatchGameId);
  currentOpponentType = OpponentType::vsAI;
  HideAddFriendButtons();
  if (auto* matching = MatchmakingScreen::instance) matching->ShowMatched();
  // Ads get ready for the match.
  events.Emit(MatchMadeEvent{currentOpponentType});
}

void GameManager::StartFriendMatch() {
  auto* screens = MatchScreens::instance;
  if (screens) screens->PrepareMatchScreens();
  // Challenges count the friend match.
  events.Emit(FriendMatchStartedEvent{gameType});
  if (MatchMode* mode = Mode(gameType == GameType::Dice ? GameType::Dice : GameType::Cards))
    mode->ShowAddFriendButton(false);
  if (screens) screens->ShowFriendMatchScreens();
  // A friend match starts at once, without matchmaking's hand-over.
  if (MatchMode* mode = Mode(gameType != GameType::Cards ? GameType::Dice : GameType::Cards)) mode->StartGame();
}

void GameManager::HideAddFriendButtons() const {
  if (auto* screens = MatchScreens::instance) screens->SetResultAddFriendButton(false);
  if (MatchMode* mode = Mode(gameType == GameType::Dice ? GameType::Dice : GameType::Cards))
    mode->ShowAddFriendButton(false);
}

void GameManager::CheckOpponentFriendStatus() {
  // The reply may come after a reload of the scene has replaced this object.
  engine::Ref<GameManager> self(this);
  RequestFriendStatus([self](bool show) {
    if (self) self->OnFriendStatusChecked(show);
  });
}

void GameManager::RequestFriendStatus(std::function<void(bool show)> onChecked) {
  const PlayerDataManager* data = PlayerDataManager::Instance;
  const std::string opponentId = data ? data->opponentData.userId : std::string();
  HideAddFriendButtons();
  auto* server = MatchServer::instance;
  if (!server) {
    util::LogWarning("no REST client: the opponent's friend status is not asked");
    return;
  }
  server->RequestFriendStatus(opponentId, std::move(onChecked));
}

void GameManager::OnFriendStatusChecked(bool show) {
  if (MatchMode* mode = Mode(gameType == GameType::Dice ? GameType::Dice : GameType::Cards))
    mode->ShowAddFriendButton(show);
  if (auto* screens = MatchScreens::instance; show && screens) screens->SetResultAddFriendButton(true);
}

void GameManager::RemoveUsedHandCard(engine::Component* card) {
  if (card) scene().Destroy(card->gameObject());
  if (CardMatchMode* cards = CardMode()) cards->DrawCardToHand();
}

int GameManager::GetMatchMoveCount() const { return scene().prefs().GetInt(kMatchMoveCountKey, 0); }

void GameManager::SetMatchMoveCount(int count) { scene().prefs().SetInt(kMatchMoveCountKey, count); }

int GameManager::GetEmoteChallengeCounted() const { return scene().prefs().GetInt(kEmoteChallengeCountedKey, 0); }

void GameManager::SetEmoteChallengeCounted(int counted) {
  scene().prefs().SetInt(kEmoteChallengeCountedKey, counted);
}

int GameManager::GetHistoryPlayerIndex(bool own) const {
  if (gameType != GameType::Cards) return 0;
  const CardMatchMode* cards = CardMode();
  return cards ? cards->HistoryPlayerIndex(own) : own ? 0 : 1;
}

int GameManager::GetHistoryTurnCount() const {
  if (gameType != GameType::Cards) return 0;
  const CardMatchMode* cards = CardMode();
  return cards ? cards->HistoryTurnCount() : 0;
}

double GameManager::GetElapsedTurnTime() const { return ElapsedTurnSeconds(dummyTime, bufferTime); }

}  // namespace core
