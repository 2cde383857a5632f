// The home screen: the stake tables, the coin texts and the practice panel.
#include "core/player_data/player_data_manager.h"
#include "lobby/screens/ui_manager.h"
#include "platform/engine/scene.h"
#include "platform/engine/tween.h"
#include "platform/util/log.h"
#include <cctype>

namespace lobby {

namespace {

bool SameTableName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

const core::LobbyClass* FindTable(const core::PlayerDataManager& data) {
  for (const core::LobbyClass& table : data.lobbyList)
    if (SameTableName(table.lobbyName, data.currentLobby)) return &table;
  return nullptr;
}

}  // namespace

core::LobbyClass UiManager::GetCurrentLobby() const {
  const auto* data = core::PlayerDataManager::Instance;
  if (!data || data->lobbyList.empty()) {
    util::LogError("no stake tables configured");
    return {};
  }
  if (!data->currentLobby.empty())
    if (const core::LobbyClass* table = FindTable(*data)) return *table;
  util::LogInfo("no stake table named '", data->currentLobby, "': the first table stands in");
  return data->lobbyList.front();
}

bool UiManager::IsLobbyUnknown() const {
  const auto* data = core::PlayerDataManager::Instance;
  return !data || !FindTable(*data);
}

void UiManager::RefreshCoinTexts() {
  const auto* data = core::PlayerDataManager::Instance;
  if (!data) return;
  const std::string coins = std::to_string(data->GetCoins());
  for (auto& label : allCoinTexts)
    if (label) label->text = coins;
}

void UiManager::HomePracticeBackClick(bool) {}

void UiManager::RefreshProfile() {}
void UiManager::CheckForWelcomeScreen() {}

bool UiManager::CallHomeMethod(std::string_view, bool) { return false; }

}  // namespace lobby
