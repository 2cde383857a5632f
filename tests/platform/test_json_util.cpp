/*
 * Checks how JSON text is parsed, read into fields and written back through the util functions.
 * Seat and Table are sample records that read and write themselves member by member, with Table
 * holding a Seat both directly and in a list. The reading tests start from values that differ from
 * those in the text, so a field left alone can be told from one that was set. The last test joins
 * both directions by writing a record, parsing the text and comparing the result.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/util/json_util.h"

namespace {

using util::Json;

struct Seat {
  std::string name = "nobody";
  int level = 1;
  bool operator==(const Seat&) const = default;
  void FromJson(const Json& j) {
    util::Read(j, "name", name);
    util::Read(j, "level", level);
  }
  void ToJson(Json& j) const {
    util::Write(j, "name", name);
    util::Write(j, "level", level);
  }
};

// Defaults such as -1 for pot and {9} for cells are not the zero values of their types, so a field
// that was wrongly cleared differs from one left untouched.
struct Table {
  std::string lobby = "none";
  int64_t pot = -1;
  double rate = 0.5;
  float scale = 1.0f;
  bool open = true;
  std::vector<int> cells{9};
  std::vector<std::string> tags;
  std::vector<bool> flags;
  Seat host;
  std::vector<Seat> seats;
  bool operator==(const Table&) const = default;
  void FromJson(const Json& j) {
    util::Read(j, "lobby", lobby);
    util::Read(j, "pot", pot);
    util::Read(j, "rate", rate);
    util::Read(j, "scale", scale);
    util::Read(j, "open", open);
    util::Read(j, "cells", cells);
    util::Read(j, "tags", tags);
    util::Read(j, "flags", flags);
    util::Read(j, "host", host);
    util::Read(j, "seats", seats);
  }
  // The order of these calls is the order of members in the output, and
  // MembersComeOutInWrittenOrder compares that text exactly. FromJson looks members up by name, so
  // its order does not matter.
  void ToJson(Json& j) const {
    util::Write(j, "lobby", lobby);
    util::Write(j, "pot", pot);
    util::Write(j, "rate", rate);
    util::Write(j, "scale", scale);
    util::Write(j, "open", open);
    util::Write(j, "cells", cells);
    util::Write(j, "tags", tags);
    util::Write(j, "flags", flags);
    util::Write(j, "host", host);
    util::Write(j, "seats", seats);
  }
};

// A refused text fails the test but still returns, and the caller then reads from a null value.
Json Parsed(const char* text) {
  Json j;
  EXPECT_TRUE(util::ParseJson(text, j)) << text;
  return j;
}

// Reads member "v" of `text` into a field that starts as `initial`.
template <typename T>
T ReadV(const char* text, T initial) {
  // The by-value parameter is itself the field being read into, so it comes back unchanged when
  // Read declines the member.
  util::Read(Parsed(text), "v", initial);
  return initial;
}

TEST(JsonParse, MalformedTextIsRefusedWithoutThrowing) {
  for (const char* text : {"", "{", "[1,]", "{\"a\":1} trailing", "{'a':1}", "nul"}) {
    // Starts as an object so that the null check below proves a failed parse overwrites the old
    // value.
    Json out = Json::object();
    std::string error;
    EXPECT_FALSE(util::ParseJson(text, out, &error)) << text;
    EXPECT_TRUE(out.is_null()) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  // The error argument is optional; refusal works the same without it.
  Json out;
  EXPECT_FALSE(util::ParseJson("{", out));
}

TEST(JsonParse, AcceptsAnyJsonValue) {
  Json out;
  ASSERT_TRUE(util::ParseJson(R"( {"a": [1, 2.5, "x", null, true]} )", out));
  EXPECT_EQ(out["a"].size(), 5u);
  ASSERT_TRUE(util::ParseJson("3", out));
  EXPECT_EQ(out, Json(3));
}

template <typename T>
struct ReadCase {
  const char* json;
  T expected;
};

// Fields start at 7, so an expected 7 means the member was not taken. Fractions are cut toward
// zero: 5.9 gives 5 and -5.9 gives -5. 3000000000 is past the int limit of 2147483647 and leaves
// the field alone instead of wrapping.
TEST(JsonRead, IntegerFields) {
  const ReadCase<int> cases[] = {
      {R"({"v": 5})", 5},          {R"({"v": -12})", -12},
      {R"({"v": 5.9})", 5},        {R"({"v": -5.9})", -5},
      {R"({"v": "5"})", 7},        {R"({"v": true})", 7},
      {R"({"v": null})", 7},       {R"({})", 7},
      {R"({"v": [1]})", 7},        {R"({"v": {"a": 1}})", 7},
      {R"({"v": 3000000000})", 7}, {R"({"v": -3000000000})", 7},
      {R"({"v": 1e300})", 7},      {R"({"V": 5})", 7},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadV(c.json, 7), c.expected) << c.json;
  EXPECT_EQ(ReadV<int64_t>(R"({"v": 3000000000})", 0), 3000000000);
  // 18446744073709551615 is the largest uint64_t: too big for the signed field, which keeps its 4,
  // but exact in the unsigned one below.
  EXPECT_EQ(ReadV<int64_t>(R"({"v": 18446744073709551615})", 4), 4);
  EXPECT_EQ(ReadV<uint64_t>(R"({"v": 18446744073709551615})", 4), UINT64_MAX);
  EXPECT_EQ(ReadV<uint32_t>(R"({"v": -1})", 4u), 4u);
}

TEST(JsonRead, RealFields) {
  const ReadCase<double> cases[] = {
      {R"({"v": 2.25})", 2.25},  {R"({"v": 3})", 3.0},     {R"({"v": "2.5"})", -1.0},
      {R"({"v": false})", -1.0}, {R"({"v": null})", -1.0},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadV(c.json, -1.0), c.expected) << c.json;
  EXPECT_EQ(ReadV(R"({"v": 0.5})", 0.0f), 0.5f);
  // 1e300 fits a double but not a float, whose limit is near 3.4e38; the field keeps 2.0 and does
  // not become infinity.
  EXPECT_EQ(ReadV(R"({"v": 1e300})", 2.0f), 2.0f);
}

TEST(JsonRead, BooleanAndTextFields) {
  // Fields start as true, so 0 or "false" taken as a boolean would show up as false.
  const ReadCase<bool> flags[] = {
      {R"({"v": false})", false},
      {R"({"v": 0})", true},
      {R"({"v": "false"})", true},
      {R"({"v": null})", true},
  };
  for (const auto& c : flags) EXPECT_EQ(ReadV(c.json, true), c.expected) << c.json;
  // An empty string is a value and replaces "d"; only other types and null leave it.
  const ReadCase<std::string> texts[] = {
      {R"({"v": "héllo \"q\""})", "héllo \"q\""},
      {R"({"v": ""})", ""},
      {R"({"v": 3})", "d"},
      {R"({"v": null})", "d"},
      {R"({"v": ["x"]})", "d"},
  };
  for (const auto& c : texts) EXPECT_EQ(ReadV<std::string>(c.json, "d"), c.expected) << c.json;
}

TEST(JsonRead, NotAnObjectReadsNothing) {
  int field = 7;
  EXPECT_FALSE(util::Read(Parsed("[1, 2]"), "v", field));
  EXPECT_FALSE(util::Read(Json(), "v", field));
  // A bare string equal to the key is still not an object with that member.
  EXPECT_FALSE(util::Read(Parsed(R"("v")"), "v", field));
  EXPECT_EQ(field, 7);
  EXPECT_TRUE(util::Read(Parsed(R"({"v": 8})"), "v", field));
  EXPECT_EQ(field, 8);
}

TEST(JsonRead, RecordKeepsDefaultsForMissingNullAndMistypedMembers) {
  Table table;
  table.FromJson(Parsed(R"({
    "lobby": null, "pot": "lots", "rate": 2, "scale": null, "open": 1,
    "unknown": {"deep": [1, 2, 3]},
    "host": {"name": "Ann", "level": "high", "extra": true}
  })"));
  // Only two members differ from the defaults: the integer 2 is accepted for a real field, and
  // host takes its name while its mistyped level stays 1.
  Table expected;
  expected.rate = 2.0;
  expected.host.name = "Ann";
  EXPECT_EQ(table, expected);
}

TEST(JsonRead, ListsKeepPositionsOfUnreadableElements) {
  Table table;
  table.FromJson(Parsed(R"({
    "cells": [1, "x", 2.0, null, 4],
    "tags": ["a", 5, "c"],
    "flags": [true, 1, false],
    "seats": [{"name": "Bo", "level": 3}, null, 7, {"level": 2}]
  })"));
  // Unreadable elements become the default of the element type, so later ones keep their index: 4
  // stays at position 4. The initial {9} is replaced, not extended.
  EXPECT_EQ(table.cells, (std::vector<int>{1, 0, 2, 0, 4}));
  EXPECT_EQ(table.tags, (std::vector<std::string>{"a", "", "c"}));
  EXPECT_EQ(table.flags, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(table.seats, (std::vector<Seat>{{"Bo", 3}, {}, {}, {"nobody", 2}}));
}

TEST(JsonRead, ListMemberOfAnotherTypeKeepsTheList) {
  Table table;
  table.FromJson(Parsed(R"({"cells": {"0": 1}, "seats": "none", "tags": null})"));
  EXPECT_EQ(table.cells, std::vector<int>{9});
  EXPECT_TRUE(table.seats.empty());
  // An empty list is a readable value and clears the field, unlike the object above, which left
  // {9} in place.
  table.FromJson(Parsed(R"({"cells": []})"));
  EXPECT_TRUE(table.cells.empty());
}

TEST(JsonWrite, MembersComeOutInWrittenOrder) {
  Json j;
  util::Write(j, "zeta", 1);
  util::Write(j, "alpha", std::string("a"));
  util::Write(j, "mid", "lit");
  // Writing a member again replaces its value where it stands, so zeta stays first and now holds
  // 2.
  util::Write(j, "zeta", 2);
  EXPECT_EQ(j.dump(), R"({"zeta":2,"alpha":"a","mid":"lit"})");

  Table table;
  table.host = {"Ann", 4};
  table.seats = {{"Bo", 2}};
  Json record;
  table.ToJson(record);
  EXPECT_EQ(record.dump(),
            R"({"lobby":"none","pot":-1,"rate":0.5,"scale":1.0,"open":true,"cells":[9],"tags":[],)"
            R"("flags":[],"host":{"name":"Ann","level":4},"seats":[{"name":"Bo","level":2}]})");
}

TEST(JsonWrite, RecordSurvivesARoundTrip) {
  Table table;
  table.lobby = "Paris \"grand\"";
  // Needs more than 32 bits, so a narrowing on either way would change it. The reals below are
  // exact in binary, which makes comparing with == sound.
  table.pot = 5000000000;
  table.rate = 0.125;
  table.scale = 2.5f;
  table.open = false;
  table.cells = {3, -1, 0};
  table.tags = {"x", ""};
  table.flags = {false, true};
  table.host = {"Ann", 4};
  table.seats = {{"Bo", 2}, {"Cy", 9}};
  Json written;
  table.ToJson(written);
  Table read;
  read.FromJson(Parsed(written.dump().c_str()));
  EXPECT_EQ(read, table);
}

}  // namespace
