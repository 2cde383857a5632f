// The dice-match controller's online side: the opponent-away and -back
// banners, the add-friend button, and the relayed moves and reconnection.
#include "core/match/turn_display.h"
#include "dicemode/dice_game_manager.h"

namespace dicemode {

void DiceGameManager::ShowConnectionBanner(bool isDisconnect, bool show, bool animate) {
  engine::Ref<DiceGameManager> self(this);
  core::ShowConnectionBanner(isDisconnect ? opponentDisconnectRt.get() : opponentReconnectRt.get(),
                             isDisconnect ? opponentReconnectRt.get() : opponentDisconnectRt.get(), show, animate,
                             {kBannerHidden, kBannerShown, kBannerSlideSeconds}, [self, isDisconnect] {
                               if (!self) return;
                               if (isDisconnect)
                                 self->HideDisconnectBanner();
                               else
                                 self->HideReconnectBanner();
                             });
}

void DiceGameManager::HideDisconnectBanner() { core::HideBanner(opponentDisconnectRt.get()); }

void DiceGameManager::HideReconnectBanner() { core::HideBanner(opponentReconnectRt.get()); }

void DiceGameManager::ShowAddFriendButton(bool show) { core::ShowAddFriendButton(opponentAddFriendObj.get(), show); }

void DiceGameManager::ShowFriendRequestSent() { core::ShowFriendRequestSent(opponentAddFriendObj.get()); }

void DiceGameManager::ScheduleReconnectBannerHide() {}
void DiceGameManager::ApplyTurnMessage(const online::TurnReceiveData&) {}
void DiceGameManager::ApplyOpponentBonusMove(const std::string&) {}
void DiceGameManager::RestoreAfterReconnect(const online::ReconnectData&) {}

}  // namespace dicemode

