// libFuzzer target: a script of socket frames through the whole socket
// handler of the shipped scene while an online match runs. The input's lines
// are frames; the first byte of each picks a kind whose text opens it (or
// leaves it as it is). Before each input, a match that has ended is started
// again from a match-start frame and its controller, a card or a dice match
// by the first byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cardmode/card_game_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "dicemode/dice_game_manager.h"
#include "live_game.h"
#include "online/messages/wire_texts.h"
#include "online/socket/web_socket_handler.h"

namespace {

constexpr std::string_view kCardStart =
    R"({"request":"match_found","matchType":"random","player":{"userId":"me","name":"Me","cards":[3,17,29,41,66]},)"
    R"("opponent":{"userId":"you","name":"Bo","cards":[5,8,13,70,90]},"turn":"me","gameType":"card",)"
    R"("gameId":"g1","lobby":"Paris"})";
constexpr std::string_view kDiceStart =
    R"({"request":"match_found","matchType":"random","player":{"userId":"me","name":"Me","diceValues":[6,5]},)"
    R"("opponent":{"userId":"you","name":"Bo","diceValues":[2,1]},"turn":"me","gameType":"dice",)"
    R"("gameId":"g2","lobby":"Paris"})";

bool Running() {
  const auto* match = core::GameManager::instance;
  return match && match->currentOpponentType == core::OpponentType::vsPlayer &&
         (match->Status == core::GameStatus::PLAYING || match->Status == core::GameStatus::PAUSE);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::LiveGame game;
  if (size == 0) return 0;
  auto* socket = online::WebSocketHandler::instance;
  auto* player = core::PlayerDataManager::Instance;
  if (!socket || !player) return 0;
  if (!Running()) {
    player->userDetailData.id = "me";
    const bool dice = data[0] & 1;
    socket->OnSocketMessage(std::string(dice ? kDiceStart : kCardStart));
    // Then the mode's controller starts, as the matched screen does once it
    // has shown the opponent; its opening (countdown, roll-off, dealing)
    // plays out before the script.
    if (auto* match = core::GameManager::instance) match->Status = core::GameStatus::Matched;
    if (dice) {
      if (auto* controller = dicemode::DiceGameManager::instance) controller->StartGame();
    } else if (auto* controller = cardmode::CardGameManager::instance) {
      controller->StartGame();
    }
    for (int i = 0; i < 900 && !Running(); ++i) game.Frames(1);
  }
  std::string_view script(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (int frames = 0; frames < 32 && !script.empty(); ++frames) {
    const std::size_t cut = script.find('\n');
    std::string_view line = script.substr(0, cut);
    script = cut == std::string_view::npos ? std::string_view() : script.substr(cut + 1);
    if (line.empty()) continue;
    const std::size_t pick = static_cast<unsigned char>(line.front()) % (online::kIncomingKindCount + 1);
    line.remove_prefix(1);
    std::string frame(line);
    if (pick < online::kIncomingKindCount) frame = "{" + std::string(online::kIncomingKindTexts[pick]) + "," + frame;
    socket->OnSocketMessage(frame);
    game.Frames(1);
  }
  // Timers, tweens and delayed calls the frames started.
  game.Frames(1 + ((data[0] >> 1) & 7) * 15);
  return 0;
}
