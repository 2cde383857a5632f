#include "lobby/screens/ui_manager.h"

namespace lobby {

UiManager* UiManager::instance = nullptr;

void UiManager::Awake() { instance = this; }

void UiManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void UiManager::ShowWin() {}
void UiManager::ShowLose() {}
void UiManager::PrepareMatchScreens() {}
void UiManager::ShowOpponentInfo() {}
core::LobbyClass UiManager::GetCurrentLobby() const { return {}; }
bool UiManager::IsLobbyUnknown() const { return true; }
bool UiManager::IsPauseOpen() const { return false; }
void UiManager::ShowOpponentBubble(const std::string&) {}
void UiManager::ShowPlayerBubble(const std::string&) {}
void UiManager::HideRematch() {}

}  // namespace lobby
