/*
 * Builds a scene with a real match state, player data, sound and toasts, surrounded by managers
 * that record the calls made to them. The constructor wires the scene, StartPlaying puts the match
 * into play, Board adds a board, and the Run methods advance time by ticking the scene. Calls then
 * pile up in the recorders, where tests read them. The recording card and dice games pass their
 * end checks to RunEndCheck, which can really end the match, so a scan that completes a sequence
 * may change Status.
 */
#include "core/board_fixture.h"

#include <algorithm>

#include "core/bording_handler.h"
#include "platform/ui/selectable.h"
#include "support/match_reports.h"

namespace boardtest {

void RunEndCheck(EndCheckLog& log, std::size_t winningCount) {
  core::GameManager& m = *core::GameManager::instance;
  // The counts are logged before the outcome is decided, so a check made after the match has ended
  // still leaves an entry.
  log.seen.emplace_back(m.mySequences.size(), m.opponentSequences.size());
  const bool againstComputer =
      m.currentOpponentType == core::OpponentType::vsAI || m.currentOpponentType == core::OpponentType::vsComputer;
  auto* screens = lobby::UiManager::instance;
  // The order of the conditions matters: EndMatch runs only once the count is reached, but before
  // the opponent is looked at. An online match therefore ends here too, only without a screen, and
  // a screen needs EndMatch to return true.
  if (m.mySequences.size() >= winningCount && m.EndMatch(core::GameStatus::WIN) && againstComputer && screens) {
    screens->ShowWin();
  }
  if (m.opponentSequences.size() >= winningCount && m.EndMatch(core::GameStatus::OVER) && againstComputer &&
      screens) {
    screens->ShowLose();
  }
}

int RecordingChallenges::Count(lobby::ChallangeType type) const {
  return static_cast<int>(std::count(reports.begin(), reports.end(), type));
}

namespace {

template <typename T>
T* Add(engine::Scene& scene, const char* name) {
  return scene.CreateObject(name)->AddComponent<T>();
}

engine::GameObject* ScreenObject(engine::Scene& scene, const char* name) { return scene.CreateObject(name); }

}  // namespace

MatchWorld::MatchWorld() {
  // The store is opened before the scene is built, since the scene gets a pointer to it.
  prefs.OpenInMemory();
  scene = std::make_unique<engine::Scene>(engine::SceneServices{&audio, &prefs, nullptr});
  engine::Scene& s = *scene;

  match = Add<core::GameManager>(s, "GameManager");
  fakes::AddMatchReports(*match->gameObject());
  data = Add<core::PlayerDataManager>(s, "PlayerData");
  data->userDetailData.id = kMyUserId;
  data->allProfileSprites = {"avatar0", "avatar1", "avatar2"};

  engine::GameObject* soundObject = s.CreateObject("Sound");
  timerSource = s.CreateObject("Timer", soundObject)->AddComponent<engine::AudioSource>();
  timerSource->loop = true;
  puckSource = s.CreateObject("Puck", soundObject)->AddComponent<engine::AudioSource>();
  sound = soundObject->AddComponent<core::SoundManager>();
  sound->auTimer = timerSource;
  sound->auPuckPut = puckSource;
  sound->timerSlowClip = "timerSlow";
  sound->timerFastClip = "timerFast";
  sound->sequenceDoneClip = "sequenceDone";

  engine::GameObject* toastObject = s.CreateObject("Toast");
  toastText = s.CreateObject("Text", toastObject)->AddComponent<ui::Text>();
  toasts = toastObject->AddComponent<core::NotificationHandler>();
  toasts->text = toastText;

  cards = Add<RecordingCardGame>(s, "CardGame");
  dice = Add<RecordingDiceGame>(s, "DiceGame");
  bot = Add<RecordingBot>(s, "Bot");
  challenges = Add<RecordingChallenges>(s, "Challenges");
  api = Add<RecordingApi>(s, "Api");
  endpoints = Add<RecordingEndpoints>(s, "Endpoints");
  endpoints->baseUrl = "https://game.test";
  endpoints->friendStatusUrl = "/friends/status";
  emotes = Add<RecordingEmotes>(s, "Emotes");
  matching = Add<RecordingMatching>(s, "Matching");
  ads = Add<RecordingAds>(s, "Ads");
  rooms = Add<RecordingRooms>(s, "Rooms");
  hand = Add<RecordingHand>(s, "Hand");

  screens = Add<RecordingScreens>(s, "Screens");
  screens->winScreen = ScreenObject(s, "WinScreen");
  screens->winParticle = ScreenObject(s, "WinParticle");
  screens->rematchRequestReceivedScreen = ScreenObject(s, "RematchReceived");
  screens->rematchRequestSendScreen = ScreenObject(s, "RematchSend");
  screens->opponentAddFriendParentObj = ScreenObject(s, "AddFriend");
  engine::GameObject* resultAddFriend = ScreenObject(s, "ResultAddFriend");
  s.CreateObject("SendState", resultAddFriend);
  s.CreateObject("SentState", resultAddFriend);
  resultAddFriend->AddComponent<ui::Button>();
  screens->opponentAddFriendParentObjWin = resultAddFriend;
}

// Members are destroyed in reverse order of declaration, so the scene goes before the audio and
// preferences it points to.
MatchWorld::~MatchWorld() = default;

void MatchWorld::RunFrames(int count, float dt) {
  for (int i = 0; i < count; ++i) scene->Tick(dt);
}

void MatchWorld::RunSeconds(float seconds, float dt) {
  // Adding 0.5 rounds to the nearest frame, so a quotient that lands just under a whole number
  // does not lose one: half a second at 1/60 gives 30 frames.
  RunFrames(static_cast<int>(seconds / dt + 0.5f), dt);
}

void MatchWorld::SetTutorialSteps(int card, int dice) {
  prefs.SetInt(core::kCardTutorialStepKey, card);
  prefs.SetInt(core::kDiceTutorialStepKey, dice);
}

void MatchWorld::StartPlaying(core::OpponentType opponent, core::GameType type) {
  // Both tutorials are marked finished first, and Status comes last, once opponent, side, turn and
  // timers are in place. StartGame is not called, so its counters stay at 0.
  SetTutorialSteps(core::kCardTutorialDoneStep, core::kDiceTutorialDoneStep);
  match->currentOpponentType = opponent;
  match->gameType = type;
  match->isThisPlayer = true;
  match->isMyTurn = true;
  match->dummyTime = core::GameManager::kMainTurnSeconds;
  match->bufferTime = core::GameManager::kExtraTurnSeconds;
  match->Status = core::GameStatus::PLAYING;
}

core::GameBoard* MatchWorld::Board(int rows, int columns, const std::vector<int>& cellCards) {
  // cellCards needs rows x columns entries, because the lines look cells up by row * columns +
  // column.
  return BuildSceneBoard(*scene, rows, columns, cellCards);
}

}  // namespace boardtest
