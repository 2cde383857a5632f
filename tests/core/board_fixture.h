#pragma once
// Small boards built in code, and a match scene whose neighbouring managers
// record what the board and the match state ask of them. The board builders
// are header-only so the board benchmark can use them too.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bot/bot_player.h"
#include "cardmode/bottom_card.h"
#include "cardmode/card_game_manager.h"
#include "core/board/game_board.h"
#include "core/board/sequence_rules.h"
#include "core/emot_manager.h"
#include "core/feedback/notification_handler.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/progression/daily_challange_manager.h"
#include "lobby/screens/ui_manager.h"
#include "online/matchmaking/matching_screen_manager.h"
#include "online/rest/api_endpoints.h"
#include "online/rest/api_manager.h"
#include "online/social/private_room_handler.h"
#include "platform/engine/scene.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/graphics.h"

namespace boardtest {

using Lines = std::vector<std::vector<int>>;

struct GridLines {
  Lines rows, columns, diagonals;
};

// The lines of a grid whose cells are numbered row by row: every row, every
// column, and the diagonals of both directions with at least minDiagonal cells.
inline GridLines MakeGridLines(int rows, int columns, int minDiagonal = 5) {
  GridLines g;
  for (int r = 0; r < rows; ++r) {
    g.rows.emplace_back();
    for (int c = 0; c < columns; ++c) g.rows.back().push_back(r * columns + c);
  }
  for (int c = 0; c < columns; ++c) {
    g.columns.emplace_back();
    for (int r = 0; r < rows; ++r) g.columns.back().push_back(r * columns + c);
  }
  // Down-right diagonals start on the top row or the left column, down-left
  // ones on the top row or the right column.
  for (int step : {+1, -1}) {
    for (int start = 0; start < rows + columns - 1; ++start) {
      int r = start < columns ? 0 : start - columns + 1;
      int c = start < columns ? (step > 0 ? start : columns - 1 - start) : (step > 0 ? 0 : columns - 1);
      std::vector<int> line;
      for (; r < rows && c >= 0 && c < columns; ++r, c += step) line.push_back(r * columns + c);
      if (static_cast<int>(line.size()) >= minDiagonal) g.diagonals.push_back(std::move(line));
    }
  }
  return g;
}

// A 10 x 10 card board: free corners, card numbers 1 to 96 elsewhere.
inline std::vector<int> CardBoardLayout() {
  std::vector<int> cards(100);
  int next = 1;
  for (int n = 0; n < 100; ++n) {
    const bool corner = n == 0 || n == 9 || n == 90 || n == 99;
    cards[static_cast<std::size_t>(n)] = corner ? 0 : next++;
  }
  return cards;
}

inline core::BoardCells MakeBoardCells(int rows, int columns, const std::vector<int>& cards, int minDiagonal = 5) {
  std::vector<core::CellData> cells;
  for (int card : cards) cells.push_back({card, 0, false});
  const GridLines g = MakeGridLines(rows, columns, minDiagonal);
  return core::BoardCells(std::move(cells), g.rows, g.columns, g.diagonals);
}

// A board object whose cells stand under it in board order, each with a
// sprite renderer, and its lines generated like MakeGridLines.
inline core::GameBoard* BuildSceneBoard(engine::Scene& scene, int rows, int columns, const std::vector<int>& cards,
                                        int minDiagonal = 5) {
  engine::GameObject* root = scene.CreateObject("Board");
  auto* board = root->AddComponent<core::GameBoard>();
  for (std::size_t n = 0; n < cards.size(); ++n) {
    engine::GameObject* go = scene.CreateObject("Cell" + std::to_string(n), root);
    go->AddComponent<engine::SpriteRenderer>();
    auto* cell = go->AddComponent<core::BordCard>();
    cell->CardIndex = cards[n];
    board->allCards.emplace_back(cell);
  }
  const GridLines g = MakeGridLines(rows, columns, minDiagonal);
  const auto fill = [board](const Lines& from, std::vector<core::EachLine>& to) {
    for (const auto& numbers : from) {
      core::EachLine each;
      for (int n : numbers) each.line.emplace_back(board->allCards[static_cast<std::size_t>(n)].get());
      to.push_back(std::move(each));
    }
  };
  fill(g.rows, board->horizontalLine);
  fill(g.columns, board->verticleLine);
  fill(g.diagonals, board->diagonalLine);
  return board;
}

// --- Neighbouring managers that record what they are asked. ---

// Ends a card match at two sequences of a side and a dice match at one, as
// the controllers' end checks do, and notes the counts each check saw.
struct EndCheckLog {
  std::vector<std::pair<std::size_t, std::size_t>> seen;  // (own, other) sequences at each check
};
void RunEndCheck(EndCheckLog& log, std::size_t winningCount);

class RecordingCardGame : public cardmode::CardGameManager {
 public:
  void StartGame() override { ++startGames; }
  void CheckGameEnd() override { RunEndCheck(endChecks, 2); }
  void RefreshTurnIndicators() override { ++indicatorRefreshes; }
  void UpdateTurnTimer(float time, bool mainPhase) override { rings.emplace_back(time, mainPhase); }
  void ShowAddFriendButton(bool show) override { addFriendButton.push_back(show); }
  EndCheckLog endChecks;
  int startGames = 0;
  int indicatorRefreshes = 0;
  std::vector<std::pair<float, bool>> rings;
  std::vector<bool> addFriendButton;
};

class RecordingDiceGame : public dicemode::DiceGameManager {
 public:
  void StartGame() override { ++startGames; }
  void CheckGameEnd() override { RunEndCheck(endChecks, 1); }
  void RefreshTurnIndicators() override { ++indicatorRefreshes; }
  void UpdateTurnTimer(float time, bool mainPhase) override { rings.emplace_back(time, mainPhase); }
  void ShowAddFriendButton(bool show) override { addFriendButton.push_back(show); }
  EndCheckLog endChecks;
  int startGames = 0;
  int indicatorRefreshes = 0;
  std::vector<std::pair<float, bool>> rings;
  std::vector<bool> addFriendButton;
};

class RecordingBot : public bot::BotPlayer {
 public:
  void StartBotTurn() override { ++turnsStarted; }
  void TrySequenceEmote(const std::string& mood) override { moods.push_back(mood); }
  int turnsStarted = 0;
  std::vector<std::string> moods;
};

class RecordingChallenges : public lobby::DailyChallangeManager {
 public:
  void AddProgressByType(lobby::ChallangeType type) override { reports.push_back(type); }
  int Count(lobby::ChallangeType type) const;
  std::vector<lobby::ChallangeType> reports;
};

class RecordingApi : public online::ApiManager {
 public:
  struct Statistic {
    std::string counter;
    int value;
    core::GameType gameType;
  };
  void IncrementStatistic(const std::string& counter, int value, core::GameType gameType) override {
    statistics.push_back({counter, value, gameType});
  }
  std::vector<Statistic> statistics;
};

class RecordingEndpoints : public online::ApiEndpoints {
 public:
  struct Request {
    std::string url, body;
    bool withToken, showLoader;
    std::function<void(bool, const std::string&)> callback;
  };
  void SendJson(const std::string& url, const std::string& body, bool withToken, bool showLoader,
                std::function<void(bool, const std::string&)> callback) override {
    requests.push_back({url, body, withToken, showLoader, std::move(callback)});
  }
  std::vector<Request> requests;
};

class RecordingScreens : public lobby::UiManager {
 public:
  void ShowWin() override { ++wins; }
  void ShowLose() override { ++losses; }
  void PrepareMatchScreens() override { ++friendScreensPrepared; }
  void ShowOpponentInfo() override { ++opponentInfoShown; }
  int wins = 0, losses = 0, friendScreensPrepared = 0, opponentInfoShown = 0;
};

class RecordingEmotes : public core::EmotManager {
 public:
  void ResetEmoteHistory() override { ++resets; }
  int resets = 0;
};

class RecordingMatching : public online::MatchingScreenManager {
 public:
  void ShowMatched() override { ++matched; }
  int matched = 0;
};

class RecordingAds : public lobby::MainAdManager {
 public:
  void PrepareAdsForMatch() override { ++prepared; }
  int prepared = 0;
};

class RecordingRooms : public online::PrivateRoomHandler {
 public:
  void CloseAllRoomScreens() override { ++closed; }
  int closed = 0;
};

class RecordingHand : public cardmode::BottomCard {
 public:
  void DrawCardToHand() override { ++draws; }
  int draws = 0;
};

// A scene with the match state, the player data store (signed in as
// kMyUserId), the sound and toast services, and every neighbour above.
class MatchWorld {
 public:
  static constexpr const char* kMyUserId = "me";

