#pragma once
// Matchmaking and running matches. The hub relays: it pairs players, deals
// the starting hands and dice, names whose turn it is after a relayed move,
// and forwards what one player sends to the other. It never judges a move and
// ends a match only on a game-over from one of its two players.
#include <chrono>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "accounts.h"
#include "social.h"

namespace testserver {

class MatchHub {
 public:
  using Clock = std::chrono::steady_clock;
  using SendFn = std::function<void(const std::string& userId, const nlohmann::json& message)>;

  // Main clock plus extra clock of one turn, as the clients count it.
  static constexpr std::chrono::milliseconds kTurnTime{75000};

  MatchHub(AccountStore& accounts, Social& social, SendFn send);

  void OnConnected(const std::string& userId);
  void OnDisconnected(const std::string& userId);
  void OnMessage(const std::string& userId, const nlohmann::json& message);

  // Control: with pairing off, players who ask for a match wait and are
  // never paired (the clients' fallback to the computer is what remains);
  // turning it on again pairs whoever waits.
  void SetPairing(bool on);

  nlohmann::json State() const;
  void Reset();

 private:
  struct Match {
    std::string gameId;
    std::string player;    // owner code 1
    std::string opponent;  // owner code 2
    std::string lobby;
    std::string gameType;
    std::string matchType;
    std::string turn;
    std::string gameData;  // the last board record relayed, empty before the first
    std::vector<int> playerCards, opponentCards;
    std::vector<int> playerDice, opponentDice;
    Clock::time_point turnStarted;
  };
  struct Pairing {  // what a rematch would repeat
    std::string other;
    std::string lobby;
    std::string gameType;
    std::string matchType;
  };
  struct Invite {
    std::string from;
    std::string to;
    std::string lobby;
    std::string gameType;
  };
  struct Room {
    std::string code;
    std::string owner;
    std::string gameType;
  };

  void Send(const std::string& userId, nlohmann::json message);
  void SendError(const std::string& userId, const std::string& error);
  void StartMatch(const std::string& first, const std::string& second, const std::string& lobby,
                  const std::string& gameType, const std::string& matchType);
  nlohmann::json PlayerData(const std::string& userId, const std::vector<int>& cards,
                            const std::vector<int>& dice) const;
  nlohmann::json MatchRecord(const Match& match, std::string_view kind) const;
  Match* MatchOf(const std::string& userId);
  std::string OtherSide(const Match& match, const std::string& userId) const;
  void LeaveQueues(const std::string& userId);
  void Relay(const std::string& userId, const nlohmann::json& message, std::string_view kind);

  void FindMatch(const std::string& userId, const nlohmann::json& message);
  void GameOver(const std::string& userId, const nlohmann::json& message);
  // Whether the player holds the fee of a stake table (always, elsewhere).
  bool CanPay(const std::string& userId, const std::string& lobby, const std::string& matchType) const;
  void Rematch(const std::string& userId);
  void RematchAnswer(const std::string& userId, const nlohmann::json& message);
  void FriendRequest(const std::string& userId);
  void BattleInvite(const std::string& userId, const nlohmann::json& message);
  void BattleAnswer(const std::string& userId, const nlohmann::json& message);
  void BattleCancel(const std::string& userId);
  void CreateRoom(const std::string& userId, const nlohmann::json& message);
  void JoinRoom(const std::string& userId, const nlohmann::json& message);
  void LeaveRoom(const std::string& userId, const nlohmann::json& message);
  void ProfileUpdated(const std::string& userId, const nlohmann::json& message);

  // A friend's presence: online, away, or in a running match.
  std::string StatusOf(const std::string& userId);

  AccountStore& accounts_;
  Social& social_;
  SendFn send_;
  std::mt19937 random_;
  std::set<std::string> connected_;
  // (lobby, game type) -> users waiting, oldest first.
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> waiting_;
  std::map<std::string, Match> matches_;          // by game id
  std::map<std::string, std::string> matchOfUser_;  // user id -> game id
  std::map<std::string, Pairing> lastPairing_;     // user id -> the last finished match
  std::map<std::string, std::string> rematchAsks_;  // asking user -> asked user
  std::map<std::string, Invite> invites_;          // by game id
  std::map<std::string, Room> rooms_;              // by code
  bool pairing_ = true;
};

}  // namespace testserver
