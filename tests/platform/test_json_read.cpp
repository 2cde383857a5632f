#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/util/json_read.h"

namespace {

using util::Json;

// Still read by hand, so it reads through the nlohmann value of its element.
struct Badge {
  std::string label = "none";
  int rank = -1;
  bool operator==(const Badge&) const = default;
  void FromJson(const Json& j) {
    util::Read(j, "label", label);
    util::Read(j, "rank", rank);
  }
  void ToJson(Json& j) const {
    util::Write(j, "label", label);
    util::Write(j, "rank", rank);
  }
};

struct Seat {
  std::string name = "nobody";
  int level = 1;
  std::vector<int> hand;
  bool operator==(const Seat&) const = default;
  static constexpr auto Members() {
    return util::Members(util::Member("name", &Seat::name), util::Member("level", &Seat::level),
                         util::Member("hand", &Seat::hand, 3));
  }
};

struct Table {
  std::string lobby = "none";
  int count = 7;
  int64_t pot = -1;
  uint32_t fee = 4;
  uint64_t id = 9;
  double rate = 0.5;
  float scale = 1.0f;
  bool open = true;
  std::vector<int> cells{9};
  std::vector<std::string> tags;
  Seat host;
  std::vector<Seat> seats;
  Badge badge;
  std::vector<Badge> badges;
  bool operator==(const Table&) const = default;
  static constexpr auto Members() {
    return util::Members(
        util::Member("lobby", &Table::lobby), util::Member("count", &Table::count), util::Member("pot", &Table::pot),
        util::Member("fee", &Table::fee), util::Member("id", &Table::id), util::Member("rate", &Table::rate),
        util::Member("scale", &Table::scale), util::Member("open", &Table::open),
        util::Member("cells", &Table::cells, 4), util::Member("tags", &Table::tags), util::Member("host", &Table::host),
        util::Member("seats", &Table::seats), util::Member("badge", &Table::badge),
        util::Member("badges", &Table::badges));
  }
};

// The table every reading starts from, so "unchanged" is visible.
Table Start() {
  Table t;
  t.lobby = "start";
  t.seats = {{"Old", 2, {1}}};
  return t;
}

struct Reading {
  bool read = false;
  Table table;
};

Reading ReadOld(std::string_view text) {
  Reading r{false, Start()};
  Json j;
  r.read = util::ParseJson(text, j) && util::ReadObject(j, r.table);
  return r;
}

Reading ReadNew(std::string_view text) {
  Reading r{false, Start()};
  r.read = util::ReadText(text, r.table);
  return r;
}

std::string Dump(const Table& table) {
  return util::WriteObject(table).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void ExpectSameReading(std::string_view text) {
  const Reading before = ReadOld(text);
  const Reading now = ReadNew(text);
  EXPECT_EQ(now.read, before.read) << text;
  EXPECT_TRUE(now.table == before.table) << text << "\nold: " << Dump(before.table) << "\nnew: " << Dump(now.table);
}

using namespace std::string_view_literals;

// Texts where the two readers could part: every tolerance rule, numbers at
// and past the limits of each field, escapes, and texts nlohmann takes but
// simdjson refuses.
constexpr std::string_view kTrickyTexts[] = {
    // nulls, missing and unknown members
    R"({"lobby": null, "count": null, "host": null, "cells": null, "badge": null})",
    R"({"unknown": {"deep": [1, {"x": null}, "s"]}, "other": [], "count": 3})",
    R"({})",
    // wrong types leave the field
    R"({"lobby": 5, "count": "5", "pot": true, "rate": "2.5", "open": 1, "cells": {"0": 1}, "tags": "a"})",
    R"({"host": [1], "seats": {"name": "x"}, "badge": "b", "badges": 3, "scale": [], "fee": {}})",
    // lists keep the positions of unreadable elements
    R"({"cells": [1, "x", 2.0, null], "tags": ["a", 5, null, "c"], "seats": [{"name": "Bo"}, null, 7, {"level": 2}]})",
    R"({"badges": [{"label": "gold", "rank": 1}, null, {"rank": "x"}, 4], "badge": {"label": "b", "extra": [1]}})",
    // nested records, mistyped members inside them
    R"({"host": {"name": "Ann", "level": "high", "hand": [5, 6], "seat": 3}})",
    // a list past its bound refuses the whole record, also when nested
    R"({"lobby": "new", "cells": [1, 2, 3, 4, 5]})",
    R"({"lobby": "new", "cells": [1, 2, 3, 4]})",
    R"({"lobby": "new", "seats": [{"name": "a"}, {"hand": [1, 2, 3, 4]}]})",
    R"({"lobby": "new", "host": {"hand": [1, 2, 3, 4]}})",
    R"({"lobby": "new", "cells": null, "host": {"hand": null}})",
    // integers at and past each field's limits
    R"({"count": 2147483647, "pot": 9223372036854775807, "fee": 4294967295, "id": 18446744073709551615})",
    R"({"count": 2147483648, "pot": -9223372036854775808, "fee": -1, "id": -1})",
    R"({"count": -2147483649, "fee": 4294967296, "cells": [3000000000, -3000000000, 1]})",
    R"({"count": 5.9, "pot": -5.9, "fee": 1e9, "id": 1.8446744073709552e19, "cells": [1e300, -0.5, 2.999]})",
    R"({"count": -0, "rate": -0, "scale": -0.0, "pot": 1e18, "id": 9.2e18})",
    R"({"rate": 1e308, "scale": 1e300, "count": 1e-300, "cells": [4.0e1, 5E0, 6e-1]})",
    R"({"rate": 0.1, "scale": 0.30000000000000004, "pot": 123456789012, "fee": 12.0})",
    // numbers past 64 bits: only nlohmann takes them, as reals
    R"({"id": 18446744073709551616, "count": 3})",
    R"({"pot": -9223372036854775809, "rate": 123456789012345678901234567890})",
    R"({"unknown": 99999999999999999999999, "lobby": "big"})",
    R"({"rate": 1e400})",
    // escapes and text
    R"({"lobby": "caf\u00e9 \ud83d\ude00 \"q\" \\ \/ \b\f\n\r\t", "tags": ["\u0000", "h\u00e9", ""]})",
    "{\"lobby\": \"h\xc3\xa9llo \xe2\x82\xac \xf0\x9f\x98\x80\"}",
    R"({"lobby": "\ud800"})",
    R"({"lobby": "\udc00x"})",
    R"({"lobby": "\u00"})",
    "{\"lobby\": \"\xc3\x28\"}",
    "{\"lobby\": \"a\tb\"}",
    R"({"l\u006fbby": "escaped key", "c\u0000ount": 5})",
    // duplicate members: the last one counts
    R"({"count": 1, "count": 2})",
    R"({"count": 1, "count": null})",
    R"({"count": 1, "count": "x"})",
    R"({"lobby": "dup", "cells": [1, 2, 3, 4, 5], "cells": [1]})",
    R"({"lobby": "dup", "cells": [1], "cells": [1, 2, 3, 4, 5]})",
    R"({"host": {"name": "a"}, "host": {"level": 4}})",
    // not one object
    R"([1, 2])",
    R"("text")",
    R"(3)",
    R"(null)",
    R"()",
    R"(   )",
    R"({"count": 1} {"count": 2})",
    R"({"count": 1,})",
    R"({'count': 1})",
    R"({"count": NaN})",
    R"({"count": 01})",
    // what surrounds the object
    " \n\t{\"count\": 8}\r\n ",
    "\xef\xbb\xbf{\"count\": 8}",
    "{\"count\": 8}\0trailing"sv,
    "{\"count\": 8}\f",
};

