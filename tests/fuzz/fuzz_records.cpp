// libFuzzer target: any bytes as a match record or a message record. The
// first byte picks the record type. Every text must read without a fault and
// as the nlohmann reader reads it; a record the game also writes must read
// back from its own text to the same text (what a replay or a reconnect
// restores is what was saved).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "cardmode/board_socket_data.h"
#include "core/board/sequence_indexes.h"
#include "core/records/game_initiate_data.h"
#include "core/records/match_records.h"
#include "core/records/user_detail.h"
#include "dicemode/dice_board_save_data.h"
#include "online/messages/read_record.h"
#include "online/messages/rest_records.h"
#include "online/messages/socket_receive_data.h"
#include "platform/util/log.h"

namespace {

template <typename T>
void Exercise(std::string_view text) {
  T record;
  const bool read = online::ReadRecord(text, record);
  // The nlohmann reader still reads the hand-read records and stored texts;
  // on every text both readers must take or refuse alike.
  T byNlohmann;
  util::Json parsed;
  if (read != (util::ParseJson(text, parsed) && util::ReadObject(parsed, byNlohmann))) __builtin_trap();
  if (!read) return;
  if constexpr (util::WritableRecord<T>) {
    const auto text = [](const T& r) {
      return util::WriteObject(r).dump(-1, ' ', false, util::Json::error_handler_t::replace);
    };
    const std::string first = text(record);
    if (text(byNlohmann) != first) __builtin_trap();
    T again;
    if (!online::ReadRecord(first, again)) __builtin_trap();
    if (text(again) != first) __builtin_trap();
  }
}

void Moves(std::string_view text) {
  core::CardMove card;
  if (core::ParseCardMove(text, card)) {
    core::CardMove back;
    if (!core::ParseCardMove(core::CardMoveText(card), back) || core::CardMoveText(back) != core::CardMoveText(card))
      __builtin_trap();
  }
  core::DiceMove dice;
  if (core::ParseDiceMove(text, dice)) {
    core::DiceMove back;
    if (!core::ParseDiceMove(core::DiceMoveText(dice), back) || core::DiceMoveText(back) != core::DiceMoveText(dice))
      __builtin_trap();
  }
  core::TurnHistoryDataDice turn;
  turn.data = std::string(text);
  core::HistoryDataDiceThrow diceThrow;
  core::HistoryDataDiceMove move;
  turn.IsMove();
  turn.ReadThrow(diceThrow);
  turn.ReadMove(move);
}

using Records = std::tuple<
    core::HistoryPlayer, core::TurnHistoryDataCard, core::HistoryEmoteItem, core::HistoryEmoteData,
    core::GameHistoryDataCard, core::HistoryDataDiceThrow, core::HistoryDataDiceMove, core::TurnHistoryDataDice,
    core::GameHistoryDataDice, core::SequenceIndexes, cardmode::BoardSocketData, dicemode::DiceBoardSaveData,
    core::PlayerData, core::GameInitiateData, core::UserDetail, online::ApiErrorReceiveDataData,
    online::FetchUserResponseData, online::ManageCoinResponseData, online::GenerateGuestReceiveData,
    online::GameStats, online::StatisticsData, online::Intervals, online::VersionReceiveData,
    online::FriendStatusReceiveData, online::InboxItemReceiveData, online::InboxReceiveData,
    online::FindFriendItemReceiveData, online::FindFriendReceiveData, online::InboxReward, online::InboxRewardsData,
    online::InboxRewardCollectData, online::ReconnectData, online::TurnReceiveData, online::GameCompleteReceiveData,
    online::MessageReceiveData, online::FriendRequestSocketReceiveData, online::FriendItemData,
    online::FriendDataList, online::FriendUnavailableReceiveData, online::FriendlyBattleAboartedReceiveData,
    online::FriendBattleReqReceiveData, online::WaitAfterSendPlayFriendRequestReceiveData,
    online::ErrorMessageReceiveData, online::PrivateRoomCreatedReceivedData, online::PrivateRoomErrorData>;

template <std::size_t... I>
void Dispatch(std::size_t pick, std::string_view text, std::index_sequence<I...>) {
  ((pick == I ? Exercise<std::tuple_element_t<I, Records>>(text) : void()), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    util::Log::SetEnabled(false);
    util::Log::SetSink([](util::LogLevel, const std::string&) {});
    return true;
  }();
  (void)quiet;
  if (size == 0) return 0;
  constexpr std::size_t kTypes = std::tuple_size_v<Records>;
  const std::size_t pick = data[0] % (kTypes + 1);
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (pick == kTypes) {
    Moves(text);
  } else {
    Dispatch(pick, text, std::make_index_sequence<kTypes>{});
  }
  return 0;
}