  MatchWorld();
  ~MatchWorld();

  // Frames of the given length, as the engine's loop runs them.
  void RunFrames(int count, float dt = 1.0f / 60.0f);
  void RunSeconds(float seconds, float dt = 1.0f / 60.0f);
  // Puts the match into play against `opponent` in `type`, with the
  // tutorials finished, at the start of the local player's turn.
  void StartPlaying(core::OpponentType opponent, core::GameType type);
  void SetTutorialSteps(int card, int dice);
  // A board of the given layout in this scene.
  core::GameBoard* Board(int rows, int columns, const std::vector<int>& cards);

  engine::RecordingAudio audio;
  storage::PreferenceStore prefs;
  std::unique_ptr<engine::Scene> scene;
  core::GameManager* match = nullptr;
  core::PlayerDataManager* data = nullptr;
  core::SoundManager* sound = nullptr;
  engine::AudioSource* timerSource = nullptr;
  engine::AudioSource* puckSource = nullptr;
  core::NotificationHandler* toasts = nullptr;
  ui::Text* toastText = nullptr;
  RecordingCardGame* cards = nullptr;
  RecordingDiceGame* dice = nullptr;
  RecordingBot* bot = nullptr;
  RecordingChallenges* challenges = nullptr;
  RecordingApi* api = nullptr;
  RecordingEndpoints* endpoints = nullptr;
  RecordingScreens* screens = nullptr;
  RecordingEmotes* emotes = nullptr;
  RecordingMatching* matching = nullptr;
  RecordingAds* ads = nullptr;
  RecordingRooms* rooms = nullptr;
  RecordingHand* hand = nullptr;
};

}  // namespace boardtest
