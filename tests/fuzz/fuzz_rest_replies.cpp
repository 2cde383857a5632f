// libFuzzer target: any bytes as the server's replies to the REST operations
// of the shipped scene. The first byte picks the operation and the sign-in
// state; the rest, split at 0x1e, are the replies to the requests that
// follow in order (a sign-in's account request, then its statistics, ...).
// The first byte of each reply picks a success, a failure, no connection or
// a time-out.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "live_game.h"
#include "online/rest/api_endpoints.h"
#include "online/rest/api_manager.h"

namespace {

// Keeps each request's reply handler for the fuzzer to answer.
class CapturedEndpoints : public online::ApiEndpoints {
 public:
  void SendJson(const std::string&, const std::string&, bool, bool,
                std::function<void(bool, const std::string&)> callback) override {
    if (callback) pending.push_back(std::move(callback));
  }
  std::deque<std::function<void(bool, const std::string&)>> pending;
};

struct World {
  World() {
    fuzzing::RegisterGameTypes();
    engine::ComponentRegistry::Global().Register<CapturedEndpoints>();
    game = std::make_unique<fuzzing::LiveGame>();
    api = dynamic_cast<CapturedEndpoints*>(online::ApiEndpoints::instance);
    if (!api) __builtin_trap();  // the stand-in must be the scene's REST client
  }
  std::unique_ptr<fuzzing::LiveGame> game;
  CapturedEndpoints* api = nullptr;
};

constexpr int kOperations = 14;

void Call(int operation) {
  auto* account = online::ApiManager::instance;
  if (!account) return;
  switch (operation) {
    case 0: account->FetchPlayerData(); break;
    case 1: account->LoginAsGuest(); break;
    case 2: account->SocialLogin("google", "identity", "user-1", "Ann"); break;
    case 3: account->FetchOwnStatistics(); break;
    case 4: account->IncrementStatistic("winCount", 1, core::GameType::Dice); break;
    case 5: account->ManageCoins(-50, true); break;
    case 6: account->UpdateProfile(2, "Ann", "ann"); break;
    case 7: account->SyncXp(3, 12.5f); break;
    case 8: account->DeleteAccountApiCall(); break;
    case 9: account->PurchaseSuccessApiCall("txn-1"); break;
    case 10: account->FetchStatistics("user-2", [](bool, const std::string&) {}); break;
    case 11: account->UpgradeGuestAccount(R"({"provider":"google"})"); break;
    case 12:
      if (auto* match = core::GameManager::instance) match->RequestFriendStatus([](bool) {});
      break;
    case 13: account->ManagePurchaseCoins(1000, "receipt"); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size == 0) return 0;
  auto* player = core::PlayerDataManager::Instance;
  if (!player) return 0;
  // A stored sign-in or none: the link and fresh sign-in paths differ on it.
  const bool signedIn = (data[0] / kOperations) & 1;
  player->SetAccessToken(signedIn ? "token" : "");
  player->SetIsLoggedIn(signedIn ? 1 : 0);
  world.api->pending.clear();
  Call(data[0] % kOperations);

  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  // A bounded number of answers: a reply may start further requests.
  for (int answered = 0; answered < 8 && !world.api->pending.empty(); ++answered) {
    const std::size_t cut = rest.find('\x1e');
    std::string_view reply = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    auto callback = std::move(world.api->pending.front());
    world.api->pending.pop_front();
    const int kind = reply.empty() ? 0 : static_cast<unsigned char>(reply.front()) % 4;
    if (!reply.empty()) reply.remove_prefix(1);
    switch (kind) {
      case 0: callback(true, std::string(reply)); break;
      case 1: callback(false, std::string(reply)); break;
      case 2: callback(false, std::string(online::kConnectionErrorMarker)); break;
      case 3: callback(false, std::string(online::kTimeoutMarker)); break;
    }
  }
  world.game->Frames(1);
  return 0;
}
