#pragma once
// The fixed texts of the server protocol as the game writes and reads them:
// the socket's kind member and message kinds, the member names of requests
// and outgoing messages, and the fixed values inside them.
#include <array>
#include <cstddef>
#include <string_view>

#include "core/match/game_enums.h"
#include "core/records/game_initiate_data.h"

namespace online {

// Every socket message carries its kind under this member, both ways.
inline constexpr std::string_view kKindMember = "request";

// The incoming kinds in the order a frame is tested against them; the first
// one the frame's text contains wins. Each is the kind member with its value,
// quotes included, as the server writes them (compact JSON): a quote inside a
// string value is always escaped, so no name, emote or reason a player types
// can contain one of these texts. The account-blocked kind is searched in the
// lower-cased frame, so it is lower case.
enum class IncomingKind : int {
  MatchStart,
  RelayedTurn,
  OpponentRoll,
  OpponentBonusMove,
  OpponentAway,
  GameComplete,
  OpponentBack,
  ReconnectData,
  SearchStarted,
  SearchCancelled,
  RematchOffer,
  OpponentEmote,
  RequestDeclined,
  FriendRequestSent,
  OpponentFriendRequest,
  FriendList,
  InviteWaiting,
  FriendUnavailable,
  BattleAborted,
  BattleInvite,
  InviteWithdrawn,
  ServerError,
  RoomCreated,
  RoomError,
  ProfileSaved,
  ServerPing,
  AccountBlocked,
  SignedInElsewhere,
  None,  // no kind text found
};

inline constexpr std::size_t kIncomingKindCount = static_cast<std::size_t>(IncomingKind::None);

inline constexpr std::array<std::string_view, kIncomingKindCount> kIncomingKindTexts = {
    R"("request":"match_found")",
    R"("request":"turn_played")",
    R"("request":"opponent_rolled")",
    R"("request":"opponent_bonus_move")",
    R"("request":"opponent_away")",
    R"("request":"game_complete")",
    R"("request":"opponent_back")",
    R"("request":"reconnect_data")",
    R"("request":"search_started")",
    R"("request":"search_cancelled")",
    R"("request":"rematch_offer")",
    R"("request":"opponent_emote")",
    R"("request":"request_declined")",
    R"("request":"friend_request_sent")",
    R"("request":"friend_request_received")",
    R"("request":"friend_list")",
    R"("request":"battle_invite_waiting")",
    R"("request":"friend_unavailable")",
    R"("request":"battle_aborted")",
    R"("request":"battle_invitation")",
    R"("request":"battle_withdrawn")",
    R"("request":"server_error")",
    R"("request":"room_created")",
    R"("request":"room_error")",
    R"("request":"profile_saved")",
    R"("request":"server_ping")",
    R"("request":"account_blocked")",
    R"("request":"signed_in_elsewhere")",
};

// The one kind tested on the lower-cased frame.
inline constexpr IncomingKind kLowerCasedKind = IncomingKind::AccountBlocked;

// Outgoing kinds; the friend-list request shares its text with the reply.
namespace outgoing {
inline constexpr std::string_view kPong = "pong";
inline constexpr std::string_view kFindMatch = "find_match";
inline constexpr std::string_view kTurn = "send_turn";
inline constexpr std::string_view kDiceRolled = "dice_rolled";
inline constexpr std::string_view kBonusMove = "bonus_move";
inline constexpr std::string_view kGameOver = "game_over";
inline constexpr std::string_view kCancelMatchmaking = "cancel_matchmaking";
inline constexpr std::string_view kRematchRequest = "rematch_request";
inline constexpr std::string_view kFriendRequest = "send_friend_request";
inline constexpr std::string_view kFriendListRequest = "friend_list";
inline constexpr std::string_view kRematchResponse = "rematch_response";
inline constexpr std::string_view kEmote = "send_emote";
inline constexpr std::string_view kBattleInvite = "battle_invite_request";
inline constexpr std::string_view kBattleAnswer = "battle_answer";
inline constexpr std::string_view kBattleCancel = "battle_cancel";
inline constexpr std::string_view kCreateRoom = "create_room";
inline constexpr std::string_view kJoinRoom = "join_room";
inline constexpr std::string_view kLeaveRoom = "leave_room";
inline constexpr std::string_view kProfileUpdated = "profile_updated";
}  // namespace outgoing

// Member names of request bodies and outgoing messages.
namespace member {
inline constexpr const char* kBoard = "board";
inline constexpr const char* kAppVersion = "appVersion";
inline constexpr const char* kGameType = "gameType";
inline constexpr const char* kLobby = "lobby";
inline constexpr const char* kFriend = "friend";
inline constexpr const char* kGameId = "gameId";
inline constexpr const char* kAnswer = "answer";
inline constexpr const char* kText = "text";
inline constexpr const char* kRoomCode = "roomCode";
inline constexpr const char* kName = "name";
inline constexpr const char* kAvatar = "profile";
inline constexpr const char* kWinner = "winnerId";
inline constexpr const char* kUserId = "userId";
inline constexpr const char* kUsername = "username";
inline constexpr const char* kNewUsername = "new_username";
inline constexpr const char* kEmail = "email";
inline constexpr const char* kCoinChange = "coins";
inline constexpr const char* kLevel = "level";
inline constexpr const char* kExperience = "experience";
inline constexpr const char* kMigrate = "migrate";
inline constexpr const char* kGamesPlayed = "gamesPlayed";
inline constexpr const char* kWinCount = "winCount";
inline constexpr const char* kLoseCount = "loseCount";
inline constexpr const char* kLinkProvider = "provider";
inline constexpr const char* kLinkToken = "idToken";
inline constexpr const char* kLoginProvider = "loginProvider";
inline constexpr const char* kLoginToken = "identityToken";
inline constexpr const char* kNoAdsPurchased = "noAdsPurchased";
inline constexpr const char* kTransactionId = "transactionId";
inline constexpr const char* kReceipt = "receipt";  // a coin pack's signed store receipt
inline constexpr const char* kFriendId = "friendId";    // a friend request, a removal
inline constexpr const char* kRequestId = "requestId";  // the answer to a friend request
// Reports, support messages and the inbox.
inline constexpr const char* kReporterId = "reporterId";
inline constexpr const char* kReportedUserId = "reportedUserId";
inline constexpr const char* kCategory = "category";
inline constexpr const char* kPlatform = "platform";
inline constexpr const char* kReportId = "reportId";
inline constexpr const char* kSuggestionId = "suggestionId";
inline constexpr const char* kPage = "page";
inline constexpr const char* kLimit = "limit";
}  // namespace member

// Fixed values inside requests, messages and replies.
inline constexpr std::string_view kRandomMatchTypeText = "random";
inline constexpr std::string_view kAcceptAnswer = "accept";
// Also the answer that declines a rematch.
inline constexpr std::string_view kRejectAnswer = "reject";
inline constexpr std::string_view kOnlineStatusText = "online";
// A side or a friend that is away.
inline constexpr std::string_view kOfflineStatusText = "offline";
inline constexpr std::string_view kActiveAccountStatus = "active";
inline constexpr std::string_view kGuestAuthType = "guest";
inline constexpr std::string_view kAuthHeader = "Authorization";
inline constexpr std::string_view kAuthPrefix = "Bearer ";
// The body of the requests that carry nothing: guest creation, friend-request
// inbox, log-out and log-out everywhere.
inline constexpr std::string_view kEmptyBody = "{}";
// Every REST operation uses this one method.
inline constexpr std::string_view kRestMethod = "POST";
// The version this build reports to the server.
inline constexpr std::string_view kAppVersionText = "1.0.0";

// The game-type member's value: the card value for Cards, the dice value otherwise.
inline constexpr std::string_view GameTypeValue(core::GameType type) {
  return type == core::GameType::Cards ? core::kCardGameTypeText : core::kDiceGameTypeText;
}

}  // namespace online