TEST(JsonFastRead, ReadsTrickyTextsAsTheNlohmannReaderDoes) {
  for (std::string_view text : kTrickyTexts) ExpectSameReading(text);
}

TEST(JsonFastRead, ParsesToTheValuesNlohmannGivesCommentsAllowed) {
  // dump() tells the number kinds apart: -0 stays an integer, 2.0 a real.
  const auto same = [](std::string_view text) {
    const nlohmann::json before = nlohmann::json::parse(text, nullptr, false, true);
    nlohmann::json now;
    const bool parsed = util::ParseAllowingComments(text, now);
    ASSERT_EQ(parsed, !before.is_discarded()) << text;
    if (parsed) EXPECT_EQ(now.dump(), before.dump()) << text;
  };
  for (std::string_view text : kTrickyTexts) same(text);
  for (std::string_view text : {"// scene\n{\"objects\": [] /* none yet */}"sv, "{\"a\": 1 // one\n}"sv,
                                "/* open"sv, "{\"a\": [1, 2.0, -0, -0.0, 1e2, \"x\"], \"b\": {\"c\": null, \"d\": true}}"sv})
    same(text);
}

TEST(JsonFastRead, EveryCutOffTextReadsAsTheNlohmannReaderDoes) {
  const std::string whole =
      R"({"lobby": "caf\u00e9", "count": -12, "rate": 2.5e-3, "open": false, "cells": [1, 2],)"
      R"( "host": {"name": "Ann", "hand": [4]}, "seats": [{"level": 3}, null], "badge": {"rank": 2}, "x": null})";
  ASSERT_TRUE(ReadNew(whole).read);
  for (std::size_t size = 0; size <= whole.size(); ++size) ExpectSameReading(std::string_view(whole).substr(0, size));
  // The same cuts in strings with room past their end, parsed where they
  // are: the rest of the text still lies there and must not be read.
  for (std::size_t size = 0; size <= whole.size(); ++size) {
    std::string cut = whole;
    cut.reserve(whole.size() + simdjson::SIMDJSON_PADDING);
    cut.resize(size);
    const Reading before = ReadOld(cut);
    Reading now{false, Start()};
    now.read = util::ReadText(cut, now.table);
    EXPECT_EQ(now.read, before.read) << cut;
    EXPECT_TRUE(now.table == before.table) << cut;
  }
}

