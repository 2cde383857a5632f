/*
 * Keeps the live state of the players: who is connected, who waits at which table, the running
 * matches, and the open invites, rooms and rematch asks. OnMessage picks a handler by the message
 * kind; the queue, a rematch, an invite and a room all lead to StartMatch, which takes the stakes,
 * draws cards or dice and tells both sides. Relay then passes the moves on, and GameOver ends the
 * match and pays the prize. A match is found through matchOfUser_ and then matches_, so the two
 * must change together. A lost connection leaves the match running, and OnConnected resumes it.
 */
#include "match_hub.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string_view>
#include <utility>

#include "protocol.h"

namespace testserver {

namespace p = protocol;
using nlohmann::json;

namespace {

// The stake tables: each side of a random match at one of them pays the fee
// when the match starts, and the winner takes the prize. Other tables (and
// friend matches) are played for nothing.
struct Stake {
  // In coins. The two fees exceed the prize: at Harbor both sides pay 100, the winner gets 180,
  // and 20 leave the game.
  long long fee;
  long long prize;
};
constexpr std::pair<std::string_view, Stake> kStakes[] = {
    {"Harbor", {100, 180}},     {"Market", {500, 900}},      {"Garden", {1000, 1800}},   {"Tower", {2500, 4500}},
    {"Palace", {5000, 9000}}, {"Royal", {10000, 18000}}, {"Summit", {25000, 45000}},
};

// The table name has to match exactly. An unknown name is no error but a table without a stake.
std::optional<Stake> StakeOf(const std::string& lobby, const std::string& matchType) {
  if (matchType != testserver::protocol::value::kRandomMatch) return std::nullopt;
  for (const auto& [name, stake] : kStakes)
    if (name == lobby) return stake;
  return std::nullopt;
}

// Empty for a missing member, for one that is not a text, and for a message that is not an object,
// since find then returns end(). Handlers can read client input without a throw and only check for
// empty or unknown values.
std::string Text(const json& message, std::string_view name) {
  const auto it = message.find(name);
  return it != message.end() && it->is_string() ? it->get<std::string>() : std::string();
}

json Kind(std::string_view kind) { return {{std::string(p::kKindMember), std::string(kind)}}; }

}  // namespace

MatchHub::MatchHub(AccountStore& accounts, Social& social, SendFn send)
    : accounts_(accounts), social_(social), send_(std::move(send)), random_(std::random_device{}()) {}

// Offline is tested first because a match outlives its players' connections; busy means connected
// and in a match.
std::string MatchHub::StatusOf(const std::string& userId) {
  if (!connected_.contains(userId)) return std::string(p::value::kOffline);
  return std::string(MatchOf(userId) ? Social::kBusyStatus : p::value::kOnline);
}

// A message to a user who is not connected is dropped, not queued, so callers need not check. What
// a player missed in a match comes back through the record that OnConnected sends.
void MatchHub::Send(const std::string& userId, json message) {
  if (connected_.contains(userId)) send_(userId, message);
}

void MatchHub::SendError(const std::string& userId, const std::string& error) {
  json message = Kind(p::in::kServerError);
  message["error"] = error;
  Send(userId, std::move(message));
}

// Null when the user is in no running match. The pointer leads into matches_ and must not be used
// once that match is erased.
MatchHub::Match* MatchHub::MatchOf(const std::string& userId) {
  const auto it = matchOfUser_.find(userId);
  if (it == matchOfUser_.end()) return nullptr;
  const auto match = matches_.find(it->second);
  return match == matches_.end() ? nullptr : &match->second;
}

// Expects userId to be a side of the match; for anyone else it returns the player side.
std::string MatchHub::OtherSide(const Match& match, const std::string& userId) const {
  return match.player == userId ? match.opponent : match.player;
}

void MatchHub::LeaveQueues(const std::string& userId) {
  for (auto& [key, users] : waiting_) std::erase(users, userId);
}

// Without an account the blank name and zeros stay, so the record keeps its shape. The status is
// the one at the moment of the call.
json MatchHub::PlayerData(const std::string& userId, const std::vector<int>& cards,
                          const std::vector<int>& dice) const {
  json data = {{"userId", userId},
               {"name", ""},
               {"profile", 0},
               {"status", std::string(connected_.contains(userId) ? p::value::kOnline : p::value::kOffline)},
               {"reconnectAttempt", 0},
               {"cards", cards},
               {"diceValues", dice},
               {"level", 0},
               {"experience", 0}};
  if (const Account* account = accounts_.Find(userId)) {
    data["name"] = account->name;
    data["profile"] = account->profile;
    data["level"] = account->level;
    data["experience"] = account->experience;
  }
  return data;
}

json MatchHub::MatchRecord(const Match& match, std::string_view kind) const {
  json record = Kind(kind);
  record["matchType"] = match.matchType;
  record["player"] = PlayerData(match.player, match.playerCards, match.playerDice);
  record["opponent"] = PlayerData(match.opponent, match.opponentCards, match.opponentDice);
  record["turn"] = match.turn;
  record["lobby"] = match.lobby;
  record["gameType"] = match.gameType;
  // At the start of a dice game this is the higher pair, because StartMatch gives that pair to the
  // side that begins.
  record["randomDice"] = match.player == match.turn ? match.playerDice : match.opponentDice;
  record["gameData"] = match.gameData;
  record["gameId"] = match.gameId;
  return record;
}

// The callers make sure that neither side is in a match; this is not tested again here, and a
// second match would overwrite the matchOfUser_ entries of the first. Both ids must be copies, not
// references into a queue, because LeaveQueues erases them there.
void MatchHub::StartMatch(const std::string& first, const std::string& second, const std::string& lobby,
                          const std::string& gameType, const std::string& matchType) {
  // Needed for invites, rooms and rematches too: a player left in a queue could be drawn into a
  // second match.
  LeaveQueues(first);
  LeaveQueues(second);
  Match match;
  match.gameId = RandomHex(8);
  match.player = first;
  match.opponent = second;
  match.lobby = lobby;
  match.gameType = gameType;
  match.matchType = matchType;
  if (const auto stake = StakeOf(lobby, matchType)) {
    for (const std::string& side : {first, second}) {
      if (Account* account = accounts_.Find(side)) {
        // The balance can have changed since the player entered the queue, so the fee is capped at
        // it: 60 coins at Harbor end at 0, not at -40.
        account->coins -= std::min(stake->fee, account->coins);
        accounts_.Save(*account);
      }
    }
  }
  const bool playerBegins = std::uniform_int_distribution<int>(0, 1)(random_) == 1;
  match.turn = playerBegins ? first : second;

  if (gameType == p::value::kDiceGame) {
    // The roll-off only shows who begins: the higher pair goes to that side.
    std::uniform_int_distribution<int> die(1, 6);
    std::vector<int> a, b;
    // Rolls until the sums differ, then makes a the higher pair: {2, 3} against {6, 1} is 5 to 7,
    // so they are swapped and whoever begins gets {6, 1}.
    do {
      a = {die(random_), die(random_)};
      b = {die(random_), die(random_)};
    } while (a[0] + a[1] == b[0] + b[1]);
    if (a[0] + a[1] < b[0] + b[1]) std::swap(a, b);
    match.playerDice = playerBegins ? a : b;
    match.opponentDice = playerBegins ? b : a;
  } else {
    std::vector<int> deck(104);
    // Numbers the cards 1 to 104. Both hands come from one shuffled deck, so no number is dealt
    // twice; the other 94 are not kept.
    std::iota(deck.begin(), deck.end(), 1);
    std::shuffle(deck.begin(), deck.end(), random_);
    match.playerCards.assign(deck.begin(), deck.begin() + 5);
    match.opponentCards.assign(deck.begin() + 5, deck.begin() + 10);
  }
  match.turnStarted = Clock::now();

  // The record and both index entries are made before the emplace below, which moves match away.
  json record = MatchRecord(match, p::in::kMatchFound);
  record["remainingTimeMs"] = kTurnTime.count();
  matchOfUser_[first] = match.gameId;
  matchOfUser_[second] = match.gameId;
  matches_.emplace(match.gameId, std::move(match));
  Send(first, record);
  Send(second, record);
}

void MatchHub::OnConnected(const std::string& userId) {
  // Read before the insert, or it would always be false. A user who was still connected gets the
  // match record again, but the opponent is not told of a return.
  const bool wasAway = !connected_.contains(userId);
  connected_.insert(userId);
  Match* match = MatchOf(userId);
  if (!match) return;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - match->turnStarted);
  json record = MatchRecord(*match, p::in::kReconnectData);
  // A turn that has run over its time reports 0 here, while timeTaken still gives the whole
  // elapsed time.
  record["remainingTimeMS"] = std::max<long long>(0, (kTurnTime - elapsed).count());
  record["timeTaken"] = elapsed.count();
  Send(userId, std::move(record));
  if (wasAway) Send(OtherSide(*match, userId), Kind(p::in::kOpponentBack));
}

