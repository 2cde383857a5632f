// The socket's messages: the dispatch of incoming frames and one send
// operation per outgoing kind.
#include <algorithm>
#include <cctype>
#include <exception>
#include <utility>

#include "cardmode/card_game_manager.h"
#include "core/emot_manager.h"
#include "core/feedback/commen_popup.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "dicemode/dice_board_save_data.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/progression/daily_challange_manager.h"
#include "lobby/progression/daily_reward_manager.h"
#include "lobby/screens/ui_manager.h"
#include "online/messages/read_record.h"
#include "online/messages/rest_records.h"
#include "online/messages/socket_receive_data.h"
#include "online/rest/api_endpoints.h"
#include "online/rest/api_manager.h"
#include "online/social/friend_panel_handler.h"
#include "online/social/friendly_battle_screen_handler.h"
#include "online/social/private_room_handler.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/animator.h"
#include "platform/net/websocket_client.h"
#include "platform/util/log.h"

namespace online {

namespace {

using core::GameType;
using core::OpponentType;

constexpr float kAccountBlockedPopupHeight = 790;
constexpr float kSignedInElsewherePopupHeight = 650;
constexpr float kOpponentAwayBannerDelay = 3;
// How much of an unrecognised frame the log shows.
constexpr std::size_t kLoggedFrameChars = 200;

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes outside ASCII.
std::string Lower(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
  return lowered;
}

// The enum value is the row number, so the order of the enum and of the text table must agree.
// None has no row and must not be passed.
std::string_view KindText(IncomingKind kind) { return kIncomingKindTexts[static_cast<std::size_t>(kind)]; }

// The frame's record, for the records that read every object.
template <typename T>
  requires(!util::MayRefuse<T>())
T Record(const util::JsonDocument& frame) {
  // The requires clause rejects, at compile time, record types whose read can refuse a frame;
  // those must go through ReadBoundedRecord. That is why the result of Read needs no check here.
  T record;
  frame.Read(record);
  return record;
}

// For the records that bound their lists: false, with a log line, when the
// frame holds more than a match ever does; the frame is then dropped.
template <typename T>
bool ReadBoundedRecord(IncomingKind kind, const util::JsonDocument& frame, T& record) {
  if (frame.Read(record)) return true;
  util::LogWarning("socket: a ", KindText(kind), " frame holding more than a match does was dropped");
  return false;
}

core::GameType CurrentGameType() {
  // None is returned without a match manager. Dispatch mostly tests for one game type and sends
  // everything else to the other, so None still ends up in one of the branches.
  const auto* match = core::GameManager::instance;
  return match ? match->gameType : GameType::None;
}

OpponentType CurrentOpponentType() {
  const auto* match = core::GameManager::instance;
  return match ? match->currentOpponentType : OpponentType::None;
}

void HideIfShowing(const engine::Ref<engine::GameObject>& object) {
  if (object && object->activeInHierarchy()) object->SetActive(false);
}

// Every message built here carries its kind from the start; Send reads that member back for its
// log lines.
util::Json Message(std::string_view kind) {
  util::Json message = util::Json::object();
  message[kKindMember] = kind;
  return message;
}

}  // namespace

// Every kind text is the kind member's quoted name, a colon and a quote,
// then the kind and a closing quote.
constexpr std::string_view kKindPrefix = R"("request":")";
// FindIncomingKind looks only at places where this prefix occurs, so a row without it could never
// be found. The closing quote keeps a kind from matching a longer one that begins with the same
// letters. Breaking either rule stops the build.
static_assert([] {
  for (std::string_view text : kIncomingKindTexts) {
    if (!text.starts_with(kKindPrefix) || !text.ends_with('"')) return false;
  }
  return true;
}());

