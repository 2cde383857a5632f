#include "lobby/screens/back_key_rules.h"

#include "core/bording_handler.h"

namespace lobby {

bool MatchTutorialHoldsPause(core::GameType gameType, core::OpponentType opponent, int cardTutorialStep,
                             int diceTutorialStep) {
  if (opponent == core::OpponentType::vsPlayer) return false;
  if (gameType == core::GameType::Cards) return cardTutorialStep < core::kCardTutorialDoneStep;
  if (gameType == core::GameType::Dice) return diceTutorialStep < core::kDiceTutorialDoneStep;
  return false;
}

BackAction ChooseBackAction(const BackKeyState& s) {
  if (s.blocked) return BackAction::None;
  if (s.howToPlay) return BackAction::CloseHowToPlay;
  if (!s.inMatch) {
    if (s.friendlyBattleTables) return BackAction::FriendlyBattleTablesBack;
    if (s.settings) return BackAction::CloseSettings;
    if (s.support) return BackAction::CloseSupport;
    if (s.inbox) return BackAction::CloseInbox;
    if (s.spin) return BackAction::CloseSpin;
    if (s.accountConfirm) return BackAction::CloseAccountConfirm;
    if (s.emailPopup) return BackAction::CloseEmailPopup;
    if (s.profile) return BackAction::ProfileBack;
    if (s.freeCoins) return BackAction::CloseFreeCoins;
    // Once an opponent is found the search can no longer be called off.
    if (s.matchmaking) return s.opponentMatched ? BackAction::None : BackAction::CancelMatchmaking;
    if (s.secureData) return BackAction::CloseSecure;
    if (s.saveData) return BackAction::CloseSave;
    if (s.cardTables) return BackAction::CardTablesBack;
    if (s.diceTables) return BackAction::DiceTablesBack;
    if (s.roomPopup) return BackAction::CloseRoomPopup;
    if (s.quitConfirm) return BackAction::CloseQuit;
    return BackAction::OpenQuit;
  }
  if (MatchTutorialHoldsPause(s.gameType, s.opponent, s.cardTutorialStep, s.diceTutorialStep))
    return BackAction::None;
  if (s.leaveConfirm) return BackAction::StayInMatch;
  if (s.opponentInfo) return BackAction::CloseOpponentInfo;
  if (s.emotePanel) return BackAction::CloseEmotes;
  if (s.pause) return BackAction::PauseContinue;
  return BackAction::OpenPause;
}

}  // namespace lobby
