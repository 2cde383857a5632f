#pragma once
// A card match scene without a window: the card controller and the hand row
// with a card template, the face table, the match state and player data, and
// neighbouring managers that record what the card match asks of them.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/recording_fakes.h"
#include "bot/bot_player.h"
#include "cardmode/bottom_card.h"
#include "cardmode/card_game_manager.h"
#include "cardmode/hand_row_layout.h"
#include "core/bording_handler.h"
#include "core/cards/card_face_view.h"
#include "core/cards/card_value_table.h"
#include "core/emot_manager.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/notify/analytics_manager.h"
#include "lobby/screens/ui_manager.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/audio_backend.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/util/random.h"

namespace cardtest {

// The labels of the fixture's face table: rank names, A to K per suit.
std::string FaceLabelOf(int face);

class Cards : public cardmode::CardGameManager {
 public:
  // A selection finds the card dead when its face is listed here.
  void SelectHandCard(int face) override {
    selections.push_back(face);
    isCardDead = std::find(deadFaces.begin(), deadFaces.end(), face) != deadFaces.end();
  }
  std::vector<int> deadFaces;
  std::vector<int> selections;
};

class Bot : public bot::BotPlayer {
 public:
  void StartBotTurn() override { ++turns; }
  void DealStartingHand() override { ++hands; }
  int turns = 0, hands = 0;
};

class Screens : public lobby::UiManager {
 public:
  core::LobbyClass GetCurrentLobby() const override { return table; }
  bool IsLobbyUnknown() const override { return !knownTable; }
  void ShowOpponentInfo() override { ++opponentInfo; }
  bool knownTable = false;
  core::LobbyClass table;
  int opponentInfo = 0;
};

class Tutorial : public core::BordingHandler {
 public:
  void UpdateCardTutorialLayers(core::GameStatus status) override { layers.push_back(status); }
  void ShowTutorialPopup(const std::string& title, const std::string&, bool showOk, const std::string&) override {
    popups.push_back(title);
    okShown = showOk;
  }
  void MoveTutorialPopup(float x, float y) override { popupAt = {x, y}; }
  void ShowHandPointers(const std::vector<engine::Vec3>& at) override { pointers = at; }
  std::vector<core::GameStatus> layers;
  std::vector<std::string> popups;
  bool okShown = true;
  engine::Vec2 popupAt;
  std::vector<engine::Vec3> pointers;
};

class Socket : public online::WebSocketHandler {
 public:
  void SendTurn(const std::string& data) override { sent.push_back(data); }
  void SendRematchResponse(const std::string& answer) override { sent.push_back(answer); }
  std::vector<std::string> sent;
};

class Analytics : public lobby::AnalyticsManager {
 public:
  void SendStartMatchEvent() override { ++events; }
  int events = 0;
};

using Ads = fakes::Ads;

class Emotes : public core::EmotManager {
 public:
  void ResetEmoteHistory() override { ++resets; }
  int resets = 0;
};

class CardMatchWorld {
 public:
  explicit CardMatchWorld(unsigned long long seed = 7);
  ~CardMatchWorld();

  void Frames(int n, float dt = 1.0f / 60.0f);
  // Runs frames until `seconds` of game time have passed since the world began.
  void RunUntil(double seconds);
  double Now() const { return scene->time().time; }

  // A practice, computer-shown-as-player or online match set up in the match
  // state as its callers do, then StartGame.
  void StartPractice(bool myTurn = true);
  void StartOnline(const std::vector<int>& playerCards, const std::vector<int>& opponentCards, bool isThisPlayer);

  // Cards of the hand list as face numbers.
  std::vector<int> HandFaces() const;
  // Children of the hand row that are not being destroyed.
  std::vector<engine::GameObject*> RowCards() const;
  int CardTutorialStep() const { return prefs.GetInt(core::kCardTutorialStepKey, 0); }

  engine::RecordingAudio audio;
  storage::PreferenceStore prefs;
  util::Random random;
  std::unique_ptr<engine::Scene> scene;
  core::GameManager* match = nullptr;
  core::PlayerDataManager* data = nullptr;
  core::CardValueTable* table = nullptr;
  core::SoundManager* sound = nullptr;
  engine::AudioSource* countdownSource = nullptr;
  Cards* cards = nullptr;
  cardmode::BottomCard* row = nullptr;
  engine::Transform* handRow = nullptr;
  engine::Transform* staging = nullptr;
  Bot* computer = nullptr;
  Screens* screens = nullptr;
  Tutorial* tutorial = nullptr;
  Socket* socket = nullptr;
  Analytics* analytics = nullptr;
  Ads* ads = nullptr;
  Emotes* emotes = nullptr;
  core::CardFaceView* opponentCard = nullptr;
  ui::Text* counter = nullptr;
  ui::Image* playerShine = nullptr;
  ui::Image* opponentShine = nullptr;
  ui::Image* playerRing = nullptr;
  ui::Image* opponentRing = nullptr;
  engine::GameObject* addFriend = nullptr;
  engine::Transform* disconnectBanner = nullptr;
  engine::Transform* reconnectBanner = nullptr;
};

}  // namespace cardtest