// The match is on exact text: a space after the colon would prevent it. A board sent as JSON text
// inside a string cannot match by accident, because its inner quotes are escaped and a backslash
// then stands before the colon.
IncomingKind FindIncomingKind(std::string_view frame) {
  // The kind texts a frame contains are exactly those that start where the
  // prefix occurs, so one pass over the prefix's places finds them all; the
  // earliest row among them wins, as if every row were tested in order.
  const auto lowerCased = static_cast<std::size_t>(kLowerCasedKind);
  // The row count stands for nothing found and becomes None in the final cast.
  std::size_t best = kIncomingKindCount;
  for (auto at = frame.find(kKindPrefix); at != std::string_view::npos; at = frame.find(kKindPrefix, at + 1)) {
    const std::string_view rest = frame.substr(at);
    // Only rows before the best one are tried, so a later hit can only improve the result. If the
    // first place matches row 9 and the next row 4, best goes to 9 and then 4; a third place
    // holding row 6 is no longer compared with it.
    for (std::size_t row = 0; row < best; ++row) {
      if (row != lowerCased && rest.starts_with(kIncomingKindTexts[row])) {
        best = row;
        break;
      }
    }
  }
  // The lower-cased copy of the whole frame is made only when this row could still win. If an
  // earlier row has matched already, the copy is skipped.
  if (best > lowerCased && Lower(frame).find(kIncomingKindTexts[lowerCased]) != std::string::npos) {
    return kLowerCasedKind;
  }
  return static_cast<IncomingKind>(best);
}

void WebSocketHandler::OnSocketMessage(const std::string& text) {
  // The kind is found in the raw text first, so frames of no known kind are never parsed.
  const IncomingKind kind = FindIncomingKind(text);
  if (kind == IncomingKind::None) {
    util::LogInfo("socket: frame of no known kind (", text.size(), " bytes): ", text.substr(0, kLoggedFrameChars));
    return;
  }
  const util::JsonDocument frame(text);
  // The text search also succeeds on a cut-off or malformed frame, so the parse has to confirm an
  // object before any handler reads it.
  if (!frame.IsObject()) {
    util::LogWarning("socket: a ", KindText(kind), " frame that is not a JSON object was dropped");
    return;
  }
  // An exception from a handler ends this frame only; it does not reach the transport and the
  // connection stays open. Whatever the handler changed before it threw stays changed.
  try {
    Dispatch(kind, frame);
  } catch (const std::exception& e) {
    util::LogError("socket: the handler of ", KindText(kind), " failed: ", e.what());
  }
}

