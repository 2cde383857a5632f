/*
 * Starts the whole game, then exchanges live components for recording ones so that tests can read
 * what the screens asked for. The start has to come first, since Replace works on the static
 * accessors it leaves filled. Afterwards the helpers drive frames and the back key, put the game
 * straight into a match state, and read objects and toasts back from the scene.
 */
#include "lobby/lobby_world.h"

#include <gtest/gtest.h>

#include "cardmode/card_game_manager.h"
#include "core/bording_handler.h"
#include "core/feedback/notification_handler.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"

namespace lobbytest {

namespace {

// Destroys the shipped component that holds the accessor, then lets the
// stand-in take it.
template <typename Fake, typename Real>
Fake* Replace(engine::Scene& scene, Real*& accessor) {
  // With an empty accessor there is nothing to destroy, and only the new component is created.
  if (accessor) {
    Real* real = accessor;
    // Cleared before the new component is added, so it finds the accessor free even if the old
    // object has not gone yet.
    accessor = nullptr;
    // The whole game object goes, including any other component that sits on it.
    scene.Destroy(real->gameObject());
  }
  engine::GameObject* go = scene.CreateObject(std::string("Fake") + Fake{}.TypeName());
  return go->AddComponent<Fake>();
}

}  // namespace

LobbyWorld::LobbyWorld() {
  std::vector<std::string> errors;
  const bool started = game.Start({}, errors);
  // An expectation records the failure and lets the constructor run on, so every start error below
  // is reported too.
  EXPECT_TRUE(started);
  for (auto& e : errors) ADD_FAILURE() << e;
  engine::Scene& scene = game.scene();
  socket = Replace<Socket>(scene, online::WebSocketHandler::instance);
  ads = Replace<Ads>(scene, lobby::MainAdManager::instance);
  challenges = Replace<Challenges>(scene, lobby::DailyChallangeManager::instance);
  api = Replace<Api>(scene, online::ApiManager::instance);
  computer = Replace<Bot>(scene, bot::BotPlayer::instance);
  matching = Replace<Matching>(scene, online::MatchingScreenManager::instance);
  wheel = Replace<Wheel>(scene, lobby::SpinWheelManager::instance);
  dailyReward = Replace<DailyReward>(scene, lobby::DailyRewardManager::instance);
  xp = Replace<Xp>(scene, lobby::XPHandler::instance);
  friends = Replace<Friends>(scene, online::FriendPanelHandler::instance);
  // These four stay the game's own components; the tests use their real behaviour.
  ui = lobby::UiManager::instance;
  match = core::GameManager::instance;
  data = core::PlayerDataManager::Instance;
  popup = core::CommenPopup::Instance;
  EXPECT_NE(ui, nullptr);
  EXPECT_NE(match, nullptr);
  EXPECT_NE(data, nullptr);
  EXPECT_NE(popup, nullptr);
  Frames(2);
}

void LobbyWorld::Frames(int n) {
  for (int i = 0; i < n; ++i) game.Tick(1.0f / 60.0f);
}

void LobbyWorld::PressBack() {
  engine::InputEvents input;
  // The key is down for this single frame; the next tick starts from fresh input.
  input.back = true;
  game.Tick(1.0f / 60.0f, input);
}

engine::GameObject* LobbyWorld::Find(const std::string& path) const {
  // The runtime's scene accessor is not const, hence the cast. The object returned can still be
  // changed by the caller.
  return const_cast<wiring::GameRuntime&>(game).scene().FindByPath(path);
}

std::string LobbyWorld::ToastText() const {
  const auto* toasts = core::NotificationHandler::Instance;
  // The text component may still hold old words after the toast has hidden, so the text counts
  // only while its container is active in the hierarchy.
  if (!toasts || !toasts->text || !toasts->notificationContainer ||
      !toasts->notificationContainer->gameObject()->activeInHierarchy())
    return "";
  return toasts->text->text;
}

void LobbyWorld::SetTutorialsDone(bool done) {
  // Not done means step 0 for both tutorials, so they begin from the start and not from a middle
  // step.
  game.prefs().SetInt(core::kCardTutorialStepKey, done ? core::kCardTutorialDoneStep : 0);
  game.prefs().SetInt(core::kDiceTutorialStepKey, done ? core::kDiceTutorialDoneStep : 0);
}

void LobbyWorld::StartMatch(core::OpponentType opponent, core::GameType type, const std::string& table) {
  // Writes the state directly instead of going through a starter, so no matchmaking or entry step
  // runs. Screens that are not wired are skipped.
  match->currentOpponentType = opponent;
  match->gameType = type;
  match->Status = core::GameStatus::PLAYING;
  data->currentLobby = table;
  if (ui->winVsComputerContainer) ui->winVsComputerContainer->SetActive(opponent == core::OpponentType::vsComputer);
  if (ui->homeScreen) ui->homeScreen->SetActive(false);
  if (ui->gameplayCardScreen) ui->gameplayCardScreen->SetActive(type == core::GameType::Cards);
  if (ui->gameplayDiceScreen) ui->gameplayDiceScreen->SetActive(type == core::GameType::Dice);
  if (type == core::GameType::Cards)
    if (auto* cards = cardmode::CardGameManager::instance; cards && cards->board)
      cards->board->gameObject()->SetActive(true);
  Frames(1);
}

}  // namespace lobbytest
