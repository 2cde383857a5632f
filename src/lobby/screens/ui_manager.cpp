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
void UiManager::OnGameComplete(const std::string&) {}
void UiManager::RefreshCoinTexts() {}
void UiManager::RefreshProfile() {}
void UiManager::CheckForWelcomeScreen() {}
void UiManager::SettingSignOutClick() {}
void UiManager::SettingContactUsClick() {}
void UiManager::MailSupport() {}
void UiManager::LogOutAllDevices() {}

}  // namespace lobby