void MatchHub::OnDisconnected(const std::string& userId) {
  // From here on StatusOf says offline and Send drops messages to this user. The match stays in
  // matches_ for a later OnConnected.
  connected_.erase(userId);
  social_.MarkSeen(userId);
  LeaveQueues(userId);
  rematchAsks_.erase(userId);
  std::erase_if(rooms_, [&](const auto& entry) { return entry.second.owner == userId; });
  // Closes the invites this user sent and tells the invited side. erase returns the next entry, so
  // the loop steps by itself only past entries it keeps.
  for (auto it = invites_.begin(); it != invites_.end();) {
    if (it->second.from != userId) {
      ++it;
      continue;
    }
    json aborted = Kind(p::in::kBattleAborted);
    const Account* account = accounts_.Find(userId);
    aborted["name"] = account ? account->name : "";
    aborted["profile"] = account ? std::to_string(account->profile) : "0";
    aborted["reason"] = "Your friend went offline";
    Send(it->second.to, std::move(aborted));
    it = invites_.erase(it);
  }
  if (Match* match = MatchOf(userId)) Send(OtherSide(*match, userId), Kind(p::in::kOpponentAway));
}

void MatchHub::Relay(const std::string& userId, const json& message, std::string_view kind) {
  Match* match = MatchOf(userId);
  if (!match) return SendError(userId, "Not in a running match");
  const std::string other = OtherSide(*match, userId);
  // The board is kept as the text the client sent, not interpreted, so that a reconnecting player
  // gets the latest one.
  match->gameData = Text(message, p::member::kBoard);

  json relayed = Kind(kind);
  // A played turn passes to the other side and a bonus move leaves it with the mover; both restart
  // the turn clock. A roll changes neither.
  if (kind == p::in::kTurnPlayed) {
    match->turn = other;
    match->turnStarted = Clock::now();
  } else if (kind == p::in::kOpponentBonusMove) {
    match->turn = userId;  // the mover rolls again
    match->turnStarted = Clock::now();
  }
  relayed["turn"] = match->turn;
  relayed["gameType"] = match->gameType;
  relayed["gameData"] = match->gameData;
  Send(other, relayed);
  // A turn reaches both devices: the mover's copy is its echo.
  if (kind == p::in::kTurnPlayed) Send(userId, relayed);
}