void WebSocketHandler::Dispatch(IncomingKind kind, const util::JsonDocument& frame) {
  // The managers are looked up anew for each frame and any of them may be absent, for example on
  // another screen. A case whose manager is missing skips that part of its work.
  auto* match = core::GameManager::instance;
  auto* screens = lobby::UiManager::instance;
  auto* cards = cardmode::CardGameManager::instance;
  auto* dice = dicemode::DiceGameManager::instance;
  auto* battles = FriendlyBattleScreenHandler::instance;
  const GameType gameType = CurrentGameType();

  switch (kind) {
    case IncomingKind::MatchStart: {
      // A pairing that lands after the computer took the seat (the fallback
      // and the server crossed) would start a second match over it.
      if (match && match->currentOpponentType == OpponentType::vsAI) {
        util::LogWarning("socket: a match start after the computer took the seat was dropped");
        break;
      }
      core::GameInitiateData record;
      if (!ReadBoundedRecord(kind, frame, record)) break;
      // The fallback stops only after the record was accepted. A dropped frame leaves it running,
      // so the player still gets a computer opponent.
      StopBotFallback();
      if (match) match->StartOnlineMatch(record);
      break;
    }
    case IncomingKind::RelayedTurn: {
      const auto record = Record<TurnReceiveData>(frame);
      // Any type other than Cards goes to the dice manager if there is one.
      if (gameType == GameType::Cards) {
        if (cards) cards->ApplyTurnMessage(record);
      } else if (dice) {
        dice->ApplyTurnMessage(record);
      }
      const auto* data = core::PlayerDataManager::Instance;
      // A turn that names the local player shows the opponent has acted, so a pending away banner
      // is cancelled. A banner already on screen is not touched here.
      if (data && record.turn == data->userDetailData.id) StopCoroutine(opponentBannerRoutine);
      break;
    }
    case IncomingKind::OpponentRoll: {
      const auto record = Record<TurnReceiveData>(frame);
      dicemode::DiceBoardSaveData board;
      // The board arrives as JSON text within the frame's record, so it needs a second read, which
      // can fail although the frame itself was fine.
      if (!ReadRecord(record.gameData, board)) {
        util::LogWarning("socket: an opponent roll without a readable board was dropped");
        break;
      }
      if (dice) dice->ShowOpponentRoll(board.diceInts, true);
      break;
    }
    case IncomingKind::OpponentBonusMove: {
      const auto record = Record<TurnReceiveData>(frame);
      if (dice) dice->ApplyOpponentBonusMove(record.gameData);
      break;
    }
    case IncomingKind::OpponentAway:
      // Repeated away frames restart the delay instead of stacking banners: frames at second 0 and
      // 2 give one banner at second 5.
      StopCoroutine(opponentBannerRoutine);
      opponentBannerRoutine = StartCoroutine(OpponentDisconnectBannerRoutine(kOpponentAwayBannerDelay));
      break;
    case IncomingKind::GameComplete: {
      const auto record = Record<GameCompleteReceiveData>(frame);
      util::LogInfo("socket: the server ended the match ", core::PlayerDataManager::Instance
                                                                 ? core::PlayerDataManager::Instance->currentGameid
                                                                 : std::string(),
                    "; winner ", record.winnerId);
      if (screens) screens->OnGameComplete(record.winnerId);
      break;
    }
    case IncomingKind::OpponentBack:
      // Stopping the pending routine comes first; otherwise the away banner could still appear
      // after the opponent's return.
      StopCoroutine(opponentBannerRoutine);
      if (gameType == GameType::Cards) {
        if (cards) {
          cards->ShowConnectionBanner(false, true, true);
          cards->ScheduleReconnectBannerHide();
        }
      } else if (dice) {
        dice->ShowConnectionBanner(false, true, true);
        dice->ScheduleReconnectBannerHide();
      }
      break;
    case IncomingKind::ReconnectData: {
      ReconnectData record;
      if (!ReadBoundedRecord(kind, frame, record)) break;
      // Only accepted data stops the two-second limit started in OnSocketOpen. If the record was
      // refused, that limit runs out and the match is given up.
      StopCoroutine(gameReconnectWaitRoutine);
      // The game is taken from the record and not from the match manager. Any text other than the
      // dice one goes to the card manager.
      if (record.gameType == core::kDiceGameTypeText) {
        if (dice) dice->RestoreAfterReconnect(record);
      } else if (cards) {
        cards->RestoreAfterReconnect(record);
      }
      break;
    }
    case IncomingKind::SearchStarted:
      break;
    case IncomingKind::SearchCancelled:
    case IncomingKind::FriendRequestSent:
    case IncomingKind::ProfileSaved:
      util::LogInfo("socket: ", KindText(kind));
      break;
    case IncomingKind::RematchOffer:
      if (screens && screens->rematchRequestReceivedScreen) screens->rematchRequestReceivedScreen->SetActive(true);
      break;
    case IncomingKind::OpponentEmote: {
      const auto record = Record<MessageReceiveData>(frame);
      const auto* data = core::PlayerDataManager::Instance;
      // The stored setting is a number, and 0 means the player has switched emotes off.
      if (!data || data->GetEmotesOn() == 0) break;
      if (auto* emotes = core::EmotManager::instance) emotes->ShowEmote(record.message, core::kOpponentEmoteSide);
      break;
    }
    case IncomingKind::RequestDeclined:
      // One kind covers both a declined battle invite and a declined rematch, so the invite's
      // screen and the rematch offer are both closed without asking which it was.
      ShowToastText(kDeclinedToast);
      if (battles && battles->sentScreen) battles->sentScreen->SetActive(false);
      if (screens) {
        screens->ShowOpponentBubble(std::string(kDeclineBubbleText));
        screens->HideRematch();
      }
      break;
    case IncomingKind::OpponentFriendRequest: {
      const auto record = Record<FriendRequestSocketReceiveData>(frame);
      if (screens) {
        if (auto* anim = screens->opponentSentFriendRequestAnim.get()) {
          // The label is expected on the first child of the first child. If a step is missing, the
          // text stays as it was and the animation is still triggered.
          engine::GameObject* holder = anim->gameObject()->Child(0);
          engine::GameObject* label = holder ? holder->Child(0) : nullptr;
          if (auto* text = label ? label->GetComponent<ui::Text>() : nullptr) {
            text->text = record.name + std::string(kFriendRequestSuffix);
          }
          anim->SetTrigger(std::string(kFriendRequestTrigger));
        }
      }
      // Here the test is for Dice, so without a match type the card manager is used, unlike for a
      // relayed turn.
      if (gameType == GameType::Dice) {
        if (dice) dice->ShowAddFriendButton(false);
      } else if (cards) {
        cards->ShowAddFriendButton(false);
      }
      if (screens && screens->opponentAddFriendParentObjWin) screens->opponentAddFriendParentObjWin->SetActive(false);
      break;
    }
    case IncomingKind::FriendList:
      if (auto* friends = FriendPanelHandler::instance) friends->ShowFriendList(Record<FriendDataList>(frame));
      break;
    case IncomingKind::InviteWaiting:
      Record<WaitAfterSendPlayFriendRequestReceiveData>(frame);
      break;
    case IncomingKind::FriendUnavailable: {
      const auto record = Record<FriendUnavailableReceiveData>(frame);
      if (match) match->isPlayingWithFriend = false;
      if (battles) battles->OnBattleRequestError(record.MESSAGE);
      break;
    }
    case IncomingKind::BattleAborted: {
      const auto record = Record<FriendlyBattleAboartedReceiveData>(frame);
      // The reason is optional: the popup is closed and the player returned home with or without a
      // toast.
      if (!record.reason.empty()) ShowToastText(record.reason);
      if (battles) {
        battles->HideReceivePopup();
        battles->ReturnToHome();
      }
      break;
    }
    case IncomingKind::BattleInvite: {
      const OpponentType opponent = CurrentOpponentType();
      // During a computer match an invite is dropped without showing anything and without sending
      // an answer.
      if (opponent == OpponentType::vsAI || opponent == OpponentType::vsComputer) break;
      if (battles) battles->OnBattleRequestReceived(Record<FriendBattleReqReceiveData>(frame));
      break;
    }
    case IncomingKind::InviteWithdrawn:
      if (battles) battles->HideReceivePopup();
      break;
    case IncomingKind::ServerError: {
      const auto record = Record<ErrorMessageReceiveData>(frame);
      if (record.error.empty()) break;
      // The search runs on a lower-cased copy, so kIgnorableErrorText must itself be lower case.
      // "Player Not In A Running Match" is therefore hidden too, while other errors appear with
      // their own capitals.
      if (Lower(record.error).find(kIgnorableErrorText) == std::string::npos) ShowToastText(record.error);
      break;
    }
    case IncomingKind::RoomCreated:
      if (auto* rooms = PrivateRoomHandler::instance) {
        rooms->SetRoomCode(Record<PrivateRoomCreatedReceivedData>(frame).roomCode);
      }
      break;
    case IncomingKind::RoomError:
      if (auto* rooms = PrivateRoomHandler::instance) rooms->OnRoomError(Record<PrivateRoomErrorData>(frame));
      break;
    case IncomingKind::ServerPing:
      // The first ping starts the watchdog and later ones renew it. The pong takes the delayed
      // path even when the configured delay is 0.
      RestartPingWatchdog();
      SendPong(true);
      break;
    case IncomingKind::AccountBlocked:
      ShowAccountBlockedNotice(frame);
      break;
    case IncomingKind::SignedInElsewhere:
      ShowSignedInElsewhereNotice();
      break;
    case IncomingKind::None:
      break;
  }
}

