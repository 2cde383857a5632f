// Reading incoming texts into their records: a friend-list frame of 20
// friends (about 3 KB), an account reply and a card turn snapshot. Each text
// has three figures side by side:
//   Project   the game's reader: one simdjson parse, the record read from it
//   Simdjson  the reference: a bare simdjson DOM parse of the same bytes, no record
//   Nlohmann  the earlier reader: nlohmann parse, then the record read from it
// The goal is Project within 2x of Simdjson.
#include <benchmark/benchmark.h>

#include <simdjson.h>

#include <string>

#include "cardmode/board_socket_data.h"
#include "online/messages/read_record.h"
#include "online/messages/rest_records.h"
#include "online/messages/socket_receive_data.h"
#include "platform/util/json_read.h"

namespace {

template <util::WritableRecord T>
std::string Text(const T& record) {
  return util::WriteObject(record).dump();
}

struct FriendFrame {
  using Record = online::FriendDataList;
  static std::string Make() {
    Record list;
    list.request = "friend_list";
    for (int i = 0; i < 20; ++i) {
      const bool away = i % 3 == 0;
      list.data.push_back({"f" + std::to_string(i), "Friend " + std::to_string(i), "friend" + std::to_string(i),
                           i % 6, 1000 + i, away ? "offline" : "online", away ? "2026-12-30T10:00:00Z" : "", i % 20,
                           10, away});
    }
    return Text(list);
  }
};

struct AccountReply {
  using Record = online::FetchUserResponseData;
  static std::string Make() {
    Record reply;
    reply.success = true;
    reply.data.push_back({"u-81f2c0", "Ann Example", "ann", "ann@example.org", 3, 15250, false, "google", "ann_x", 7,
                          340, "active", "", "2026-12-30T15:04:05.123Z"});
    return Text(reply);
  }
};

struct CardSnapshot {
  using Record = cardmode::BoardSocketData;
  static std::string Make() {
    Record board;
    board.lastPutCard = 37;
    for (int card = 1; card <= 80; ++card) board.remainingDeckCards.push_back(card);
    for (int cell = 0; cell < 100; ++cell) board.boardPucks.push_back(cell % 7 == 0 ? 1 : cell % 5 == 0 ? 2 : 0);
    board.playerHandCards = {3, 17, 44, 60, 91};
    board.opponentHandCards = {5, 8, 29, 70, 103};
    board.playerSequences = {{{0, 11, 22, 33, 44}, 12, 0}};
    board.turnTime = "2026-12-30T15:04:05Z";
    return Text(board);
  }
};

template <typename Text>
void Project(benchmark::State& state) {
  const std::string text = Text::Make();
  for (auto _ : state) {
    typename Text::Record record;
    if (!online::ReadRecord(text, record)) state.SkipWithError("the text did not read");
    benchmark::DoNotOptimize(record);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
}

template <typename Text>
void Simdjson(benchmark::State& state) {
  const std::string text = Text::Make();
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element root;
    // The string overload, as the project's reader does: a text with padding
    // to spare is parsed where it is, not copied first.
    if (parser.parse(text).get(root) != simdjson::SUCCESS) state.SkipWithError("no parse");
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

template <typename Text>
void Nlohmann(benchmark::State& state) {
  const std::string text = Text::Make();
  for (auto _ : state) {
    typename Text::Record record;
    util::Json j;
    if (!util::ParseJson(text, j) || !util::ReadObject(j, record)) state.SkipWithError("the text did not read");
    benchmark::DoNotOptimize(record);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK_TEMPLATE(Project, FriendFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(Simdjson, FriendFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(Nlohmann, FriendFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(Project, AccountReply)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(Simdjson, AccountReply)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(Nlohmann, AccountReply)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(Project, CardSnapshot)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(Simdjson, CardSnapshot)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(Nlohmann, CardSnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace
