/*
 * Cleans and judges a typed player name. CheckProfileName collapses space runs first, then tests
 * length, characters and blankness on the result, and its verdict selects the toast. The functions
 * keep no state between calls.
 */
#include "lobby/screens/profile_name_rules.h"

#include <algorithm>

namespace lobby {

std::vector<int> FindSpaceRuns(std::string_view text) {
  std::vector<int> lengths;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != ' ') {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && text[i] == ' ') ++i;
    const int run = static_cast<int>(i - start);
    if (run >= 2 && i < text.size() && std::find(lengths.begin(), lengths.end(), run) == lengths.end())
      lengths.push_back(run);
  }
  // Longest first matters to CollapseSpaceRuns. For "a   b  c" the lengths 3, 2 give "a b c"; with
  // 2 first, the run of three would shrink to two and stay.
  std::sort(lengths.begin(), lengths.end(), std::greater<>());
  return lengths;
}

std::string CollapseSpaceRuns(std::string_view text) {
  std::string name(text);
  for (int length : FindSpaceRuns(text)) {
    std::string run;
    for (int i = 0; i < length; ++i) run += kSpaceUnit;
    std::string collapsed;
    std::size_t from = 0;
    for (std::size_t at = name.find(run); at != std::string::npos; at = name.find(run, from)) {
      collapsed.append(name, from, at - from);
      collapsed += kSpaceUnit;
      from = at + run.size();
    }
    collapsed.append(name, from, std::string::npos);
    name = std::move(collapsed);
  }
  return name;
}

std::size_t Utf16Units(std::string_view text) {
  std::size_t units = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte tells the length of the sequence; 0 marks a byte that cannot start one.
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k)
      valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (!valid) {
      ++units;
      ++i;
      continue;
    }
    // A four-byte character is a surrogate pair in UTF-16. One of them plus "abcd" is 8 bytes but
    // 6 units, just long enough.
    units += length == 4 ? 2 : 1;
    i += length;
  }
  return units;
}

bool HasForbiddenChar(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, bytes of non-ASCII letters are negative and would pass for control
    // characters without this cast.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f || kForbiddenNameCharacters.find(c) != std::string_view::npos;
  });
}

NameVerdict CheckProfileName(std::string_view typed, std::string& name) {
  // Written even when the name is refused. "ab    c" has 7 characters typed but 4 here, so the
  // verdict is Length.
  name = CollapseSpaceRuns(typed);
  const std::size_t units = Utf16Units(name);
  if (units < kMinNameUnits || units > kMaxNameUnits) return NameVerdict::Length;
  if (HasForbiddenChar(name)) return NameVerdict::Forbidden;
  // Spaces alone would show as no name at all to the other players.
  if (name.find_first_not_of(' ') == std::string::npos) return NameVerdict::Blank;
  return NameVerdict::Accepted;
}

std::string_view NameRefusalToast(NameVerdict verdict) {
  switch (verdict) {
    case NameVerdict::Length:
      return kNameLengthToast;
    case NameVerdict::Forbidden:
      return kNameForbiddenToast;
    case NameVerdict::Blank:
      return kNameBlankToast;
    case NameVerdict::Accepted:
      break;
  }
  return {};
}

}  // namespace lobby
