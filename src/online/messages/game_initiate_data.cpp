#include "online/messages/game_initiate_data.h"

namespace online {

void PlayerData::FromJson(const util::Json& j) {
  util::Read(j, "userId", userId);
  util::Read(j, "name", name);
  util::Read(j, "profile", profile);
  util::Read(j, "status", status);
  util::Read(j, "reconnectAttempt", reconnectAttempt);
  util::Read(j, "cards", cards);
  util::Read(j, "diceValues", diceValues);
  util::Read(j, "level", level);
  util::Read(j, "experience", experience);
}

void PlayerData::ToJson(util::Json& j) const {
  util::Write(j, "userId", userId);
  util::Write(j, "name", name);
  util::Write(j, "profile", profile);
  util::Write(j, "status", status);
  util::Write(j, "reconnectAttempt", reconnectAttempt);
  util::Write(j, "cards", cards);
  util::Write(j, "diceValues", diceValues);
  util::Write(j, "level", level);
  util::Write(j, "experience", experience);
}

void GameInitiateData::FromJson(const util::Json& j) {
  util::Read(j, "request", request);
  util::Read(j, "matchType", matchType);
  util::Read(j, "player", player);
  util::Read(j, "opponent", opponent);
  util::Read(j, "turn", turn);
  util::Read(j, "lobby", lobby);
  util::Read(j, "gameType", gameType);
  util::Read(j, "randomDice", randomDice);
  util::Read(j, "gameData", gameData);
  util::Read(j, "gameId", gameId);
  util::Read(j, "remainingTimeMs", remainingTimeMs);
}

void GameInitiateData::ToJson(util::Json& j) const {
  util::Write(j, "request", request);
  util::Write(j, "matchType", matchType);
  util::Write(j, "player", player);
  util::Write(j, "opponent", opponent);
  util::Write(j, "turn", turn);
  util::Write(j, "lobby", lobby);
  util::Write(j, "gameType", gameType);
  util::Write(j, "randomDice", randomDice);
  util::Write(j, "gameData", gameData);
  util::Write(j, "gameId", gameId);
  util::Write(j, "remainingTimeMs", remainingTimeMs);
}

}  // namespace online