void MatchHub::FindMatch(const std::string& userId, const json& message) {
  if (MatchOf(userId)) return SendError(userId, "Already in a running match");
  const std::string lobby = Text(message, p::member::kLobby);
  const std::string gameType = Text(message, p::member::kGameType);
  if (lobby.empty()) return SendError(userId, "A table is required");
  if (gameType != p::value::kCardGame && gameType != p::value::kDiceGame) return SendError(userId, "Unknown game type");
  if (!CanPay(userId, lobby, std::string(p::value::kRandomMatch))) return SendError(userId, "Not enough coins for this table");
  // Keeps a user in at most one queue, and keeps someone who searches twice from being paired with
  // themselves.
  LeaveQueues(userId);
  auto& queue = waiting_[{lobby, gameType}];
  if (pairing_ && !queue.empty()) {
    // The front has waited longest. It is copied because the erase would leave a reference
    // pointing at another user or at nothing.
    const std::string first = queue.front();
    queue.erase(queue.begin());
    return StartMatch(first, userId, lobby, gameType, std::string(p::value::kRandomMatch));
  }
  // While pairing is off users gather here, until SetPairing matches them.
  queue.push_back(userId);
  Send(userId, Kind(p::in::kSearchStarted));
}

void MatchHub::GameOver(const std::string& userId, const json& message) {
  Match* match = MatchOf(userId);
  if (!match) return SendError(userId, "Not in a running match");
  const std::string winner = Text(message, p::member::kWinner);
  // The result is the server's to keep: only a side of the match, naming a side.
  if (winner != match->player && winner != match->opponent) {
    return SendError(userId, "The winner must be a player of this match");
  }
  json complete = Kind(p::in::kGameComplete);
  complete["winnerId"] = winner;
  // A copy, because the erase destroys what match points to while the sides, table and type are
  // still needed below.
  const Match finished = *match;
  matches_.erase(finished.gameId);
  matchOfUser_.erase(finished.player);
  matchOfUser_.erase(finished.opponent);
  // Each side remembers the other, since Rematch and FriendRequest still need the pairing after
  // the match is gone.
  lastPairing_[finished.player] = {finished.opponent, finished.lobby, finished.gameType, finished.matchType};
  lastPairing_[finished.opponent] = {finished.player, finished.lobby, finished.gameType, finished.matchType};
  if (const auto stake = StakeOf(finished.lobby, finished.matchType)) {
    if (Account* account = accounts_.Find(winner)) {
      // A winner who came to Harbor with 1000 coins had 900 during the match and ends with 1080.
      account->coins += stake->prize;
      accounts_.Save(*account);
    }
  }
  Send(finished.player, complete);
  Send(finished.opponent, complete);
}

