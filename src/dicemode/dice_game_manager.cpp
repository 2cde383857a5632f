#include "dicemode/dice_game_manager.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "bot/bot_player.h"
#include "cardmode/card_game_manager.h"
#include "core/board/cell_tap.h"
#include "core/bording_handler.h"
#include "core/camera_grid_fit.h"
#include "core/emot_manager.h"
#include "core/feedback/commen_popup.h"
#include "core/feedback/haptics_manager.h"
#include "core/feedback/notification_handler.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/match/turn_display.h"
#include "core/player_data/date_time.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/progression/daily_challange_manager.h"
#include "lobby/screens/ui_manager.h"
#include "online/rest/api_manager.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/scene.h"
#include "platform/engine/tween.h"
#include "platform/storage/preference_store.h"
#include "platform/util/log.h"
#include "platform/util/random.h"

namespace dicemode {

DiceGameManager* DiceGameManager::instance = nullptr;

namespace {

using core::GameManager;
using core::GameStatus;
using core::GameType;
using core::OpponentType;

constexpr int kXpPerMatch = 10;
constexpr double kTurnDecidePollSeconds = 0.2;
constexpr double kTurnDecideShowSeconds = 3;
constexpr double kRollButtonAfterPlaySeconds = 1;
constexpr double kLayoutDelaySeconds = 0.12;
constexpr double kSpecialSoundDelaySeconds = 0.8;
constexpr double kEffectSeconds = 1;
constexpr const char* kHighlightInvoke = "HighlightMove";

// The tutorial's texts and where its popup stands at each step.
constexpr const char* kRollOffTitle = "Who goes first?";
constexpr const char* kRollOffBody = "Both sides roll two dice. The higher roll starts the match.";
constexpr const char* kRollButtonTitle = "Your turn";
constexpr const char* kRollButtonBody = "Tap ROLL to throw your dice.";
constexpr const char* kHighlightTitle = "Pick a cell";
constexpr const char* kHighlightBody = "Put a chip on a glowing cell that shows the sum of your dice.";
constexpr const char* kPlacedTitle = "Well done";
constexpr const char* kPlacedBody = "Make a row of five chips across, down or diagonally to win.";
constexpr const char* kOkLabel = "OK";

constexpr engine::Color kTakeColor{0, 1, 0, 1};
constexpr engine::Color kReplaceColor{1, 0, 0, 1};

bool IsDie(int value) { return value >= 1 && value <= 6; }

// The first two values when they are two dice.
bool IsDicePair(const std::vector<int>& dice) {
  return dice.size() >= 2 && IsDie(dice[0]) && IsDie(dice[1]);
}

int PairSum(const std::vector<int>& dice) { return dice.size() >= 2 ? dice[0] + dice[1] : 0; }

bool IsAgainstComputer(OpponentType type) { return type == OpponentType::vsAI || type == OpponentType::vsComputer; }

bool IsOnline(const GameManager& match) { return match.currentOpponentType == OpponentType::vsPlayer; }

int OwnCode(const GameManager& match) { return IsOnline(match) && !match.isThisPlayer ? 2 : 1; }

int OpponentCode(const GameManager& match) { return OwnCode(match) == 1 ? 2 : 1; }

void SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

template <typename T>
void SetObjectActive(const engine::Ref<T>& component, bool on) {
  if (component) component->gameObject()->SetActive(on);
}

template <typename T>
void SetComponentEnabled(const engine::Ref<T>& component, bool on) {
  if (component) component->SetEnabled(on);
}

void PlayClip(std::string core::SoundManager::*clip) {
  if (auto* sound = core::SoundManager::Instance) sound->PlayEffect(sound->*clip);
}

void ShowToast(std::string_view text) {
  if (auto* toasts = core::NotificationHandler::Instance) toasts->ShowToast(std::string(text));
}

bool OverlayBlocksEffects() {
  if (auto* screens = lobby::UiManager::instance; screens && screens->IsPauseOpen()) return true;
  auto* popup = core::CommenPopup::Instance;
  return popup && popup->IsLeaveMatchPopupOpen();
}

void ShowBackdrop(int sortingOrder) {
  auto* tutorial = core::BordingHandler::instance;
  if (!tutorial || !tutorial->blackBg) return;
  tutorial->blackBg->sortingOrder = sortingOrder;
  tutorial->blackBg->gameObject()->SetActive(true);
}

void SetDiceTutorialStep(int step) {
  if (auto* tutorial = core::BordingHandler::instance) tutorial->SetDiceTutorialStep(step);
}

void ShowTutorialPopup(const char* title, const char* body, bool showOk, float x, float y) {
  auto* tutorial = core::BordingHandler::instance;
  if (!tutorial) return;
  tutorial->ShowTutorialPopup(title, body, showOk, kOkLabel);
  tutorial->MoveTutorialPopup(x, y);
}

std::string PositionText(engine::Vec3 p) {
  return std::to_string(p.x) + "_" + std::to_string(p.y) + "_" + std::to_string(p.z);
}

// The first three parts of "x_y_z" as numbers.
bool ParsePosition(const std::string& text, engine::Vec3& out) {
  float values[3];
  size_t at = 0;
  for (float& value : values) {
    if (at > text.size()) return false;
    const size_t end = std::min(text.find('_', at), text.size());
    const std::string part = text.substr(at, end - at);
    char* stop = nullptr;
    value = std::strtof(part.c_str(), &stop);
    if (part.empty() || stop != part.c_str() + part.size()) return false;
    at = end + 1;
  }
  out = {values[0], values[1], values[2]};
  return true;
}

engine::Transform* HolderOf(const engine::Ref<engine::Animator>& die) {
  if (!die) return nullptr;
  engine::Transform* parent = die->transform().parent();
  return parent ? parent->parent() : nullptr;
}

bool IsActive(const engine::Ref<engine::Animator>& die) { return die && die->gameObject()->activeSelf(); }

}  // namespace

int DiceTutorialStep() {
  const auto* tutorial = core::BordingHandler::instance;
  return tutorial ? tutorial->GetDiceTutorialStep() : core::kDiceTutorialDoneStep;
}

bool StartPracticeMatch() {
  GameManager* match = GameManager::instance;
  DiceGameManager* dice = DiceGameManager::instance;
  if (!match || !dice) return false;
  util::LogInfo("practice dice match");
  match->currentOpponentType = OpponentType::vsComputer;
  match->gameType = GameType::Dice;
  match->isThisPlayer = true;
  match->isWePlacedCard = false;
  if (auto* data = core::PlayerDataManager::Instance) {
    data->opponentName = std::string(kPracticeOpponentName);
    data->opponentSprite = data->opponentComputerSprite;
    data->opponentLevel = 0;
  }
  auto* screens = lobby::UiManager::instance;
  dice->ShowAddFriendButton(false);
  if (screens) {
    SetActive(screens->opponentAddFriendParentObjWin, false);
    screens->ShowOpponentInfo();
  }
  dice->StartGame();
  if (screens) SetActive(screens->matchmakingScreen, false);
  match->SetEmoteChallengeCounted(0);
  match->SetMatchMoveCount(0);
  return true;
}

void DiceGameManager::Awake() { instance = this; }

void DiceGameManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

bool DiceGameManager::CallMethod(std::string_view name, bool dryRun) {
  if (name != "RollDice") return false;
  if (!dryRun) RollDice();
  return true;
}

// ------------------------------------------------------------ match start

void DiceGameManager::ResetMatchValues() {
  // What a match left behind must not reach the next one: a pending
  // highlight of its last roll, its roll-off, its bonus roll.
  CancelInvoke(kHighlightInvoke);
  StopCoroutine(turnDecideRoutine_);
  StopCoroutine(turnDecideFinishRoutine_);
  StopCoroutine(specialSoundRoutine_);
  currentRoll.clear();
  currentDiceType = DiceType::None;
  bonusRollPending = false;
  hiddenDiceObjects.clear();
  playerShownDice.clear();
  opponentShownDice.clear();
  isTurnDecideBordingShow = false;
}

void DiceGameManager::StartGame() {
  GameManager* match = GameManager::instance;
  if (!match) {
    util::LogError("DiceGameManager: no match state; the dice match does not start");
    return;
  }
  auto* screens = lobby::UiManager::instance;
  auto* tutorial = core::BordingHandler::instance;
  const OpponentType opponent = match->currentOpponentType;
  const bool practice = opponent == OpponentType::vsComputer;
  const bool online = opponent == OpponentType::vsPlayer;
  ResetMatchValues();

  // An unfinished tutorial that was left with a popup open (the roll-off,
  // the placed chip or the special-move tip) waits for a button that is no
  // longer shown, and the computer and the clock wait for the tutorial: it
  // starts over with the next match against the computer.
  if (tutorial && !online) {
    const int step = tutorial->GetDiceTutorialStep();
    if (step > 0 && step < core::kDiceTutorialDoneStep) tutorial->SetDiceTutorialStep(0);
  }

  // 1. Table icon and pending experience: only a known stake table pays.
  core::ShowTableEmblem(lobbyImage.get(), practice, kXpPerMatch);

  // 2. Per-match counters.
  match->SetEmoteChallengeCounted(0);
  match->SetMatchMoveCount(0);

  // 3. A fresh record, no sequences, no chip of the last match.
  currentGameHistoryData = core::GameHistoryDataDice{};
  if (auto* emotes = core::EmotManager::instance) emotes->historyData = core::HistoryEmoteData{};
  match->mySequences = {};
  match->opponentSequences = {};
  match->lastPutPuck = nullptr;

  // 4.
  if (tutorial) tutorial->UpdateDiceTutorialLayers(GameStatus::PLAYING);

  // 5. Indicators off until play begins.
  if (screens) SetActive(screens->opponentInfoBtnDiceObj, !practice);
  SetComponentEnabled(playerTimerImage, false);
  SetComponentEnabled(opponentTimerImage, false);
  SetObjectActive(playerShineImage, false);
  SetObjectActive(opponentShineImage, false);
  if (screens) screens->ShowOpponentInfo();

  // 6. An empty board.
  SetActive(rollButton, false);
  if (diceBoard) {
    diceBoard->gameObject()->SetActive(true);
    diceBoard->ResetBoard();
  }

  // 7.
  match->dummyTime = GameManager::kMainTurnSeconds;
  match->bufferTime = GameManager::kExtraTurnSeconds;

  // 8. The match screen in front; the card match's screen and board make way.
  if (auto* cards = cardmode::CardGameManager::instance; cards && cards->board) {
    cards->board->gameObject()->SetActive(false);
  }
  if (screens) {
    SetActive(screens->gameplayCardScreen, false);
    SetActive(screens->gameplayDiceScreen, true);
    SetActive(screens->homeScreen, false);
    SetActive(screens->headerObject, false);
    SetActive(screens->matchmakingScreen, false);
  }

  // 9. The board fitted to the screen, the dice holders in their places.
  if (auto* fit = core::CameraGridFit::Instance) fit->FitCamera(GameType::Dice);
  StopCoroutine(layoutRoutine_);
  layoutRoutine_ = StartCoroutine(RestoreDiceLayout());

  // 10. Both banners away at once.
  ShowConnectionBanner(true, false, false);
  ShowConnectionBanner(false, false, false);

  // 11, 12. The roll-off, and the match record with its throws.
  std::vector<int> first, second;
  if (online) {
    if (match->gameInitiateData) {
      first = match->gameInitiateData->player.diceValues;
      second = match->gameInitiateData->opponent.diceValues;
    } else {
      util::LogError("DiceGameManager: an online dice match without its match-start record");
    }
    const std::vector<int>& own = match->isThisPlayer ? first : second;
    const std::vector<int>& other = match->isThisPlayer ? second : first;
    RecordMatchStart(match->isMyTurn ? own : other, match->isMyTurn ? other : own, match->isMyTurn);
  } else {
    util::Random& random = scene().random();
    const auto roll = [&random] { return std::vector<int>{random.Range(1, 7), random.Range(1, 7)}; };
    const int coin = random.Range(0, 2);
    first = roll();
    do {
      second = roll();
    } while (PairSum(second) == PairSum(first));
    match->isMyTurn = DiceTutorialStep() < core::kDiceTutorialDoneStep || coin == 1;
    const bool firstHigher = PairSum(first) > PairSum(second);
    RecordMatchStart(firstHigher ? first : second, firstHigher ? second : first, match->isMyTurn);
  }
  turnDecideRoutine_ = StartCoroutine(DecideFirstTurn(first, second, match->isMyTurn));

  // 13.
  if (auto* ads = lobby::MainAdManager::instance) ads->ShowBanner();
}

void DiceGameManager::RecordMatchStart(const std::vector<int>& beginnerThrow, const std::vector<int>& otherThrow,
                                       bool localStarts) {
  const GameManager* match = GameManager::instance;
  const auto* data = core::PlayerDataManager::Instance;
  currentGameHistoryData.gameId = data ? data->currentGameid : std::string();
  currentGameHistoryData.lobby = data ? data->currentLobby : std::string();

  core::HistoryPlayer local;
  core::HistoryPlayer other;
  if (data) {
    local.id = data->userDetailData.id;
    local.name = data->userDetailData.name;
    local.level = data->userDetailData.level;
    local.profile = data->userDetailData.profile;
    other.name = data->opponentName;
    other.level = data->opponentLevel;
    const auto& sprites = data->allProfileSprites;
    const auto at = std::find(sprites.begin(), sprites.end(), data->opponentSprite);
    other.profile = at == sprites.end() ? 0 : static_cast<int>(at - sprites.begin());
  }
  const bool online = match && IsOnline(*match);
  other.id = online && data ? data->opponentData.userId : std::string(core::kComputerPlayerId);

  currentGameHistoryData.players.push_back(localStarts ? local : other);
  currentGameHistoryData.players.push_back(localStarts ? other : local);
  for (const std::vector<int>* dice : {&beginnerThrow, &otherThrow}) {
    if (!IsDicePair(*dice)) continue;
    core::HistoryDataDiceThrow diceThrow;
    diceThrow.r = {(*dice)[0], (*dice)[1]};
    currentGameHistoryData.turnDecide.push_back(diceThrow);
  }
}

engine::Routine DiceGameManager::DecideFirstTurn(std::vector<int> firstPair, std::vector<int> secondPair,
                                                 bool localStarts) {
  const GameManager* match = GameManager::instance;
  const OpponentType opponent = match ? match->currentOpponentType : OpponentType::None;
  const bool online = opponent == OpponentType::vsPlayer;

  // 1, 2. The first match of the tutorial explains the roll-off and waits for its OK.
  if (!online && DiceTutorialStep() == 0) {
    isTurnDecideBordingShow = true;
    ShowTutorialPopup(kRollOffTitle, kRollOffBody, true, 0, 100);
    SetDiceTutorialStep(1);
    ShowBackdrop(3);
  }
  while (isTurnDecideBordingShow) co_await engine::Wait(kTurnDecidePollSeconds);

  // 3, 4. Both pairs on show, the higher on the side that begins.
  if (IsDicePair(firstPair) && IsDicePair(secondPair)) {
    firstPair.resize(2);
    secondPair.resize(2);
    const int firstSum = PairSum(firstPair), secondSum = PairSum(secondPair);
    const std::vector<int>& higher = firstSum > secondSum ? firstPair : secondPair;
    const std::vector<int>& lower = firstSum > secondSum ? secondPair : firstPair;
    // Equal sums (only a match-start record can bring them) show the second pair on both sides.
    const std::vector<int>& beginner = firstSum == secondSum ? secondPair : higher;
    const std::vector<int>& follower = firstSum == secondSum ? secondPair : lower;
    SetActive(rollButton, false);
    PlayClip(&core::SoundManager::diceRollClip);
    playerShownDice = localStarts ? beginner : follower;
    opponentShownDice = localStarts ? follower : beginner;
    ShowDice(dicePlayer1.get(), dicePlayer2.get(), playerShownDice);
    ShowDice(diceOpponent1.get(), diceOpponent2.get(), opponentShownDice);
  } else {
    util::LogWarning("DiceGameManager: refused a roll-off that is not two pairs of dice 1 to 6");
  }

  // 5.
  turnDecideFinishRoutine_ = StartCoroutine(FinishTurnDecide(localStarts));
}

engine::Routine DiceGameManager::FinishTurnDecide(bool localStarts) {
  const GameManager* started = GameManager::instance;
  const OpponentType opponent = started ? started->currentOpponentType : OpponentType::None;
  const bool online = opponent == OpponentType::vsPlayer;
  // The match this roll-off opens is still on: leaving it (the screens go
  // home and reset the match state) ends the routine.
  const auto stillOn = [opponent] {
    const GameManager* m = GameManager::instance;
    return m && m->gameType == GameType::Dice && m->currentOpponentType == opponent;
  };

  co_await engine::Wait(kTurnDecideShowSeconds);
  if (!stillOn()) co_return;
  GameManager::instance->Status = GameStatus::PLAYING;
  RefreshTurnIndicators();

  // The tutorial points at the roll button on the player's first turn.
  auto* tutorial = core::BordingHandler::instance;
  if (localStarts && !online && tutorial && DiceTutorialStep() == 2) {
    tutorial->ShowTutorialPopup(kRollButtonTitle, kRollButtonBody, false, kOkLabel);
    tutorial->SetDiceTutorialStep(3);
    for (const auto& canvas : tutorial->diceObjectCanvases) {
      if (!canvas) continue;
      canvas->overrideSorting = true;
      canvas->sortingOrder = 4;
      canvas->sortingLayer = core::kTutorialRaisedSortingLayer;
    }
    tutorial->MoveTutorialPopup(0, -250);
    ShowBackdrop(3);
    if (rollButton) tutorial->ShowHandPointers({core::WorldPositionOf(rollButton->transform())});
  }

  co_await engine::Wait(kRollButtonAfterPlaySeconds);
  if (!stillOn()) co_return;
  if (localStarts) {
    SetActive(rollButton, true);
  } else if (!online) {
    if (auto* computer = bot::BotPlayer::instance) computer->StartBotTurn();
  }
}

// ------------------------------------------------------------ turn display

void DiceGameManager::RefreshTurnIndicators() {
  GameManager* match = GameManager::instance;
  if (!match) return;
  const bool mine = match->isMyTurn;
  if (mine) match->isWePlacedCard = false;
  SetActive(rollButton, mine);
  SetObjectActive(playerShineImage, mine);
  SetObjectActive(opponentShineImage, !mine);
  SetComponentEnabled(playerTimerImage, mine);
  SetComponentEnabled(opponentTimerImage, !mine);
  if (!mine && IsAgainstComputer(match->currentOpponentType)) {
    if (auto* computer = bot::BotPlayer::instance) computer->StartBotTurn();
  }
}

void DiceGameManager::UpdateTurnTimer(float time, bool mainPhase) {
  core::UpdateTurnTimer(playerTimerImage.get(), opponentTimerImage.get(), time, mainPhase);
}

// ------------------------------------------------------------ dice holders and faces

std::string DiceGameManager::LoadPlayerDicePosition() const {
  return scene().prefs().GetString(kPlayerDicePositionKey);
}

void DiceGameManager::SavePlayerDicePosition(const std::string& text) {
  scene().prefs().SetString(kPlayerDicePositionKey, text);
}

std::string DiceGameManager::LoadOpponentDicePosition() const {
  return scene().prefs().GetString(kOpponentDicePositionKey);
}

void DiceGameManager::SaveOpponentDicePosition(const std::string& text) {
  scene().prefs().SetString(kOpponentDicePositionKey, text);
}

engine::Routine DiceGameManager::RestoreDiceLayout() {
  engine::Transform* playerHolder = HolderOf(dicePlayer1);
  engine::Transform* opponentHolder = HolderOf(diceOpponent1);
  const std::string playerText = LoadPlayerDicePosition();
  if (playerText.empty()) {
    // The first dice match of this installation stores where the scene puts them.
    co_await engine::Wait(kLayoutDelaySeconds);
    playerHolder = HolderOf(dicePlayer1);
    opponentHolder = HolderOf(diceOpponent1);
    if (playerHolder && dicePlayerRefPos) playerHolder->SetPosition(dicePlayerRefPos->position());
    if (opponentHolder && diceOpponentRefPos) opponentHolder->SetPosition(diceOpponentRefPos->position());
    if (dicePlayerRefPos) SavePlayerDicePosition(PositionText(dicePlayerRefPos->position()));
    if (diceOpponentRefPos) SaveOpponentDicePosition(PositionText(diceOpponentRefPos->position()));
    co_return;
  }
  engine::Vec3 playerAt, opponentAt;
  if (!ParsePosition(playerText, playerAt) || !ParsePosition(LoadOpponentDicePosition(), opponentAt)) {
    util::LogWarning("DiceGameManager: unreadable stored dice holder positions; the scene's are kept");
    co_return;
  }
  if (playerHolder) playerHolder->SetPosition(playerAt);
  if (opponentHolder) opponentHolder->SetPosition(opponentAt);
}

void DiceGameManager::ShowDice(engine::Animator* die1, engine::Animator* die2, const std::vector<int>& faces) {
  engine::Animator* dice[] = {die1, die2};
  for (size_t i = 0; i < 2; ++i) {
    if (!dice[i]) continue;
    if (!dice[i]->gameObject()->activeSelf()) dice[i]->gameObject()->SetActive(true);
    if (i < faces.size()) dice[i]->SetTrigger(std::to_string(faces[i]));
  }
}

void DiceGameManager::HideDice(engine::Animator* die1, engine::Animator* die2) {
  for (engine::Animator* die : {die1, die2}) {
    if (die && die->gameObject()->activeSelf()) die->gameObject()->SetActive(false);
  }
}

void DiceGameManager::HideDiceForOverlay(std::string_view reason) {
  hiddenDiceObjects = {};
  if (reason == kLeaveOverlayReason && diceBoard) diceBoard->gameObject()->SetActive(false);
  const auto hideSide = [this](const engine::Ref<engine::Animator>& first, const engine::Ref<engine::Animator>& second) {
    if (IsActive(first)) {
      hiddenDiceObjects.emplace_back(first->gameObject());
      if (second) hiddenDiceObjects.emplace_back(second->gameObject());
    }
    HideDice(first.get(), second.get());
  };
  hideSide(dicePlayer1, dicePlayer2);
  hideSide(diceOpponent1, diceOpponent2);
}

void DiceGameManager::RestoreDiceAfterOverlay() {
  // The first die of a side met gets that side's first face, the second its second.
  const auto reshow = [](engine::Animator* first, engine::Animator* second, const std::vector<int>& faces,
                         int& met) {
    engine::Animator* die = met == 0 ? first : second;
    if (die && met < 2 && faces.size() >= 2) {
      die->SetTrigger(std::to_string(faces[static_cast<size_t>(met)]) + std::string(kReshowTriggerSuffix));
    }
    ++met;
  };
  int playerMet = 0, opponentMet = 0;
  for (const auto& ref : hiddenDiceObjects) {
    engine::GameObject* object = ref.get();
    if (!object) continue;
    object->SetActive(true);
    const auto* die = object->GetComponent<engine::Animator>();
    if (!die) continue;
    if (die == dicePlayer1.get() || die == dicePlayer2.get()) {
      reshow(dicePlayer1.get(), dicePlayer2.get(), playerShownDice, playerMet);
    } else if (die == diceOpponent1.get() || die == diceOpponent2.get()) {
      reshow(diceOpponent1.get(), diceOpponent2.get(), opponentShownDice, opponentMet);
    }
  }
  if (diceBoard) diceBoard->gameObject()->SetActive(true);
}

void DiceGameManager::HideDiceTable() {
  if (diceBoard) diceBoard->gameObject()->SetActive(false);
  HideDice(dicePlayer1.get(), dicePlayer2.get());
  HideDice(diceOpponent1.get(), diceOpponent2.get());
}

// ------------------------------------------------------------ the roll

void DiceGameManager::RollDice() {
  GameManager* match = GameManager::instance;
  if (!match) return;
  const bool online = IsOnline(*match);
  if (match->isMyTurn) {
    match->isWePlacedCard = false;
    util::Random& random = scene().random();
    const auto die = [&random] { return random.Range(1, 7); };
    if (isTestDice && dummyDiceList.size() >= 2) {
      currentRoll = dummyDiceList;
    } else {
      if (isTestDice) util::LogWarning("DiceGameManager: test dice need two values; rolling instead");
      currentRoll = {die(), die()};
    }
    // The tutorial's rolls keep to plain numbers: no 2, 10, 11 or 12.
    if (!online && DiceTutorialStep() <= 6) {
      while (PairSum(currentRoll) == 2 || PairSum(currentRoll) > 9) currentRoll = {die(), die()};
    }
    const int sum = PairSum(currentRoll);
    RecordThrow(LocalPlayerId(), currentRoll);
    ShowDice(dicePlayer1.get(), dicePlayer2.get(), currentRoll);
    playerShownDice = currentRoll;
    HideDice(diceOpponent1.get(), diceOpponent2.get());
    SetActive(rollButton, false);
    PlaySpecialRollSound(sum);
    Invoke(kHighlightInvoke, kHighlightDelaySeconds, [this] { HighlightMove(); });
    if (online) {
      DiceBoardSaveData record;
      record.lastPutCard = lastBoardSave ? lastBoardSave->lastPutCard : 0;
      record.isRolled = true;
      record.lastTurnTakeBy = RoleText();
      record.diceInts = currentRoll;
      record.boardData = SnapshotBoard();
      const auto* data = core::PlayerDataManager::Instance;
      record.turnTime = lastBoardSave ? lastBoardSave->turnTime : data ? data->GetTurnTime() : std::string();
      if (auto* socket = online::WebSocketHandler::instance) socket->SendDiceRolled(core::RecordToText(record));
    }
  }
  if (!online && DiceTutorialStep() == 3) {
    if (auto* tutorial = core::BordingHandler::instance) {
      if (tutorial->blackBg) tutorial->blackBg->gameObject()->SetActive(false);
      tutorial->HideTutorialPopup();
      tutorial->HideHandPointers();
    }
  }
  PlayClip(&core::SoundManager::diceRollClip);
}

void DiceGameManager::PlaySpecialRollSound(int sum) {
  StopCoroutine(specialSoundRoutine_);
  specialSoundRoutine_ = StartCoroutine(SpecialRollSoundRoutine(sum));
}

engine::Routine DiceGameManager::SpecialRollSoundRoutine(int sum) {
  co_await engine::Wait(kSpecialSoundDelaySeconds);
  if (sum == 2 || sum == 10 || sum == 11 || sum == 12) PlayClip(&core::SoundManager::specialDiceClip);
}

void DiceGameManager::HighlightCell(core::BordCard& cell, engine::Color color) {
  if (cell.anim) {
    cell.anim->SetEnabled(true);
    cell.anim->Play(std::string(kCellHighlightState));
  }
  cell.isColorBlue = true;
  if (auto* sprite = cell.GetSpriteRenderer()) sprite->color = color;
}

void DiceGameManager::PassWithoutMove(std::string_view toast) {
  ShowToast(toast);
  GameManager* match = GameManager::instance;
  if (IsAgainstComputer(match->currentOpponentType)) {
    match->PassTurnLocally();
  } else {
    SendNoMove();
  }
}

void DiceGameManager::HighlightMove() {
  GameManager* match = GameManager::instance;
  if (!match || match->gameType != GameType::Dice || !diceBoard) return;
  if (currentRoll.size() < 2) {
    util::LogWarning("DiceGameManager: no roll to play");
    return;
  }
  const int sum = PairSum(currentRoll);
  const int opponentCode = OpponentCode(*match);
  currentDiceType = DiceType::None;
  std::vector<engine::Vec3> positions;
  const auto highlight = [this, &positions](core::BordCard& cell, engine::Color color) {
    HighlightCell(cell, color);
    positions.push_back(cell.transform().position());
  };

  if (sum == 11) {
    for (const auto& ref : diceBoard->allCards)
      if (core::BordCard* cell = ref.get(); cell && cell->usedByMain == 0) highlight(*cell, kTakeColor);
    if (positions.empty()) PassWithoutMove(kNoFreeCellToast);
    return;
  }
  if (sum == 10) {
    currentDiceType = DiceType::Dice10;
    for (const auto& ref : diceBoard->allCards) {
      core::BordCard* cell = ref.get();
      if (cell && cell->usedByMain == opponentCode && cell->CardIndex != 2 && cell->CardIndex != 12)
        highlight(*cell, kReplaceColor);
    }
    if (positions.empty()) PassWithoutMove(kNoRemovableChipToast);
    return;
  }

  if (sum == 2 || sum == 12) bonusRollPending = true;
  std::vector<core::BordCard*> numbered;
  for (const auto& ref : diceBoard->allCards)
    if (core::BordCard* cell = ref.get(); cell && cell->CardIndex == sum) numbered.push_back(cell);
  // Free cells of the number first; opponent chips on it only when none is free.
  for (core::BordCard* cell : numbered)
    if (cell->usedByMain == 0) highlight(*cell, kTakeColor);
  if (positions.empty()) {
    for (core::BordCard* cell : numbered)
      if (cell->usedByMain == opponentCode) highlight(*cell, kReplaceColor);
  }
  if (positions.empty()) {
    bonusRollPending = false;
    PassWithoutMove(kNoCellForNumberToast);
  }

  if (!IsOnline(*match) && DiceTutorialStep() == 3) {
    ShowTutorialPopup(kHighlightTitle, kHighlightBody, false, 0, 700);
    SetDiceTutorialStep(4);
    ShowBackdrop(0);
    if (auto* tutorial = core::BordingHandler::instance) tutorial->ShowHandPointers(positions);
  }
}

// ------------------------------------------------------------ chip moves

void DiceGameManager::PlayCellEffect(const engine::Ref<engine::GameObject>& effect, const core::BordCard& cell) const {
  if (!effect) return;
  engine::GameObject* made = scene().Instantiate(effect.get(), nullptr, cell.transform().position());
  if (made) scene().Destroy(made, kEffectSeconds);
}

void DiceGameManager::RestLastChip() {
  GameManager* match = GameManager::instance;
  // A chip destroyed this frame still answers until the frame ends; it is
  // left alone all the same.
  engine::GameObject* last = match ? match->lastPutPuck.get() : nullptr;
  if (!last || last->IsDestroyed()) return;
  scene().tweens().KillTarget(&last->transform());
  last->transform().localScale = {kChipRestScale, kChipRestScale, kChipRestScale};
}

void DiceGameManager::PlaceChip(core::BordCard* cell, bool isMine, bool fromRemote) {
  GameManager* match = GameManager::instance;
  if (!cell || !match || !diceBoard) return;
  const bool online = IsOnline(*match);

  // 1, 2. The cell stops being a target; a chip on it (a replacement) goes.
  if (cell->anim) cell->anim->SetEnabled(false);
  cell->isColorBlue = false;
  if (cell->particleHint) cell->particleHint->SetActive(false);
  if (engine::GameObject* old = cell->coin.get(); old && !old->IsDestroyed()) {
    PlayCellEffect(match->removeParticle, *cell);
    scene().Destroy(old);
  }
  cell->coin = nullptr;

  // 3. The new chip, pulsing.
  const int owner = isMine ? OwnCode(*match) : OpponentCode(*match);
  const engine::Ref<engine::GameObject>& chipTemplate = isMine ? match->playerPuk : match->opponentPuk;
  cell->SetOwner(owner);
  cell->isUsed = true;
  engine::GameObject* chip = chipTemplate ? scene().Instantiate(chipTemplate.get(), cell->gameObject()) : nullptr;
  if (chip) {
    chip->name = std::string(isMine ? core::kPlayerChipName : core::kOtherChipName);
    chip->transform().localPosition = {};
    chip->transform().localScale = {kChipRestScale, kChipRestScale, kChipRestScale};
    cell->coin = chip;
    engine::DOScale(chip->transform(), kChipPulseScale, 0.2f)
        ->SetEase(engine::Ease::InCubic)
        ->SetLoops(-1, engine::LoopType::Yoyo);
  } else {
    util::LogError("DiceGameManager: no chip template for owner ", owner);
  }

  // 4.
  RestLastChip();
  match->lastPutPuck = chip;

  // 5.
  if (!OverlayBlocksEffects()) PlayCellEffect(match->putParticle, *cell);

  // 6. A sequence ends the match here, through CheckGameEnd.
  diceBoard->ScanSequences();
  diceBoard->ClearHighlights();
  const bool ended = match->Status == GameStatus::WIN || match->Status == GameStatus::OVER;
  const int cellNumber = diceBoard->CellNumberOf(cell);

  if (match->isMyTurn && !fromRemote) {
    // 7. The local player's own move.
    RecordMove(isMine || online ? LocalPlayerId() : std::string(core::kComputerPlayerId), cellNumber, false);
    match->isWePlacedCard = true;
    const std::string record = online ? core::RecordToText(MoveRecord(cellNumber, false)) : std::string();
    auto* socket = online::WebSocketHandler::instance;
    // A winning chip ends the turn and the match: no bonus roll after it.
    if (bonusRollPending && !ended) {
      bonusRollPending = false;
      match->dummyTime = GameManager::kMainTurnSeconds;
      match->bufferTime = GameManager::kExtraTurnSeconds;
      UpdateTurnTimer(GameManager::kMainTurnSeconds, true);
      if (online && socket) socket->SendBonusMove(record);
      SetActive(rollButton, true);
    } else {
      bonusRollPending = false;
      if (online) {
        if (socket) socket->SendTurn(record);
      } else {
        match->PassTurnLocally();
      }
    }
    if (match->currentOpponentType != OpponentType::vsComputer && diceBoard->BlocksOpponentFour(cell)) {
      if (auto* challenges = lobby::DailyChallangeManager::instance)
        challenges->AddProgressByType(lobby::ChallangeType::BlockMaster);
      if (auto* api = online::ApiManager::instance)
        api->IncrementStatistic(std::string(kBlockedSequenceStatisticName), 1, GameType::Dice);
    }
  } else if (!online && !isMine && !match->isMyTurn) {
    // 8. The computer's move; its routine passes the turn.
    RecordMove(std::string(core::kComputerPlayerId), cellNumber, false);
  }

  // 10.
  if (!online && DiceTutorialStep() == 4) {
    ShowTutorialPopup(kPlacedTitle, kPlacedBody, true, 0, 100);
    SetDiceTutorialStep(5);
    ShowBackdrop(4);
  }
  // 11.
  if (auto* haptics = core::HapticsManager::Instance) haptics->PlaySoftImpact();
}

void DiceGameManager::RemoveChip(core::BordCard* cell, bool fromRemote) {
  GameManager* match = GameManager::instance;
  if (!cell || !match || !diceBoard) return;
  const bool online = IsOnline(*match);

  // 1.
  if (cell->anim) cell->anim->SetEnabled(false);
  cell->isColorBlue = false;
  if (cell->particleHint) cell->particleHint->SetActive(false);
  if (engine::GameObject* chip = cell->coin.get(); chip && !chip->IsDestroyed()) scene().Destroy(chip);
  cell->coin = nullptr;
  currentDiceType = DiceType::None;
  cell->SetOwner(0);
  cell->isUsed = false;

  // 2-4.
  RestLastChip();
  if (!OverlayBlocksEffects()) PlayCellEffect(match->removeParticle, *cell);
  diceBoard->ClearHighlights();

  // 5.
  const int cellNumber = diceBoard->CellNumberOf(cell);
  if (!match->isMyTurn || fromRemote) {
    if (!online) RecordMove(std::string(core::kComputerPlayerId), cellNumber, true);
  } else {
    match->isWePlacedCard = true;
    RecordMove(LocalPlayerId(), cellNumber, true);
    if (online) {
      if (auto* socket = online::WebSocketHandler::instance) socket->SendTurn(core::RecordToText(MoveRecord(cellNumber, true)));
    } else {
      match->PassTurnLocally();
    }
  }

  // 6.
  if (auto* haptics = core::HapticsManager::Instance) haptics->PlayFailure();
}

void DiceGameManager::SendNoMove() {
  const GameManager* match = GameManager::instance;
  if (!match || !IsOnline(*match)) return;
  if (auto* socket = online::WebSocketHandler::instance) socket->SendTurn(core::RecordToText(MoveRecord(-1, false)));
}

std::vector<int> DiceGameManager::SnapshotBoard() const {
  std::vector<int> owners;
  if (!diceBoard) return owners;
  owners.reserve(diceBoard->allCards.size());
  for (const auto& ref : diceBoard->allCards) owners.push_back(ref ? ref->usedByMain : 0);
  return owners;
}

DiceBoardSaveData DiceGameManager::MoveRecord(int cell, bool removal) const {
  DiceBoardSaveData record;
  record.lastPutCard = cell;
  record.isRemoveCard = removal;
  record.lastTurnTakeBy = RoleText();
  record.diceInts = currentRoll;
  record.boardData = SnapshotBoard();
  if (const auto* data = core::PlayerDataManager::Instance) record.turnTime = core::FormatDateTime(data->GetServerNow());
  return record;
}

std::string DiceGameManager::RoleText() const {
  const GameManager* match = GameManager::instance;
  return std::string(match && match->isThisPlayer ? kPlayerRoleText : kOpponentRoleText);
}

void DiceGameManager::CheckGameEnd() {
  GameManager* match = GameManager::instance;
  if (!match) return;
  const bool againstComputer = IsAgainstComputer(match->currentOpponentType);
  auto* screens = lobby::UiManager::instance;
  if (!match->mySequences.empty() && match->EndMatch(GameStatus::WIN)) {
    if (againstComputer) {
      if (screens) screens->ShowWin();
    } else if (IsOnline(*match)) {
      auto* socket = online::WebSocketHandler::instance;
      const auto* data = core::PlayerDataManager::Instance;
      if (socket) socket->SendGameOver(data ? data->userDetailData.id : std::string());
    }
  }
  // Online the loss waits for the server's game-complete message.
  if (!match->opponentSequences.empty() && match->EndMatch(GameStatus::OVER) && againstComputer && screens) {
    screens->ShowLose();
  }
}

void DiceGameManager::ShowOpponentRoll(const std::vector<int>& dice, bool show) {
  if (!IsDicePair(dice)) {
    util::LogWarning("DiceGameManager: refused an opponent roll that is not two dice 1 to 6 (", dice.size(),
                     " values)");
    return;
  }
  const GameManager* match = GameManager::instance;
  const bool online = match && IsOnline(*match);
  opponentShownDice = {dice[0], dice[1]};
  if (show) {
    ShowDice(diceOpponent1.get(), diceOpponent2.get(), opponentShownDice);
    if (online && opponentDisconnectRt && opponentDisconnectRt->gameObject()->activeSelf()) {
      ShowConnectionBanner(false, true, true);
    }
  }
  HideDice(dicePlayer1.get(), dicePlayer2.get());
  PlayClip(&core::SoundManager::diceRollClip);
  if (!online) RecordThrow(std::string(core::kComputerPlayerId), opponentShownDice);
}

// ------------------------------------------------------------ match record

std::string DiceGameManager::LocalPlayerId() const {
  const auto* data = core::PlayerDataManager::Instance;
  return data ? data->userDetailData.id : std::string();
}

void DiceGameManager::RecordTurn(const std::string& playerId, const core::TurnHistoryDataDice& turn) {
  const auto& players = currentGameHistoryData.players;
  const auto at = std::find_if(players.begin(), players.end(),
                               [&playerId](const core::HistoryPlayer& p) { return p.id == playerId; });
  if (at == players.end()) {
    util::LogWarning("DiceGameManager: no player '", playerId, "' in the match record; the turn is not recorded");
    return;
  }
  core::TurnHistoryDataDice entry = turn;
  entry.id = static_cast<int>(at - players.begin());
  currentGameHistoryData.turns.push_back(std::move(entry));
}

void DiceGameManager::RecordThrow(const std::string& playerId, const std::vector<int>& dice) {
  const GameManager* match = GameManager::instance;
  core::HistoryDataDiceThrow diceThrow;
  diceThrow.r = {dice[0], dice[1]};
  diceThrow.t = match ? match->GetElapsedTurnTime() : 0;
  RecordTurn(playerId, core::TurnHistoryDataDice::OfThrow(0, diceThrow));
}

void DiceGameManager::RecordMove(const std::string& playerId, int cell, bool removal) {
  const GameManager* match = GameManager::instance;
  core::HistoryDataDiceMove move;
  move.bci = core::DiceMoveText({cell, removal});
  move.t = match ? match->GetElapsedTurnTime() : 0;
  RecordTurn(playerId, core::TurnHistoryDataDice::OfMove(0, move));
}

// ------------------------------------------------------------ banners and add-friend button

void DiceGameManager::ShowConnectionBanner(bool isDisconnect, bool show, bool animate) {
  engine::Ref<DiceGameManager> self(this);
  core::ShowConnectionBanner(isDisconnect ? opponentDisconnectRt.get() : opponentReconnectRt.get(),
                             isDisconnect ? opponentReconnectRt.get() : opponentDisconnectRt.get(), show, animate,
                             {kBannerHidden, kBannerShown, kBannerSlideSeconds}, [self, isDisconnect] {
                               if (!self) return;
                               if (isDisconnect)
                                 self->HideDisconnectBanner();
                               else
                                 self->HideReconnectBanner();
                             });
}

void DiceGameManager::HideDisconnectBanner() { core::HideBanner(opponentDisconnectRt.get()); }

void DiceGameManager::HideReconnectBanner() { core::HideBanner(opponentReconnectRt.get()); }

void DiceGameManager::ShowAddFriendButton(bool show) { core::ShowAddFriendButton(opponentAddFriendObj.get(), show); }

void DiceGameManager::ShowFriendRequestSent() { core::ShowFriendRequestSent(opponentAddFriendObj.get()); }

void DiceGameManager::ScheduleReconnectBannerHide() {}
void DiceGameManager::ApplyTurnMessage(const online::TurnReceiveData&) {}
void DiceGameManager::ApplyOpponentBonusMove(const std::string&) {}
void DiceGameManager::RestoreAfterReconnect(const online::ReconnectData&) {}

}  // namespace dicemode
