// The name rule of the profile editor: runs of spaces, the length in UTF-16
// units, forbidden characters and blank names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/screens/profile_name_rules.h"

namespace {

using lobby::NameVerdict;

// Joins whole byte strings, so a multi-byte character repeats intact; a count of zero or less
// gives an empty string.
std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

const std::string kSmile = "\xF0\x9F\x99\x82";  // one character, a surrogate pair in UTF-16
const std::string kEAcute = "\xC3\xA9";          // one character, one unit

TEST(ProfileNames, EachTypedNameGetsItsVerdictAndTheNameKept) {
  struct Case {
    const char* what;
    std::string typed;
    NameVerdict verdict;
    std::string kept;  // the name stored when accepted
  };
  // The accepted range is 6 to 15 units, both ends included, measured after inner runs shrink to
  // one space. So "abc      de" counts 3 + 1 + 2 = 6 and passes, while "ab    cd" is typed with
  // eight units but counts 5 and fails. The forbidden rows are 9 to 11 units long, so their length
  // cannot be what refuses them, and seven spaces fit the range yet come back as Blank.
  const std::vector<Case> cases = {
      {"five units", "Annie", NameVerdict::Length, ""},
      {"six units", "Annies", NameVerdict::Accepted, "Annies"},
      {"fifteen units", "abcdefghijklmno", NameVerdict::Accepted, "abcdefghijklmno"},
      {"sixteen units", "abcdefghijklmnop", NameVerdict::Length, ""},
      {"empty", "", NameVerdict::Length, ""},
      {"double space collapses", "Ann  Lee", NameVerdict::Accepted, "Ann Lee"},
      {"counted after the collapse", "abc      de", NameVerdict::Accepted, "abc de"},
      {"seventeen typed, fifteen after the collapse", "abcdefg   hijklmn", NameVerdict::Accepted, "abcdefg hijklmn"},
      {"a collapse can make it too short", "ab    cd", NameVerdict::Length, ""},
      {"trailing spaces stay and count", "Ann   ", NameVerdict::Accepted, "Ann   "},
      {"trailing spaces do not save a short name", "Ann  ", NameVerdict::Length, ""},
      {"one space inside stays", "Ann Lee", NameVerdict::Accepted, "Ann Lee"},
      {"three surrogate pairs are six units", Repeat(kSmile, 3), NameVerdict::Accepted, Repeat(kSmile, 3)},
      {"seven surrogate pairs", Repeat(kSmile, 7), NameVerdict::Accepted, Repeat(kSmile, 7)},
      {"eight surrogate pairs are sixteen units", Repeat(kSmile, 8), NameVerdict::Length, ""},
      {"a pair and four letters are six units", kSmile + "abcd", NameVerdict::Accepted, kSmile + "abcd"},
      {"two-byte letters count one each", Repeat(kEAcute, 15), NameVerdict::Accepted, Repeat(kEAcute, 15)},
      {"sixteen two-byte letters", Repeat(kEAcute, 16), NameVerdict::Length, ""},
      {"markup", "Ann<b>Lee", NameVerdict::Forbidden, ""},
      {"quote", "O'Neill Ann", NameVerdict::Forbidden, ""},
      {"slash", "Ann/Lee12", NameVerdict::Forbidden, ""},
      {"control character", "Ann\tLee12", NameVerdict::Forbidden, ""},
      {"spaces only", "       ", NameVerdict::Blank, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string kept;
    EXPECT_EQ(lobby::CheckProfileName(c.typed, kept), c.verdict);
    // The out-parameter is compared on acceptance alone; a refusal is checked for a message the
    // player can be shown instead.
    if (c.verdict == NameVerdict::Accepted) {
      EXPECT_EQ(kept, c.kept);
    } else {
      EXPECT_FALSE(lobby::NameRefusalToast(c.verdict).empty());
    }
  }
}

TEST(ProfileNames, SpaceRunsAreListedLongestFirstWithoutTheTrailingRun) {
  // The inner runs are 2, 3 and 2 spaces long. Equal lengths are listed once, and the five spaces
  // at the end are left out, which gives 3 then 2.
  EXPECT_EQ(lobby::FindSpaceRuns("a  b   c  d     "), (std::vector<int>{3, 2}));
  EXPECT_EQ(lobby::FindSpaceRuns("a b c"), std::vector<int>{});
  EXPECT_EQ(lobby::FindSpaceRuns("    lead"), std::vector<int>{4});
  EXPECT_EQ(lobby::CollapseSpaceRuns("a   b  c"), "a b c");
  // A leading run shrinks to one space and is not trimmed away.
  EXPECT_EQ(lobby::CollapseSpaceRuns("    lead"), " lead");
}

TEST(ProfileNames, UnitsCountSurrogatePairsTwiceAndBrokenBytesOnce) {
  EXPECT_EQ(lobby::Utf16Units("abc"), 3u);
  EXPECT_EQ(lobby::Utf16Units(kSmile), 2u);
  EXPECT_EQ(lobby::Utf16Units(kEAcute + "\xE2\x99\xA0"), 2u);  // é and a spade
  // Two bytes of a four-byte sequence give 2 units, one for each byte.
  EXPECT_EQ(lobby::Utf16Units("\xF0\x9F"), 2u) << "a cut-off sequence counts byte by byte";
}

}  // namespace