TEST(JsonFastRead, DeepNestingReadsAsTheNlohmannReaderDoes) {
  // Deeper than simdjson goes: nlohmann takes it, so the text still reads.
  const std::size_t depth = 3000;
  const std::string text =
      R"({"count": 5, "deep": )" + std::string(depth, '[') + std::string(depth, ']') + R"(, "lobby": "deep"})";
  ExpectSameReading(text);
  EXPECT_TRUE(ReadNew(text).read);
  EXPECT_EQ(ReadNew(text).table.lobby, "deep");
}

TEST(JsonFastRead, ReadsEveryKindOfField) {
  const Reading r = ReadNew(R"({
    "lobby": "Paris", "count": -3, "pot": 5000000000, "fee": 12, "id": 18446744073709551615,
    "rate": 0.125, "scale": 2.5, "open": false, "cells": [3, -1], "tags": ["x", ""],
    "host": {"name": "Ann", "level": 4, "hand": [7]}, "seats": [{"name": "Bo"}],
    "badge": {"label": "gold", "rank": 1}, "badges": [{"rank": 2}, {"label": "tin"}]
  })");
  ASSERT_TRUE(r.read);
  Table expected;
  expected.lobby = "Paris";
  expected.count = -3;
  expected.pot = 5000000000;
  expected.fee = 12;
  expected.id = UINT64_MAX;
  expected.rate = 0.125;
  expected.scale = 2.5f;
  expected.open = false;
  expected.cells = {3, -1};
  expected.tags = {"x", ""};
  expected.host = {"Ann", 4, {7}};
  expected.seats = {{"Bo", 1, {}}};
  expected.badge = {"gold", 1};
  expected.badges = {{"none", 2}, {"tin", -1}};
  EXPECT_TRUE(r.table == expected);
}

TEST(JsonFastRead, RefusalsLeaveTheRecordAsItWas) {
  for (std::string_view text : {R"({"lobby": "new", "seats": [{"hand": [1, 2, 3, 4]}]})"sv, R"([{"lobby": "new"}])"sv,
                                R"({"lobby": "new")"sv, "{\"lobby\": \"new\", \"id\": 1e400}"sv}) {
    const Reading r = ReadNew(text);
    EXPECT_FALSE(r.read) << text;
    EXPECT_TRUE(r.table == Start()) << text;
  }
}

TEST(JsonFastRead, DuplicateMembersTakeTheLastValue) {
  const Reading r = ReadNew(R"({"count": 1, "lobby": "a", "count": 2, "host": {"level": 3, "level": null}})");
  ASSERT_TRUE(r.read);
  EXPECT_EQ(r.table.count, 2);
  EXPECT_EQ(r.table.lobby, "a");
  EXPECT_EQ(r.table.host.level, 1);
}

TEST(JsonFastRead, ADocumentStillReadsWhileAnotherIsParsedInside) {
  const util::JsonDocument outer(R"({"lobby": "outer", "count": 1})");
  Table inner;
  ASSERT_TRUE(util::ReadText(R"({"lobby": "inner", "count": 2, "tags": ["a", "b", "c"]})", inner));
  {
    const util::JsonDocument nested(R"({"lobby": "nested"})");
    ASSERT_TRUE(nested.IsObject());
  }
  Table read;
  ASSERT_TRUE(outer.Read(read));
  EXPECT_EQ(read.lobby, "outer");
  EXPECT_EQ(read.count, 1);
  EXPECT_EQ(inner.lobby, "inner");
}

// Names of every length the key compare handles apart (one byte, two to
// three, four to seven, eight, past eight, sixteen, past sixteen), most a
// prefix of the next, and names of equal length that differ only in their
// last byte or in one in the middle.
constexpr const char* kNames[] = {"a",        "ab",        "abc",
                                  "abcd",     "abcdefg",   "abcdefgh",
                                  "abcdefgz", "abcdefghi", "abcdefghijklmnop",
                                  "abcdefghijklmnopq", "abcdefghijklXnop", "abcdefghijklmnoq"};

