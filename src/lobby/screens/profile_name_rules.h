#pragma once
// The rules a player's name passes before the profile editor sends it: runs
// of spaces inside it collapse, its length in UTF-16 units (what a phone's
// text field counts) is 6 to 15, and it holds no forbidden character.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lobby {

inline constexpr std::size_t kMinNameUnits = 6;
inline constexpr std::size_t kMaxNameUnits = 15;
// What a run of spaces collapses to.
inline constexpr std::string_view kSpaceUnit = " ";
// Characters of markup, quoting, paths and formats: a name is shown to other
// players and goes into mail links and server records.
inline constexpr std::string_view kForbiddenNameCharacters = "<>\"'`\\/&;|{}[]$%^*=+~#";

inline constexpr std::string_view kNameLengthToast = "Your name must be 6 to 15 characters long.";
inline constexpr std::string_view kNameForbiddenToast = "Your name holds a character that is not allowed.";
inline constexpr std::string_view kNameBlankToast = "Your name needs at least one letter or digit.";

// Every distinct length (2 or more) of a run of spaces that another
// character follows, longest first. A run at the very end is not listed.
std::vector<int> FindSpaceRuns(std::string_view text);
// Replaces, for each listed length in that order, every run of that many
// space units by one.
std::string CollapseSpaceRuns(std::string_view text);
// UTF-16 code units of a UTF-8 text: characters beyond the basic plane
// count two. Bytes that are not valid UTF-8 count one each.
std::size_t Utf16Units(std::string_view text);
// A forbidden character, or a control character.
bool HasForbiddenChar(std::string_view text);

enum class NameVerdict { Accepted, Length, Forbidden, Blank };
// The verdict on a name as typed, and the name to keep when accepted.
NameVerdict CheckProfileName(std::string_view typed, std::string& name);
// The toast of a refusal; empty for an accepted name.
std::string_view NameRefusalToast(NameVerdict verdict);

}  // namespace lobby