void WebSocketHandler::ShowAccountBlockedNotice(const util::JsonDocument& frame) {
  const auto record = Record<ApiErrorReceiveDataData>(frame);
  util::LogWarning("socket: account notice: ", record.error);
  // The frame's kind is matched without regard to case, but this value must match exactly. An
  // error written "Account_Blocked" would be logged and nothing more.
  if (record.error != kAccountBlockedError) return;
  if (auto* popup = core::CommenPopup::Instance) {
    popup->ShowConfirm(
        core::kSocketAccountBlockedPopupTitle, kAccountBlockedNoticeText, kAccountBlockedPopupHeight, kContactLabel,
        kSignOutLabel,
        [] {
          if (auto* screens = lobby::UiManager::instance) screens->MailSupport();
        },
        [] {
          if (auto* screens = lobby::UiManager::instance) screens->SettingSignOutClick();
        });
  }
  if (auto* reward = lobby::DailyRewardManager::instance) HideIfShowing(reward->dailyRewardScreen);
  if (auto* screens = lobby::UiManager::instance) HideIfShowing(screens->welcomeBonusPanel);
  // The close comes after the popup because CloseSocket asks whether an account popup is open and
  // then takes the blocker away.
  CloseAndStopWatchdog();
}

void WebSocketHandler::ShowSignedInElsewhereNotice() {
  util::LogWarning("socket: the account signed in on another device");
  ShowToastText(kSignedInElsewhereToast);
  // Stopping the watchdog together with the close keeps a ping timeout from reopening the
  // connection on this device.
  CloseAndStopWatchdog();
  if (auto* popup = core::CommenPopup::Instance) {
    popup->ShowMessage(core::kSignedInElsewherePopupTitle, kSignedInElsewhereText, kSignedInElsewherePopupHeight,
                       kLogOutAllLabel, [] {
                         if (auto* screens = lobby::UiManager::instance) screens->LogOutAllDevices();
                       });
  }
}

