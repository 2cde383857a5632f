/*
 * Converts match records and single moves to text and back. A dice turn nests its throw or move as
 * JSON text in `data`, and the kind is told by searching that text, so both readers check it
 * before they parse. Move texts lose their marker first, then pass through one strict integer
 * parser; a move's `out` is assigned only on success.
 */
#include "core/records/match_records.h"

#include <charconv>

namespace core {

namespace {

// Reads an optionally signed decimal integer that fills the whole text.
bool ParseCell(std::string_view text, int& cell, bool& negative) {
  // The sign is split off because an int cannot hold it for cell 0: "-0" gives cell 0 with
  // negative set.
  negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  // from_chars accepts a minus itself, so without this test "--5" would pass with cell -5.
  if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  cell = value;
  return true;
}

// Cuts out every occurrence; callers learn from the changed length whether there was one.
std::string WithoutMarker(std::string_view text, std::string_view marker) {
  std::string out(text);
  for (size_t at = out.find(marker); at != std::string::npos; at = out.find(marker, at)) {
    out.erase(at, marker.size());
  }
  return out;
}

}  // namespace

void HistoryPlayer::FromJson(const util::Json& j) {
  util::Read(j, "id", id);
  util::Read(j, "name", name);
  util::Read(j, "level", level);
  util::Read(j, "profile", profile);
  util::Read(j, "index", index);
}

void HistoryPlayer::ToJson(util::Json& j) const {
  util::Write(j, "id", id);
  util::Write(j, "name", name);
  util::Write(j, "level", level);
  util::Write(j, "profile", profile);
  util::Write(j, "index", 0);
}

TurnHistoryDataDice TurnHistoryDataDice::OfThrow(int id, const HistoryDataDiceThrow& diceThrow) {
  return {id, RecordToText(diceThrow)};
}

TurnHistoryDataDice TurnHistoryDataDice::OfMove(int id, const HistoryDataDiceMove& move) {
  return {id, RecordToText(move)};
}

bool TurnHistoryDataDice::IsMove() const {
  // A throw writes just the members r and t, both numeric, so the quoted name cannot turn up in
  // its text.
  return data.find(kDiceMoveDetectText) != std::string::npos;
}

bool TurnHistoryDataDice::ReadThrow(HistoryDataDiceThrow& out) const {
  if (IsMove()) {
    util::LogWarning("dice turn holds a move where a throw was expected");
    return false;
  }
  return RecordFromText(data, out, "dice throw");
}

bool TurnHistoryDataDice::ReadMove(HistoryDataDiceMove& out) const {
  if (!IsMove()) {
    util::LogWarning("dice turn holds a throw where a move was expected");
    return false;
  }
  return RecordFromText(data, out, "dice move");
}

std::string CardMoveText(const CardMove& move) {
  // The cell must not be negative: -7 with removal set would give "--7", which ParseCardMove
  // refuses.
  std::string text = move.removal ? "-" : "";
  text += std::to_string(move.cell);
  if (move.joker) text += kJokerMarker;
  return text;
}

bool ParseCardMove(std::string_view bci, CardMove& out) {
  const std::string bare = WithoutMarker(bci, kJokerMarker);
  CardMove move;
  if (!ParseCell(bare, move.cell, move.removal)) return false;
  // "-7J" leaves "-7": cell 7, a removal, and 2 characters against 3 mean a joker.
  move.joker = bare.size() != bci.size();
  out = move;
  return true;
}

std::string DiceMoveText(const DiceMove& move) {
  std::string text = std::to_string(move.cell);
  if (move.removal) text += kDiceRemovalMarker;
  return text;
}

bool ParseDiceMove(std::string_view bci, DiceMove& out) {
  const std::string bare = WithoutMarker(bci, kDiceRemovalMarker);
  DiceMove move;
  bool negative = false;
  // A sign is refused here because the marker alone tells a removal: "0R" passes as a removal on
  // cell 0, "-7" fails.
  if (!ParseCell(bare, move.cell, negative) || negative) return false;
  move.removal = bare.size() != bci.size();
  out = move;
  return true;
}

}  // namespace core