// A table without a stake needs neither coins nor an account. At a staked one the exact fee is
// enough: 100 coins enter Harbor, 99 do not.
bool MatchHub::CanPay(const std::string& userId, const std::string& lobby, const std::string& matchType) const {
  const auto stake = StakeOf(lobby, matchType);
  if (!stake) return true;
  const Account* account = accounts_.Find(userId);
  return account && account->coins >= stake->fee;
}

void MatchHub::Rematch(const std::string& userId) {
  const auto pairing = lastPairing_.find(userId);
  if (pairing == lastPairing_.end() || !connected_.contains(pairing->second.other) ||
      MatchOf(pairing->second.other)) {
    return Send(userId, Kind(p::in::kRequestDeclined));
  }
  // Keyed by the asker, so asking again replaces the earlier ask instead of adding one.
  rematchAsks_[userId] = pairing->second.other;
  Send(pairing->second.other, Kind(p::in::kRematchOffer));
}

void MatchHub::RematchAnswer(const std::string& userId, const json& message) {
  // The map is keyed by the asker, so the one who answers is searched for among the values.
  // Without an ask for them nothing is sent.
  const auto ask = std::find_if(rematchAsks_.begin(), rematchAsks_.end(),
                                [&](const auto& entry) { return entry.second == userId; });
  if (ask == rematchAsks_.end()) return;
  const std::string asker = ask->first;
  // Any answer uses the ask up, so a repeated one finds nothing.
  rematchAsks_.erase(ask);
  // The entry exists: Rematch stores an ask only for a user with a pairing, and only Reset removes
  // pairings.
  const Pairing pairing = lastPairing_[asker];
  // Connection, matches and coins are tested again because they can change between ask and answer.
  // A failed test reaches the asker as a plain decline.
  if (Text(message, p::member::kAnswer) == p::value::kAccept && connected_.contains(asker) && !MatchOf(asker) &&
      !MatchOf(userId) && CanPay(asker, pairing.lobby, pairing.matchType) &&
      CanPay(userId, pairing.lobby, pairing.matchType)) {
    return StartMatch(asker, userId, pairing.lobby, pairing.gameType, pairing.matchType);
  }
  Send(asker, Kind(p::in::kRequestDeclined));
}

void MatchHub::FriendRequest(const std::string& userId) {
  std::string target;
  // The opponent of a running match comes before the one of the last finished match.
  if (const Match* match = MatchOf(userId)) {
    target = OtherSide(*match, userId);
  } else if (const auto pairing = lastPairing_.find(userId); pairing != lastPairing_.end()) {
    target = pairing->second.other;
  }
  if (target.empty()) return SendError(userId, "No opponent to befriend");
  if (!social_.AddRequest(userId, target)) return SendError(userId, "A friend request is not possible here");
  json request = Kind(p::in::kFriendRequestReceived);
  const Account* account = accounts_.Find(userId);
  request["name"] = account ? account->name : "";
  Send(target, std::move(request));
  Send(userId, Kind(p::in::kFriendRequestSent));
}