// ---------------------------------------------------------------- sends

bool WebSocketHandler::Send(util::Json message, Offline offline) {
  // Copied out for the log lines; a message without the member gives an empty name and is still
  // sent.
  const std::string kind = message.value(kKindMember, std::string());
  // Having no connection is the only case that can trigger a reconnect. A connection that exists
  // but is not open yet drops the message further down, since starting over would only discard the
  // attempt under way.
  if (!socket || !client_) {
    if (offline == Offline::ReconnectLater) {
      ReconnectAfterSendFailure();
    } else {
      util::LogInfo("socket: no connection, ", kind, " not sent");
    }
    return false;
  }
  // The compact form puts the message on one line. Bytes that are not valid UTF-8, such as from a
  // player's name, are replaced; the default handler would throw instead.
  std::string text = message.dump(-1, ' ', false, util::Json::error_handler_t::replace);
  util::LogInfo("socket: sending ", text);
  if (!client_->Send(std::move(text))) {
    util::LogWarning("socket: the connection is not open yet, ", kind, " dropped");
    return false;
  }
  return true;
}

void WebSocketHandler::SendFindMatch(const std::string& lobbyName) {
  if (!socket) {
    // No fallback either: the search waits until the player cancels it.
    util::LogWarning("socket: no connection, find-match not sent");
    return;
  }
  util::Json message = Message(outgoing::kFindMatch);
  message[member::kLobby] = lobbyName;
  message[member::kGameType] = GameTypeValue(CurrentGameType());
  message[member::kAppVersion] = kAppVersionText;
  // The result is ignored on purpose of the flow below: even if the message is dropped because the
  // connection is still opening, the computer fallback starts.
  Send(std::move(message), Offline::LogOnly);
  // A second search replaces the first one's timer, so two fallbacks cannot both start a match.
  StopBotFallback();
  botFallbackRoutine = StartCoroutine(BotFallbackRoutine());
}

void WebSocketHandler::SendTurn(const std::string& gameData) {
  util::Json message = Message(outgoing::kTurn);
  // The board is stored as a string and not as a nested object, so its quotes are escaped on the
  // wire: {"a":1} travels as "{\"a\":1}". The receiving side has to parse it a second time, as the
  // OpponentRoll case does.
  message[member::kBoard] = gameData;
  Send(std::move(message), Offline::ReconnectLater);
}

void WebSocketHandler::SendDiceRolled(const std::string& gameData) {
  util::Json message = Message(outgoing::kDiceRolled);
  // The board is wrapped as in SendTurn; only the kind tells the receiver that a move is still to
  // follow.
  message[member::kBoard] = gameData;
  Send(std::move(message), Offline::ReconnectLater);
}

void WebSocketHandler::SendBonusMove(const std::string& gameData) {
  util::Json message = Message(outgoing::kBonusMove);
  message[member::kBoard] = gameData;
  Send(std::move(message), Offline::ReconnectLater);
}

void WebSocketHandler::SendGameOver(const std::string& winnerId) {
  util::Json message = Message(outgoing::kGameOver);
  message[member::kWinner] = winnerId;
  // Without a connection the result is not kept for later; the call only starts a reconnect.
  Send(std::move(message), Offline::ReconnectLater);
}

// BotFallbackRoutine calls this just before it starts the computer match, so the search is
// withdrawn first.
void WebSocketHandler::SendCancelMatchmaking() { Send(Message(outgoing::kCancelMatchmaking), Offline::ReconnectLater); }

void WebSocketHandler::SendRematchRequest() {
  // Against the computer, or with no match, nothing is sent and no reconnect is started.
  if (CurrentOpponentType() != OpponentType::vsPlayer) return;
  Send(Message(outgoing::kRematchRequest), Offline::ReconnectLater);
}

