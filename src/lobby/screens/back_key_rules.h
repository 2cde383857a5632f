#pragma once
// The back key's priority list as a plain rule over what is showing, so the
// order can be read (and tested) apart from the screens it looks at.
#include "core/match/game_enums.h"

namespace lobby {

enum class BackAction {
  None,
  CloseHowToPlay,
  // The lobby, in priority order.
  FriendlyBattleTablesBack,
  CloseSettings,
  CloseSupport,
  CloseInbox,
  CloseSpin,
  CloseAccountConfirm,  // the delete-account or sign-out confirmation
  CloseEmailPopup,
  ProfileBack,
  CloseFreeCoins,
  CancelMatchmaking,
  CloseSecure,
  CloseSave,
  CardTablesBack,
  DiceTablesBack,
  CloseRoomPopup,
  CloseQuit,
  OpenQuit,
  // A match.
  StayInMatch,
  CloseOpponentInfo,
  CloseEmotes,
  PauseContinue,
  OpenPause,
};

// What is showing when the back key goes down.
struct BackKeyState {
  // Anything that takes the key away: a server notice, the result screen, the
  // rate prompt, the daily reward, the splash, the welcome flow, a fade, a
  // blocking start-up screen, a private room's waiting room, a friendly
  // battle's sent or received screen.
  bool blocked = false;
  bool howToPlay = false;
  bool inMatch = false;  // a match screen is active
  // Lobby.
  bool friendlyBattleTables = false;
  bool settings = false;
  bool support = false;
  bool inbox = false;
  bool spin = false;
  bool accountConfirm = false;
  bool emailPopup = false;
  bool profile = false;
  bool freeCoins = false;
  bool matchmaking = false;
  bool opponentMatched = false;  // matched on the screen or in the match state
  bool secureData = false;
  bool saveData = false;
  bool cardTables = false;
  bool diceTables = false;
  bool roomPopup = false;
  bool quitConfirm = false;
  // Match.
  core::GameType gameType = core::GameType::None;
  core::OpponentType opponent = core::OpponentType::None;
  int cardTutorialStep = 0;
  int diceTutorialStep = 0;
  bool leaveConfirm = false;
  bool opponentInfo = false;
  bool emotePanel = false;
  bool pause = false;
};

// The first rule that applies.
BackAction ChooseBackAction(const BackKeyState& s);

// A match against anyone but an online player waits for its mode's tutorial
// to finish before the back key or the pause may act.
bool MatchTutorialHoldsPause(core::GameType gameType, core::OpponentType opponent, int cardTutorialStep,
                             int diceTutorialStep);

}  // namespace lobby