void MatchHub::BattleInvite(const std::string& userId, const json& message) {
  const std::string friendId = Text(message, p::member::kFriend);
  const std::string gameType = Text(message, p::member::kGameType);
  if (MatchOf(userId)) return SendError(userId, "Already in a running match");
  if (gameType != p::value::kCardGame && gameType != p::value::kDiceGame) return SendError(userId, "Unknown game type");
  const auto unavailable = [&](const char* reason) {
    json report = Kind(p::in::kFriendUnavailable);
    report["MESSAGE"] = reason;
    Send(userId, std::move(report));
  };
  // Tested before availability, so someone who is not a friend gets the same answer whether the
  // other is online or not.
  if (!social_.AreFriends(userId, friendId)) return unavailable("Only a friend can be invited");
  if (!connected_.contains(friendId) || MatchOf(friendId)) return unavailable("Your friend is not available");
  const std::string gameId = RandomHex(8);
  // One open invite per inviter: a new one replaces what was left open.
  BattleCancel(userId);
  // Stored only after BattleCancel, which removes all invites from this user and would take the
  // new one with them.
  invites_[gameId] = {userId, friendId, Text(message, p::member::kLobby), gameType};
  json invitation = Kind(p::in::kBattleInvitation);
  const Account* account = accounts_.Find(userId);
  invitation["gameId"] = gameId;
  invitation["name"] = account ? account->name : "";
  invitation["profile"] = account ? account->profile : 0;
  invitation["level"] = account ? account->level : 0;
  invitation["experience"] = account ? static_cast<int>(account->experience) : 0;
  invitation["lobbyId"] = invites_[gameId].lobby;
  invitation["gameType"] = invites_[gameId].gameType;
  Send(friendId, std::move(invitation));
  json waiting = Kind(p::in::kBattleInviteWaiting);
  waiting["gameId"] = gameId;
  Send(userId, std::move(waiting));
}

void MatchHub::BattleAnswer(const std::string& userId, const json& message) {
  const auto it = invites_.find(Text(message, p::member::kGameId));
  // An id that belongs to somebody else's invite is answered like an unknown one.
  if (it == invites_.end() || it->second.to != userId) {
    json aborted = Kind(p::in::kBattleAborted);
    aborted["name"] = "";
    aborted["profile"] = "";
    aborted["reason"] = "The invitation is no longer open";
    return Send(userId, std::move(aborted));
  }
  // Copied before the erase ends the entry. Any answer uses the invite up, a decline included.
  const Invite invite = it->second;
  invites_.erase(it);
  if (Text(message, p::member::kAnswer) != p::value::kAccept) return Send(invite.from, Kind(p::in::kRequestDeclined));
  if (MatchOf(invite.from) || MatchOf(userId)) return SendError(userId, "A player is already in a match");
  // A friend match has no stake whatever table the invite names, so no balance is checked.
  StartMatch(invite.from, userId, invite.lobby, invite.gameType, std::string(p::value::kFriendMatch));
}

void MatchHub::BattleCancel(const std::string& userId) {
  for (auto it = invites_.begin(); it != invites_.end();) {
    if (it->second.from == userId) {
      Send(it->second.to, Kind(p::in::kBattleWithdrawn));
      it = invites_.erase(it);
    } else {
      ++it;
    }
  }
}

void MatchHub::CreateRoom(const std::string& userId, const json& message) {
  const std::string gameType = Text(message, p::member::kGameType);
  if (MatchOf(userId)) return SendError(userId, "Already in a running match");
  if (gameType != p::value::kCardGame && gameType != p::value::kDiceGame) {
    json error = Kind(p::in::kRoomError);
    error["MESSAGE"] = "Unknown game type";
    return Send(userId, std::move(error));
  }
  // A user owns at most one room; a new one closes the older.
  std::erase_if(rooms_, [&](const auto& entry) { return entry.second.owner == userId; });
  std::string code;
  do {
    // Six digits without a leading zero; a code already in use is drawn again.
    code = std::to_string(std::uniform_int_distribution<int>(100000, 999999)(random_));
  } while (rooms_.contains(code));
  rooms_[code] = {code, userId, gameType};
  json created = Kind(p::in::kRoomCreated);
  created["roomCode"] = code;
  created["expiryTime"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch() + std::chrono::minutes(15))
                              .count();
  Send(userId, std::move(created));
}

void MatchHub::JoinRoom(const std::string& userId, const json& message) {
  const auto it = rooms_.find(Text(message, p::member::kRoomCode));
  // The end() test has to come first because the others read the entry. All four cases give the
  // same answer.
  if (it == rooms_.end() || it->second.owner == userId || MatchOf(it->second.owner) || MatchOf(userId)) {
    json error = Kind(p::in::kRoomError);
    error["MESSAGE"] = "No open room with this code";
    return Send(userId, std::move(error));
  }
  const Room room = it->second;
  rooms_.erase(it);
  StartMatch(room.owner, userId, "private", room.gameType, std::string(p::value::kFriendMatch));
}

