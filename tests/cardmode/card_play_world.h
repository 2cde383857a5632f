#pragma once
// A card match in play, without a window: the real card controller on a
// scripted board (see bot/card_board_script.h) with chip templates, the hand
// row with a card template, and neighbouring managers that record what the
// moves ask of them.
#include <memory>
#include <string>
#include <vector>

#include "support/recording_fakes.h"
#include "bot/bot_player.h"
#include "bot/card_board_script.h"
#include "cardmode/bottom_card.h"
#include "cardmode/card_game_manager.h"
#include "core/bording_handler.h"
#include "core/emot_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/progression/daily_challange_manager.h"
#include "lobby/screens/ui_manager.h"
#include "online/rest/api_manager.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/audio_backend.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"
#include "platform/util/random.h"

namespace playtest {

class Bot : public bot::BotPlayer {
 public:
  void StartBotTurn() override { ++turns; }
  void DealStartingHand() override {}
  void TrySequenceEmote(const std::string& mood) override { sequenceMoods.push_back(mood); }
  int turns = 0;
  std::vector<std::string> sequenceMoods;
};

class Screens : public lobby::UiManager {
 public:
  void ShowWin() override { ++wins; }
  void ShowLose() override { ++losses; }
  int wins = 0, losses = 0;
};

class Tutorial : public core::BordingHandler {
 public:
  void ShowTutorialPopup(const std::string& title, const std::string&, bool showOk, const std::string&) override {
    popups.push_back(title);
    okShown = showOk;
  }
  void ShowHandPointers(const std::vector<engine::Vec3>& at) override { pointers = at; }
  void CardDoubleOkClick() override {
    ++doubleOk;
    if (cardDoubleEyeJokerPopUp) cardDoubleEyeJokerPopUp->SetActive(false);
  }
  std::vector<std::string> popups;
  bool okShown = false;
  std::vector<engine::Vec3> pointers;
  int doubleOk = 0;
};

class Socket : public online::WebSocketHandler {
 public:
  void SendTurn(const std::string& data) override { sent.push_back("turn:" + data); }
  void SendGameOver(const std::string& winner) override { sent.push_back("over:" + winner); }
  std::vector<std::string> sent;
};

using Challenges = fakes::Challenges;

using Api = fakes::Api;

class Emotes : public core::EmotManager {
 public:
  void ResetEmoteHistory() override { historyData = {}; }
};

class CardPlayWorld {
 public:
  // The board from a picture (bottest::BuildCardBoard); the local player
  // (owner code 1) to move in a running practice match.
  explicit CardPlayWorld(const std::vector<std::string>& picture = {}, unsigned long long seed = 5);
  ~CardPlayWorld();

  void Frames(int n, float dt = 1.0f / 60.0f);
  // The match state as the practice button leaves it, status PLAYING; vsAI
  // shows the computer as an online player, vsPlayer is online.
  void Play(core::OpponentType opponent, bool myTurn = true);
  // Hand views for these faces, as a deal leaves them (joined to the row).
  void GiveHand(const std::vector<int>& faces);
  std::vector<int> HandFaces() const;
  // The local player's tap on a hand card and then on a cell, as the hand
  // card and the cell tap call the controller.
  void Select(int face);
  void TapCell(int number);
  core::BordCard& Cell(int number) const { return *board->allCards[static_cast<std::size_t>(number)]; }
  std::vector<int> BlueCells() const;
  std::vector<int> AnimatedCells() const;

  engine::RecordingAudio audio;
  storage::PreferenceStore prefs;
  util::Random random;
  std::unique_ptr<engine::Scene> scene;
  core::GameManager* match = nullptr;
  core::PlayerDataManager* data = nullptr;
  cardmode::CardGameManager* cards = nullptr;
  cardmode::BottomCard* row = nullptr;
  core::GameBoard* board = nullptr;
  Bot* computer = nullptr;
  Screens* screens = nullptr;
  Tutorial* tutorial = nullptr;
  Socket* socket = nullptr;
  Challenges* challenges = nullptr;
  Api* api = nullptr;
  Emotes* emotes = nullptr;
};

}  // namespace playtest
