#include "online/social/friendly_battle_screen_handler.h"

namespace online {

FriendlyBattleScreenHandler* FriendlyBattleScreenHandler::instance = nullptr;

void FriendlyBattleScreenHandler::Awake() { instance = this; }

void FriendlyBattleScreenHandler::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void FriendlyBattleScreenHandler::OnBattleRequestReceived(const FriendBattleReqReceiveData&) {}
void FriendlyBattleScreenHandler::OnBattleRequestError(const std::string&) {}
void FriendlyBattleScreenHandler::HideReceivePopup() {}
void FriendlyBattleScreenHandler::ReturnToHome() {}

}  // namespace online