void MatchHub::LeaveRoom(const std::string& userId, const json& message) {
  const auto it = rooms_.find(Text(message, p::member::kRoomCode));
  // Only the owner can close a room; an unknown code or another user's room is passed over
  // silently.
  if (it != rooms_.end() && it->second.owner == userId) rooms_.erase(it);
}

void MatchHub::ProfileUpdated(const std::string& userId, const json& message) {
  if (Account* account = accounts_.Find(userId)) {
    if (auto error = accounts_.ApplyProfile(*account, message)) return SendError(userId, *error);
  }
  Send(userId, Kind(p::in::kProfileSaved));
}

// A message without a usable kind reads as empty text and falls through to the error at the end,
// as an unknown kind does.
void MatchHub::OnMessage(const std::string& userId, const json& message) {
  const std::string kind = Text(message, p::kKindMember);
  namespace o = p::out;
  if (kind == o::kPong) return;
  if (kind == o::kFindMatch) return FindMatch(userId, message);
  if (kind == o::kCancelMatchmaking) {
    LeaveQueues(userId);
    return Send(userId, Kind(p::in::kSearchCancelled));
  }
  if (kind == o::kTurn) return Relay(userId, message, p::in::kTurnPlayed);
  if (kind == o::kDiceRolled) return Relay(userId, message, p::in::kOpponentRolled);
  if (kind == o::kBonusMove) return Relay(userId, message, p::in::kOpponentBonusMove);
  if (kind == o::kEmote) {
    Match* match = MatchOf(userId);
    if (!match) return SendError(userId, "Not in a running match");
    json emote = Kind(p::in::kOpponentEmote);
    emote["message"] = Text(message, p::member::kText);
    return Send(OtherSide(*match, userId), std::move(emote));
  }
  if (kind == o::kGameOver) return GameOver(userId, message);
  if (kind == o::kRematchRequest) return Rematch(userId);
  if (kind == o::kRematchResponse) return RematchAnswer(userId, message);
  if (kind == o::kFriendRequest) return FriendRequest(userId);
  if (kind == o::kFriendListRequest) {
    return Send(userId, social_.FriendList(userId, [this](const std::string& id) { return StatusOf(id); }));
  }
  if (kind == o::kBattleInvite) return BattleInvite(userId, message);
  if (kind == o::kBattleAnswer) return BattleAnswer(userId, message);
  if (kind == o::kBattleCancel) return BattleCancel(userId);
  if (kind == o::kCreateRoom) return CreateRoom(userId, message);
  if (kind == o::kJoinRoom) return JoinRoom(userId, message);
  if (kind == o::kLeaveRoom) return LeaveRoom(userId, message);
  if (kind == o::kProfileUpdated) return ProfileUpdated(userId, message);
  SendError(userId, "Unknown message kind");
}

// Switching on also matches those who gathered meanwhile, oldest first: three users at one table
// give one match and one who keeps waiting.
void MatchHub::SetPairing(bool on) {
  pairing_ = on;
  if (!on) return;
  for (auto& [key, users] : waiting_) {
    // StartMatch shortens this list through LeaveQueues, which is what ends the loop. No map entry
    // is added or removed, so the outer loop stays valid.
    while (users.size() >= 2) {
      // Copies, since LeaveQueues erases from the very list that references would point into.
      const std::string first = users[0];
      const std::string second = users[1];
      StartMatch(first, second, key.first, key.second, std::string(p::value::kRandomMatch));
    }
  }
}

json MatchHub::State() const {
  json state = {{"connected", connected_}, {"waiting", json::array()}, {"matches", json::array()}, {"pairing", pairing_}};
  for (const auto& [key, users] : waiting_) {
    for (const auto& user : users) {
      state["waiting"].push_back({{"userId", user}, {"lobby", key.first}, {"gameType", key.second}});
    }
  }
  for (const auto& [id, match] : matches_) {
    state["matches"].push_back(
        {{"gameId", id}, {"player", match.player}, {"opponent", match.opponent}, {"turn", match.turn}});
  }
  return state;
}

// Forgets all live state without sending anything; accounts are left alone here.
void MatchHub::Reset() {
  connected_.clear();
  waiting_.clear();
  matches_.clear();
  matchOfUser_.clear();
  lastPairing_.clear();
  rematchAsks_.clear();
  invites_.clear();
  rooms_.clear();
  pairing_ = true;
}

}  // namespace testserver
