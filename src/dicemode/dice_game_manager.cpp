// The dice-match controller's set-up and turn display: the start of a dice
// match with its first-turn roll-off, the roll button, glow and clock ring of
// the side to move, and the dice holders and faces.
#include "dicemode/dice_game_manager.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "bot/bot_player.h"
#include "cardmode/card_game_manager.h"
#include "core/bording_handler.h"
#include "core/camera_grid_fit.h"
#include "core/emot_manager.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/match/turn_display.h"
#include "core/player_data/player_data_manager.h"
#include "dicemode/dice_match_steps.h"
#include "lobby/screens/ui_manager.h"
#include "platform/engine/scene.h"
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
// The tutorial steps whose popups only their own buttons move on.
constexpr int kRollOffTipStep = 1;
constexpr int kPlacedTipStep = 5;
constexpr int kSpecialMoveTipStep = 6;
constexpr double kTurnDecidePollSeconds = 0.2;
constexpr double kTurnDecideShowSeconds = 3;
constexpr double kRollButtonAfterPlaySeconds = 1;
constexpr double kLayoutDelaySeconds = 0.12;

// The tutorial's texts of the roll-off and the first roll.
constexpr const char* kRollOffTitle = "Who goes first?";
constexpr const char* kRollOffBody = "Both sides roll two dice. The higher roll starts the match.";
constexpr const char* kRollButtonTitle = "Your turn";
constexpr const char* kRollButtonBody = "Tap ROLL to throw your dice.";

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

void DiceGameManager::Awake() {
  instance = this;
  if (auto* match = GameManager::instance) match->InstallDiceMode(this, this);
  matchEvents_.Add<core::SequenceRecordedEvent>(core::MatchListener::DiceEndCheck, [this](const auto& event) {
    if (event.gameType == GameType::Dice) CheckGameEnd();
  });
  matchEvents_.Add<core::RollOffTipClosedEvent>(core::MatchListener::DiceRollOff,
                                                [this](const auto&) { isTurnDecideBordingShow = false; });
}

void DiceGameManager::OnDestroy() {
  matchEvents_.Clear();
  if (auto* match = GameManager::instance) match->RemoveMode(this);
  if (instance == this) instance = nullptr;
}

bool DiceGameManager::CallMethod(std::string_view name, bool dryRun) {
  // The replay controls serve both viewers; each answers for its own mode only.
  const GameManager* match = GameManager::instance;
  const bool ours = match && match->gameType == GameType::Dice;
  if (name == "GamePlayReplayPauseClick") {
    if (!dryRun && ours) GamePlayReplayPauseClick();
    return true;
  }
  if (name == "GamePlayReplaySpeedButtonClick") {
    if (!dryRun && ours) GamePlayReplaySpeedButtonClick();
    return true;
  }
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
  StopCoroutine(replayRoutine);
  currentRoll.clear();
  currentDiceType = DiceType::None;
  bonusRollPending = false;
  hiddenDiceObjects.clear();
  playerShownDice.clear();
  opponentShownDice.clear();
  isTurnDecideBordingShow = false;
  gameOverAfterMove_ = false;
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
  // starts over with the next match against the computer. Left at the roll
  // tip or the cell tip, the next match's roll and chip lead it on by
  // themselves.
  if (tutorial && !online) {
    const int step = tutorial->GetDiceTutorialStep();
    if (step == kRollOffTipStep || step == kPlacedTipStep || step == kSpecialMoveTipStep)
      tutorial->SetDiceTutorialStep(0);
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

  // 6. An empty board, the match's controls rather than a replay's.
  SetActive(rollButton, false);
  SetActive(replayContainerObject, false);
  SetActive(gameContainerObject, true);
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

  // 13. The ad banner shows while the match is on.
  match->events.Emit(core::MatchStartedEvent{GameType::Dice, opponent});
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
    tutorial->ShowTutorialPopup(kRollButtonTitle, kRollButtonBody, false, kTutorialOkLabel);
    tutorial->SetDiceTutorialStep(3);
    for (const auto& canvas : tutorial->diceObjectCanvases) {
      if (!canvas) continue;
      canvas->overrideSorting = true;
      canvas->sortingOrder = 4;
      canvas->sortingLayer = core::kTutorialRaisedSortingLayer;
    }
    tutorial->MoveTutorialPopup(0, -250);
    ShowBackdrop(3);
    // On the dice icon: the button's centre is on its ROLL label.
    if (rollButton) {
      const engine::GameObject* icon = rollButton->FindChild("Icon");
      tutorial->ShowButtonPointer(core::WorldPositionOf((icon ? icon : rollButton.get())->transform()));
    }
  }

  co_await engine::Wait(kRollButtonAfterPlaySeconds);
  if (!stillOn()) co_return;
  // The roll-off's dice have said who begins; left up they would read as a
  // roll of this turn. Every roll shows its own dice again.
  HideDice(dicePlayer1.get(), dicePlayer2.get());
  HideDice(diceOpponent1.get(), diceOpponent2.get());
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

void DiceGameManager::SetOverlayOpen(bool open) {
  if (open)
    HideDiceForOverlay(kEmoteOverlayReason);
  else
    RestoreDiceAfterOverlay();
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

}  // namespace dicemode
