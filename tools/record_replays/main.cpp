// Records the matches the replay button plays: practice matches of the
// self-play driver on the shipped scene, seed after seed, until one of each
// mode shows what a replay should (cards: both kinds of jack and two
// sequences; dice: a bonus roll, a removal, a 10 and an 11). Writes them to
// assets/replays/ and into the scene's replay texts.
//
//   chiprow_record_replays ASSET_DIR [FIRST_SEED]
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "cardmode/card_game_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "core/records/match_records.h"
#include "dicemode/dice_game_manager.h"
#include "support/self_play.h"

namespace {

constexpr int kSeedsToTry = 400;
constexpr const char* kRecordedPlayerId = "recorded-player";
constexpr const char* kRecordedPlayerName = "Mia";

bool Ended(core::GameStatus s) { return s == core::GameStatus::WIN || s == core::GameStatus::OVER; }

bool ShowsEnough(const core::GameHistoryDataCard& record) {
  bool removal = false, jackPlacement = false;
  for (const auto& turn : record.turns) {
    core::CardMove move;
    if (!core::ParseCardMove(turn.bci, move)) return false;
    removal |= move.removal;
    jackPlacement |= move.joker && !move.removal;
  }
  return removal && jackPlacement && record.sequences.size() >= 2;
}

bool ShowsEnough(const core::GameHistoryDataDice& record) {
  bool bonus = false, removal = false, ten = false, eleven = false;
  int lastThrower = -1;
  int lastSum = 0;
  for (const auto& event : record.turns) {
    if (event.IsMove()) {
      core::HistoryDataDiceMove move;
      core::DiceMove cell;
      if (!event.ReadMove(move) || !core::ParseDiceMove(move.bci, cell)) return false;
      removal |= cell.removal;
      continue;
    }
    core::HistoryDataDiceThrow diceThrow;
    if (!event.ReadThrow(diceThrow) || diceThrow.r.size() != 2) return false;
    const int sum = diceThrow.r[0] + diceThrow.r[1];
    // A roll again by the same side after a 2 or 12.
    bonus |= event.id == lastThrower && (lastSum == 2 || lastSum == 12);
    ten |= sum == 10;
    eleven |= sum == 11;
    lastThrower = event.id;
    lastSum = sum;
  }
  return bonus && removal && ten && eleven;
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// Sets GameManager's two replay texts in the card match scene file.
bool PatchScene(const std::string& path, const std::string& cards, const std::string& dice) {
  std::ifstream in(path);
  std::stringstream buffer;
  buffer << in.rdbuf();
  nlohmann::ordered_json scene = nlohmann::ordered_json::parse(buffer.str(), nullptr, false);
  if (scene.is_discarded()) return false;
  bool patched = false;
  const auto walk = [&](auto&& self, nlohmann::ordered_json& object) -> void {
    if (object.contains("components"))
      for (auto& component : object["components"]) {
        if (component.value("type", "") != "GameManager") continue;
        component["replayMatchStringRef"] = cards;
        component["replayDiceMatchStringRef"] = dice;
        patched = true;
      }
    if (object.contains("children"))
      for (auto& child : object["children"]) self(self, child);
  };
  for (auto& object : scene["objects"]) walk(walk, object);
  return patched && WriteText(path, scene.dump(1) + "\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: chiprow_record_replays ASSET_DIR [FIRST_SEED]\n";
    return 2;
  }
  const std::string assets = argv[1];
  const unsigned long long first = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  std::string cardText, diceText;
  for (unsigned long long seed = first; seed < first + kSeedsToTry && (cardText.empty() || diceText.empty()); ++seed) {
    selfplay::SelfPlay play(seed);
    std::string error;
    if (!play.Start(&error)) {
      std::cerr << "the scene did not load: " << error << "\n";
      return 1;
    }
    // The local side plays as a named account, as it would on a phone.
    if (auto* data = core::PlayerDataManager::Instance) {
      data->userDetailData.id = kRecordedPlayerId;
      data->userDetailData.name = kRecordedPlayerName;
      data->userDetailData.level = 4;
      data->userDetailData.profile = 2;
    }
    if (cardText.empty() && Ended(play.PlayCardMatch().status)) {
      const auto* cards = cardmode::CardGameManager::instance;
      if (cards && cards->currentGameHistoryData && ShowsEnough(*cards->currentGameHistoryData)) {
        cardText = core::RecordToText(*cards->currentGameHistoryData);
        std::cout << "card match of seed " << seed << ": " << cards->currentGameHistoryData->turns.size() << " moves\n";
      }
    }
    if (!diceText.empty()) continue;
    const selfplay::MatchResult dice = play.PlayDiceMatch();
    const auto* controller = dicemode::DiceGameManager::instance;
    const auto* match = core::GameManager::instance;
    if (!Ended(dice.status) || !controller || !match || !ShowsEnough(controller->currentGameHistoryData)) continue;
    // The dice recorder leaves the sequences out; the winning one is added
    // at the event that made it, so the replay marks it.
    core::GameHistoryDataDice record = controller->currentGameHistoryData;
    const auto& won = match->mySequences.empty() ? match->opponentSequences : match->mySequences;
    if (won.empty()) continue;
    core::SequenceIndexes sequence = won.back();
    sequence.turnIndex = static_cast<int>(record.turns.size()) - 1;
    record.sequences = {sequence};
    diceText = core::RecordToText(record);
    std::cout << "dice match of seed " << seed << ": " << record.turns.size() << " events\n";
  }
  if (cardText.empty() || diceText.empty()) {
    std::cerr << "no match of the seeds tried shows everything a replay should\n";
    return 1;
  }
  const auto pretty = [](const std::string& text) { return nlohmann::ordered_json::parse(text).dump(1) + "\n"; };
  if (!WriteText(assets + "/replays/card_match.json", pretty(cardText)) ||
      !WriteText(assets + "/replays/dice_match.json", pretty(diceText)) ||
      !PatchScene(assets + "/scene/30_card_match.json", cardText, diceText)) {
    std::cerr << "could not write the records under " << assets << "\n";
    return 1;
  }
  return 0;
}
