// libFuzzer target: any bytes as an incoming socket frame. The first byte
// picks a kind whose text opens the frame (so the fuzzer reaches every
// handler with a readable start), or leaves the bytes as they are.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "cardmode/card_game_manager.h"
#include "core/emot_manager.h"
#include "core/feedback/commen_popup.h"
#include "core/feedback/notification_handler.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/screens/ui_manager.h"
#include "online/messages/wire_texts.h"
#include "online/rest/api_manager.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"
#include "platform/util/log.h"

namespace {

// Feeds each fuzzer input to the socket handler as one frame, then ticks the scene by a sixtieth
// of a second. The scene holds the managers created here, over preferences kept in memory and with
// logging silenced. It is built once and kept for the whole run, so what one input changes is
// still there for the next; only the game type and the opponent type are set anew each time.
struct World {
  World() {
    util::Log::SetEnabled(false);
    util::Log::SetSink([](util::LogLevel, const std::string&) {});
    prefs.OpenInMemory();
    engine::SceneServices services;
    services.prefs = &prefs;
    scene = std::make_unique<engine::Scene>(services);
    scene->CreateObject("Data")->AddComponent<core::PlayerDataManager>()->userDetailData.id = "me";
    scene->CreateObject("Toasts")->AddComponent<core::NotificationHandler>();
    scene->CreateObject("Popup")->AddComponent<core::CommenPopup>();
    match = scene->CreateObject("Match")->AddComponent<core::GameManager>();
    scene->CreateObject("Ui")->AddComponent<lobby::UiManager>();
    scene->CreateObject("Cards")->AddComponent<cardmode::CardGameManager>();
    scene->CreateObject("Dice")->AddComponent<dicemode::DiceGameManager>();
    scene->CreateObject("Emotes")->AddComponent<core::EmotManager>();
    scene->CreateObject("Account")->AddComponent<online::ApiManager>()->isUserLoggedIn = true;
    socket = scene->CreateObject("Socket")->AddComponent<online::WebSocketHandler>();
  }
  // Members are destroyed in reverse order, so the scene goes before the preferences its services
  // point to. Keep prefs declared above scene.
  storage::PreferenceStore prefs;
  std::unique_ptr<engine::Scene> scene;
  core::GameManager* match = nullptr;
  online::WebSocketHandler* socket = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  // This must come first: data[0] and size - 1 below both need at least one byte.
  if (size == 0) return 0;
  // The extra value in the modulo stands for no kind, and it leaves the remaining bytes as the
  // whole frame.
  const std::size_t pick = data[0] % (online::kIncomingKindCount + 1);
  std::string frame(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (pick < online::kIncomingKindCount) frame = "{" + std::string(online::kIncomingKindTexts[pick]) + "," + frame;
  // Both modes' handlers and both kinds of opponent get their turn.
  world.match->gameType = (size & 1) ? core::GameType::Cards : core::GameType::Dice;
  // The two low bits of the size choose the setup: 5 bytes give a card match against vsAI, 6 bytes
  // a dice match against vsPlayer.
  world.match->currentOpponentType = (size & 2) ? core::OpponentType::vsPlayer : core::OpponentType::vsAI;
  world.socket->OnSocketMessage(frame);
  world.scene->Tick(1.0f / 60.0f);
  return 0;
}