void WebSocketHandler::SendOpponentFriendRequest() {
  if (CurrentOpponentType() == OpponentType::vsPlayer) {
    // Tested here and not left to Send, because the early return also skips the challenge progress
    // below. A connection that is still opening drops the message but lets the progress count.
    if (!socket) {
      ReconnectAfterSendFailure();
      return;
    }
    Send(Message(outgoing::kFriendRequest), Offline::ReconnectLater);
  }
  // The computer presented as a player counts as found as well.
  if (auto* challenges = lobby::DailyChallangeManager::instance) {
    challenges->AddProgressByType(lobby::ChallangeType::FindTheFriend);
  }
}

void WebSocketHandler::SendFriendListRequest() {
  if (!socket) {
    ReconnectAfterSendFailure();
    return;
  }
  // While the connection is still opening the request is quietly skipped, without the warning Send
  // would log. Only a missing connection starts a reconnect.
  if (!client_ || !client_->IsOpen()) return;
  Send(Message(outgoing::kFriendListRequest), Offline::ReconnectLater);
}

void WebSocketHandler::SendRematchResponse(const std::string& answer) {
  util::Json message = Message(outgoing::kRematchResponse);
  message[member::kAnswer] = answer;
  Send(std::move(message), Offline::ReconnectLater);
  // The rematch offer is hidden even if the answer could not be sent, so a player who declines is
  // not left with it. DeclineRematch comes through here as well.
  if (answer == kRejectAnswer) {
    if (auto* screens = lobby::UiManager::instance) screens->HideRematch();
  }
}

void WebSocketHandler::SendEmote(const std::string& text) {
  util::Json message = Message(outgoing::kEmote);
  // The receiving device shows it only if its player has emotes switched on, as the OpponentEmote
  // case checks.
  message[member::kText] = text;
  Send(std::move(message), Offline::ReconnectLater);
}

void WebSocketHandler::SendFriendlyBattleInvite(const std::string& friendId, core::GameType gameType,
                                                const std::string& lobbyName) {
  util::Json message = Message(outgoing::kBattleInvite);
  message[member::kFriend] = friendId;
  message[member::kLobby] = lobbyName;
  // The type comes from the caller, since an invite can name a game other than the current
  // match's; SendFindMatch uses the current one.
  message[member::kGameType] = GameTypeValue(gameType);
  message[member::kAppVersion] = kAppVersionText;
  Send(std::move(message), Offline::ReconnectLater);
}

void WebSocketHandler::SendFriendlyBattleAnswer(const std::string& gameId, const std::string& answer) {
  util::Json message = Message(outgoing::kBattleAnswer);
  // The answer names the battle it belongs to, so the caller must pass on the id of the invite
  // being answered.
  message[member::kGameId] = gameId;
  message[member::kAnswer] = answer;
  message[member::kAppVersion] = kAppVersionText;
  Send(std::move(message), Offline::ReconnectLater);
}

void WebSocketHandler::SendFriendlyBattleCancel() { Send(Message(outgoing::kBattleCancel), Offline::ReconnectLater); }

void WebSocketHandler::SendCreatePrivateRoom(const std::string& gameType) {
  util::Json message = Message(outgoing::kCreateRoom);
  // The caller passes the type as finished text, so it goes out unchanged, without the
  // GameTypeValue conversion used for invites.
  message[member::kGameType] = gameType;
  message[member::kAppVersion] = kAppVersionText;
  Send(std::move(message), Offline::ReconnectLater);
}

void WebSocketHandler::SendJoinPrivateRoom(const std::string& code) {
  util::Json message = Message(outgoing::kJoinRoom);
  // The code is sent as given; a wrong one is reported back through the RoomError case.
  message[member::kRoomCode] = code;
  message[member::kAppVersion] = kAppVersionText;
  Send(std::move(message), Offline::ReconnectLater);
}

void WebSocketHandler::SendLeavePrivateRoom(const std::string& code) {
  util::Json message = Message(outgoing::kLeaveRoom);
  // The code has to come from the caller, because this class does not remember which room was
  // joined.
  message[member::kRoomCode] = code;
  Send(std::move(message), Offline::ReconnectLater);
}

void WebSocketHandler::SendProfileUpdate() {
  // The values are read at the moment of sending, so a changed name or avatar must be stored
  // before this call. Without player data an empty name and avatar 0 go out.
  const auto* data = core::PlayerDataManager::Instance;
  util::Json message = Message(outgoing::kProfileUpdated);
  message[member::kName] = data ? data->GetPlayerName() : std::string();
  message[member::kAvatar] = data ? data->GetAvatarIndex() : 0;
  Send(std::move(message), Offline::ReconnectLater);
}

}  // namespace online
