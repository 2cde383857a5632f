#pragma once
// The wire texts shared by the game server and the game: socket message
// kinds, member names of requests and messages, and fixed values. The game
// uses these same strings (its scene configuration and its socket code), so a
// change here is a change of the protocol.
#include <array>
#include <string_view>
#include <utility>

namespace testserver::protocol {

// Every socket message is one JSON object whose kind sits under this member,
// in both directions.
inline constexpr std::string_view kKindMember = "request";

// Server to client. The game recognises a frame by searching its raw text for
// these kinds in exactly this order, first hit wins; none of them contains an
// earlier one, and the account-blocked kind is lower case because it is
// searched in the lower-cased frame.
namespace in {
inline constexpr std::string_view kMatchFound = "match_found";                   // GameInitiateData
inline constexpr std::string_view kTurnPlayed = "turn_played";                   // TurnReceiveData, to both players
inline constexpr std::string_view kOpponentRolled = "opponent_rolled";           // TurnReceiveData
inline constexpr std::string_view kOpponentBonusMove = "opponent_bonus_move";    // TurnReceiveData
inline constexpr std::string_view kOpponentAway = "opponent_away";
inline constexpr std::string_view kGameComplete = "game_complete";               // GameCompleteReceiveData
inline constexpr std::string_view kOpponentBack = "opponent_back";
inline constexpr std::string_view kReconnectData = "reconnect_data";             // ReconnectData
inline constexpr std::string_view kSearchStarted = "search_started";             // silent: find-match accepted
inline constexpr std::string_view kSearchCancelled = "search_cancelled";         // logged only
inline constexpr std::string_view kRematchOffer = "rematch_offer";
inline constexpr std::string_view kOpponentEmote = "opponent_emote";             // MessageReceiveData
inline constexpr std::string_view kRequestDeclined = "request_declined";
inline constexpr std::string_view kFriendRequestSent = "friend_request_sent";    // logged only
inline constexpr std::string_view kFriendRequestReceived = "friend_request_received";  // FriendRequestSocketReceiveData
inline constexpr std::string_view kFriendList = "friend_list";                   // FriendDataList (same text as the request)
inline constexpr std::string_view kBattleInviteWaiting = "battle_invite_waiting";  // WaitAfterSendPlayFriendRequestReceiveData
inline constexpr std::string_view kFriendUnavailable = "friend_unavailable";     // FriendUnavailableReceiveData
inline constexpr std::string_view kBattleAborted = "battle_aborted";             // FriendlyBattleAboartedReceiveData
inline constexpr std::string_view kBattleInvitation = "battle_invitation";       // FriendBattleReqReceiveData
inline constexpr std::string_view kBattleWithdrawn = "battle_withdrawn";
inline constexpr std::string_view kServerError = "server_error";                 // ErrorMessageReceiveData
inline constexpr std::string_view kRoomCreated = "room_created";                 // PrivateRoomCreatedReceivedData
inline constexpr std::string_view kRoomError = "room_error";                     // PrivateRoomErrorData
inline constexpr std::string_view kProfileSaved = "profile_saved";               // logged only
inline constexpr std::string_view kServerPing = "server_ping";
inline constexpr std::string_view kAccountBlocked = "account_blocked";           // ApiErrorReceiveDataData
inline constexpr std::string_view kSignedInElsewhere = "signed_in_elsewhere";

// The dispatch order above, for code and tests that walk it.
inline constexpr std::array<std::string_view, 28> kDispatchOrder = {
    kMatchFound,        kTurnPlayed,         kOpponentRolled,       kOpponentBonusMove,
    kOpponentAway,      kGameComplete,       kOpponentBack,         kReconnectData,
    kSearchStarted,     kSearchCancelled,    kRematchOffer,         kOpponentEmote,
    kRequestDeclined,   kFriendRequestSent,  kFriendRequestReceived, kFriendList,
    kBattleInviteWaiting, kFriendUnavailable, kBattleAborted,       kBattleInvitation,
    kBattleWithdrawn,   kServerError,        kRoomCreated,          kRoomError,
    kProfileSaved,      kServerPing,         kAccountBlocked,       kSignedInElsewhere};
}  // namespace in

// Client to server; the server reads the kind member exactly.
namespace out {
inline constexpr std::string_view kPong = "pong";
inline constexpr std::string_view kFindMatch = "find_match";              // lobby, gameType, appVersion
inline constexpr std::string_view kTurn = "send_turn";                    // board
inline constexpr std::string_view kDiceRolled = "dice_rolled";            // board
inline constexpr std::string_view kBonusMove = "bonus_move";              // board
inline constexpr std::string_view kGameOver = "game_over";                // winnerId
inline constexpr std::string_view kCancelMatchmaking = "cancel_matchmaking";
inline constexpr std::string_view kRematchRequest = "rematch_request";
inline constexpr std::string_view kFriendRequest = "send_friend_request";
inline constexpr std::string_view kFriendListRequest = in::kFriendList;
inline constexpr std::string_view kRematchResponse = "rematch_response";  // answer
inline constexpr std::string_view kEmote = "send_emote";                  // text
inline constexpr std::string_view kBattleInvite = "battle_invite_request";  // friend, lobby, gameType, appVersion
inline constexpr std::string_view kBattleAnswer = "battle_answer";        // gameId, answer, appVersion
inline constexpr std::string_view kBattleCancel = "battle_cancel";
inline constexpr std::string_view kCreateRoom = "create_room";            // gameType, appVersion
inline constexpr std::string_view kJoinRoom = "join_room";                // roomCode, appVersion
inline constexpr std::string_view kLeaveRoom = "leave_room";              // roomCode
inline constexpr std::string_view kProfileUpdated = "profile_updated";    // name, profile
}  // namespace out

// Member names of socket messages and REST bodies.
namespace member {
inline constexpr std::string_view kBoard = "board";
inline constexpr std::string_view kAppVersion = "appVersion";
inline constexpr std::string_view kGameType = "gameType";
inline constexpr std::string_view kLobby = "lobby";
inline constexpr std::string_view kFriend = "friend";
inline constexpr std::string_view kGameId = "gameId";
inline constexpr std::string_view kAnswer = "answer";
inline constexpr std::string_view kText = "text";
inline constexpr std::string_view kRoomCode = "roomCode";
inline constexpr std::string_view kName = "name";
inline constexpr std::string_view kAvatar = "profile";
inline constexpr std::string_view kWinner = "winnerId";
inline constexpr std::string_view kUserId = "userId";
inline constexpr std::string_view kUsername = "username";
inline constexpr std::string_view kNewUsername = "new_username";
inline constexpr std::string_view kEmail = "email";
inline constexpr std::string_view kCoinChange = "coins";
inline constexpr std::string_view kLevel = "level";
inline constexpr std::string_view kExperience = "experience";
inline constexpr std::string_view kMigrate = "migrate";
inline constexpr std::string_view kGamesPlayed = "gamesPlayed";
inline constexpr std::string_view kWinCount = "winCount";
inline constexpr std::string_view kLoseCount = "loseCount";
inline constexpr std::string_view kLinkProvider = "provider";
inline constexpr std::string_view kLinkToken = "idToken";
inline constexpr std::string_view kLoginProvider = "loginProvider";
inline constexpr std::string_view kLoginToken = "identityToken";
inline constexpr std::string_view kNoAdsPurchased = "noAdsPurchased";
inline constexpr std::string_view kTransactionId = "transactionId";
inline constexpr std::string_view kReceipt = "receipt";  // a coin pack's signed store receipt
inline constexpr std::string_view kFriendId = "friendId";    // a friend request, a removal
inline constexpr std::string_view kRequestId = "requestId";  // the answer to a friend request
inline constexpr std::string_view kOtpCode = "otp";  // the code of an e-mail code check
// Reports, support messages and the inbox.
inline constexpr std::string_view kReporterId = "reporterId";
inline constexpr std::string_view kReportedUserId = "reportedUserId";
inline constexpr std::string_view kCategory = "category";
inline constexpr std::string_view kPlatform = "platform";
inline constexpr std::string_view kReportId = "reportId";
inline constexpr std::string_view kSuggestionId = "suggestionId";
inline constexpr std::string_view kPage = "page";
inline constexpr std::string_view kLimit = "limit";
}  // namespace member

namespace value {
inline constexpr std::string_view kCardGame = "card";
inline constexpr std::string_view kDiceGame = "dice";
inline constexpr std::string_view kRandomMatch = "random";
inline constexpr std::string_view kFriendMatch = member::kFriend;
inline constexpr std::string_view kAccept = "accept";
inline constexpr std::string_view kReject = "reject";  // also the declined rematch answer
inline constexpr std::string_view kOnline = "online";
inline constexpr std::string_view kOffline = "offline";  // a side that is away
inline constexpr std::string_view kActiveAccount = "active";
inline constexpr std::string_view kGuestAuth = "guest";
inline constexpr std::string_view kEmailAuth = "email";  // the auth type of an e-mail code account
inline constexpr std::string_view kBlockedAccount = "blocked";
// The provider names of the provider sign-in path and the link body.
inline constexpr std::array<std::string_view, 3> kProviders = {"google", "facebook", "apple"};
// The error of the socket's account-blocked notice and of what a blocked
// account may not do.
inline constexpr std::string_view kAccountBlockedError = "account_blocked";
// The error of a code send over the server's own limits.
inline constexpr std::string_view kCodeLimitError = "too many codes requested";
// The error of a claim of a reward that was claimed before.
inline constexpr std::string_view kAlreadyClaimedError = "reward already claimed";
inline constexpr std::string_view kAuthHeader = "Authorization";
inline constexpr std::string_view kAuthPrefix = "Bearer ";
// The error text of every request refused for its access token (status 401).
inline constexpr std::string_view kUnauthorized = "unauthorized";
}  // namespace value

// Default REST paths by the client's field name; tools/testserver/paths.json
// holds the same table for the game's scene configuration. The provider
// sign-in appends the provider's name to its path.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 28> kDefaultPaths = {{
    {"versionUrl", "/api/version"},
    {"getPlayerDataUrl", "/api/user"},
    {"manageCoinUrl", "/api/user/coins"},
    {"changeProfileUrl", "/api/user/profile"},
    {"noAdsPurchaseUrl", "/api/user/no-ads"},
    {"deleteAccpintUrl", "/api/user/delete"},
    {"manageXpUrl", "/api/user/xp"},
    {"getRewardInboxUrl", "/api/rewards"},
    {"claimInboxRewardUrl", "/api/rewards/claim"},
    {"reportUserUrl", "/api/report"},
    {"suggestionSubmitUrl", "/api/support"},
    {"syncUserStatisticsUrl", "/api/statistics/sync"},
    {"getPlayerStatisticsUrl", "/api/statistics"},
    {"emailVerifyOtpSendUrl", "/api/email/verify/send"},
    {"emailVerifyOtpVerifyUrl", "/api/email/verify/check"},
    {"inboxRequestUrl", "/api/friends/inbox"},
    {"inboxResponseUrl", "/api/friends/respond"},
    {"removeFriendUrl", "/api/friends/remove"},
    {"findUsernameUrl", "/api/friends/find"},
    {"foundUserSendFriendRequestUrl", "/api/friends/request"},
    {"friendStatusUrl", "/api/friends/status"},
    {"generateGuest", "/api/guest"},
    {"upgradeAuth", "/api/auth/link"},
    {"freshAuth", "/api/auth/login/"},
    {"emailLoginOtpSendUrl", "/api/email/login/send"},
    {"emailLoginOtpVerifyUrl", "/api/email/login/check"},
    {"logOutUrl", "/api/logout"},
    {"logOutAllDeviceUrl", "/api/logout/all"},
}};

constexpr std::string_view DefaultPath(std::string_view operation) {
  for (const auto& [name, path] : kDefaultPaths) {
    if (name == operation) return path;
  }
  return {};
}

// Every REST operation uses this one method.
inline constexpr std::string_view kRestMethod = "POST";
// The socket upgrade path; everything under /control/ is the test control.
inline constexpr std::string_view kSocketPath = "/ws";

}  // namespace testserver::protocol