struct Names {
  int a = -1, b = -1, c = -1, d = -1, e = -1, f = -1, g = -1, h = -1, i = -1, j = -1, k = -1, l = -1;
  bool operator==(const Names&) const = default;
  static constexpr auto Members() {
    using N = Names;
    return util::Members(util::Member(kNames[0], &N::a), util::Member(kNames[1], &N::b),
                         util::Member(kNames[2], &N::c), util::Member(kNames[3], &N::d),
                         util::Member(kNames[4], &N::e), util::Member(kNames[5], &N::f),
                         util::Member(kNames[6], &N::g), util::Member(kNames[7], &N::h),
                         util::Member(kNames[8], &N::i), util::Member(kNames[9], &N::j),
                         util::Member(kNames[10], &N::k), util::Member(kNames[11], &N::l));
  }
};

// The field of each name, in the order of kNames.
constexpr int Names::*kNameFields[] = {&Names::a, &Names::b, &Names::c, &Names::d, &Names::e, &Names::f,
                                       &Names::g, &Names::h, &Names::i, &Names::j, &Names::k, &Names::l};

using NameMembers = std::vector<std::pair<std::string, std::string>>;  // key, value as JSON

std::string NamesText(const NameMembers& members) {
  std::string text = "{";
  for (const auto& [key, value] : members) {
    if (text.size() > 1) text += ", ";
    text += "\"" + key + "\": " + value;
  }
  return text + "}";
}

// Every name in its listed order, the value of each its index.
NameMembers AllNames() {
  NameMembers members;
  for (std::size_t n = 0; n < std::size(kNames); ++n) members.emplace_back(kNames[n], std::to_string(n));
  return members;
}

TEST(JsonFastRead, EachNameReadsItsOwnFieldInEitherOrder) {
  auto members = AllNames();
  for (int pass = 0; pass < 2; ++pass) {
    const std::string text = NamesText(members);
    Names read;
    ASSERT_TRUE(util::ReadText(text, read)) << text;
    for (std::size_t n = 0; n < std::size(kNames); ++n) EXPECT_EQ(read.*kNameFields[n], static_cast<int>(n)) << text;
    std::reverse(members.begin(), members.end());
  }
}

TEST(JsonFastRead, KeysNearANameAndNamesTwiceReadAsTheNlohmannReaderDoes) {
  // Every name in turn: each of its bytes changed, one byte cut off or one
  // added, all in a whole record; and the name given again, right after
  // itself and after the whole record.
  std::vector<std::string> texts;
  for (std::size_t n = 0; n < std::size(kNames); ++n) {
    const std::string name = kNames[n];
    std::vector<std::string> keys = {name.substr(0, name.size() - 1), name + "p", name + "q"};
    for (std::size_t at = 0; at < name.size(); ++at) {
      for (const char other : {'X', 'q', static_cast<char>(name[at] ^ 1)}) {
        std::string key = name;
        key[at] = other;
        keys.push_back(key);
      }
    }
    for (const std::string& key : keys) {
      auto members = AllNames();
      members[n].first = key;
      texts.push_back(NamesText(members));
    }
    for (const char* again : {"100", "null", "\"x\""}) {
      for (const std::size_t at : {n + 1, std::size(kNames)}) {
        auto twice = AllNames();
        twice.emplace(twice.begin() + static_cast<std::ptrdiff_t>(at), name, again);
        texts.push_back(NamesText(twice));
      }
    }
  }
  for (const std::string& text : texts) {
    Names before;
    Json j;
    const bool readBefore = util::ParseJson(text, j) && util::ReadObject(j, before);
    Names now;
    EXPECT_EQ(util::ReadText(text, now), readBefore) << text;
    EXPECT_TRUE(now == before) << text;
  }
}

TEST(JsonFastRead, TellsObjectsFromOtherTexts) {
  const struct {
    std::string_view text;
    bool valid, object;
  } cases[] = {
      {R"({"a": 1})", true, true},   {R"([1])", true, false},   {R"(2)", true, false},
      {"\xef\xbb\xbf{}", true, true}, {R"({"a": 1)", false, false}, {"", false, false},
  };
  for (const auto& c : cases) {
    const util::JsonDocument document(c.text);
    EXPECT_EQ(document.IsValid(), c.valid) << c.text;
    EXPECT_EQ(document.IsObject(), c.object) << c.text;
  }
}

}  // namespace
