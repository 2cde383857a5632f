/*
 * Fetches the player's statistics and shows them in one set of labels shared by two tabs.
 * LoadStatistics puts up the loader and sends the request; OnStatisticsResponse takes the loader
 * down, stores the reply and opens the card tab. From then on CardDataShow and DiceDataShow only
 * refill the labels from the stored reply, without a new request. A failed fetch leaves the
 * content hidden and explains itself in toasts.
 */
#include "lobby/progression/statistic_screen_script.h"

#include "core/feedback/sound_manager.h"
#include "core/player_data/player_data_manager.h"
#include "online/messages/read_record.h"
#include "online/rest/api_endpoints.h"
#include "online/rest/api_manager.h"
#include "platform/util/log.h"

namespace lobby {

namespace {

void Click() {
  if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
}

void SetText(const engine::Ref<ui::Text>& text, const std::string& value) {
  if (auto* t = text.get()) t->text = value;
}

void SetShown(const engine::Ref<engine::GameObject>& go, bool on) {
  if (auto* g = go.get()) g->SetActive(on);
}

// Switches the label's parent, so whatever else sits in the row disappears with it.
void ShowRow(const engine::Ref<ui::Text>& text, bool on) {
  if (text && text->transform().parent()) text->transform().parent()->gameObject()->SetActive(on);
}

// What the second toast of a failed fetch adds after its prefix: the text
// of the first toast, never a marker or the raw reply.
std::string FailureDetail(const std::string& reply) {
  // The two markers stand for failures without a server message and are swapped for their toast
  // texts. Any other reply is tried as an error record; if that fails too, the empty result makes
  // the caller use its general advice.
  if (reply == online::kConnectionErrorMarker) return std::string(online::kConnectionErrorToast);
  if (reply == online::kTimeoutMarker) return std::string(online::kTimeoutToast);
  online::ApiErrorReceiveDataData error;
  if (online::ReadRecord(reply, error)) return error.error;
  return {};
}

}  // namespace

StatisticScreenScript* StatisticScreenScript::instance = nullptr;

void StatisticScreenScript::Reflect(engine::Reflector& r) {
  r.Field("totalGamesPlayedText", totalGamesPlayedText);
  r.Field("winCountText", winCountText);
  r.Field("loseCountText", loseCountText);
  r.Field("sequenceCountText", sequenceCountText);
  r.Field("winStreakText", winStreakText);
  r.Field("loseStreakText", loseStreakText);
  r.Field("blockEnemySequenceText", blockEnemySequenceText);
  r.Field("fastestGameDurationText", fastestGameDurationText);
  r.Field("slowestGameDurationText", slowestGameDurationText);
  r.Field("avgGameDurationText", avgGameDurationText);
  r.Field("singleEyeJokerUseCountText", singleEyeJokerUseCountText);
  r.Field("doubleEyeJokerUseCountText", doubleEyeJokerUseCountText);
  r.Field("loaderObj", loaderObj);
  r.Field("containerObj", containerObj);
  r.Field("cardImg", cardImg);
  r.Field("diceImg", diceImg);
  r.Field("selectedColor", selectedColor);
  r.Field("disSelectedColor", disSelectedColor);
}

void StatisticScreenScript::Awake() { instance = this; }

void StatisticScreenScript::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// CardDataShow called by name counts as a button press and so plays the click.
bool StatisticScreenScript::CallMethod(std::string_view name, bool dryRun) {
  if (name == "CardDataShow") {
    if (!dryRun) CardDataShow(true);
    return true;
  }
  if (name == "DiceDataShow") {
    if (!dryRun) DiceDataShow();
    return true;
  }
  return false;
}

void StatisticScreenScript::LoadStatistics() {
  SetShown(loaderObj, true);
  SetShown(containerObj, false);
  const auto* data = core::PlayerDataManager::Instance;
  auto* api = online::ApiManager::instance;
  if (!api) return;
  // The callback holds a Ref and tests it, because the reply can arrive after this screen has
  // gone. Without player data the request is sent with an empty id.
  api->FetchStatistics(data ? data->userDetailData.id : std::string(),
                       [self = engine::Ref<StatisticScreenScript>(this)](bool ok, const std::string& text) {
                         if (self) self->OnStatisticsResponse(ok, text);
                       });
}

void StatisticScreenScript::OnStatisticsResponse(bool ok, const std::string& text) {
  // The loader must be hidden before CardDataShow below, since Ready refuses to fill the labels
  // while it is active.
  SetShown(loaderObj, false);
  // Read into a local first, so a reply that cannot be read leaves the statistics of an earlier
  // fetch untouched.
  online::StatisticsData read;
  if (ok && online::ReadRecord(text, read)) {
    statistics = read;
    SetShown(containerObj, true);
    CardDataShow(false);
    return;
  }
  if (ok) util::LogError("statistics: a reply that cannot be read");
  online::ShowReplyFailure(text);
  // A reply that arrived but could not be read gives no detail, so the toast reads "Your
  // statistics could not be loaded. Please try again later." After a timeout the prefix is
  // followed by the timeout text instead.
  const std::string detail = ok ? std::string() : FailureDetail(text);
  online::ShowToastText(std::string(kStatisticsFailedPrefix) + (detail.empty() ? std::string(kStatisticsTryAgain) : detail));
}

// Guards the tabs' access to the optional statistics. They must have arrived and no fetch may be
// showing its loader; a loader that is not set counts as not loading.
bool StatisticScreenScript::Ready() const { return statistics.has_value() && !(loaderObj && loaderObj->activeSelf()); }

// Every common label is overwritten on each call, so nothing of the other tab remains. The two
// joker labels are written only for cards; for dice their old values stay but their rows are
// hidden.
void StatisticScreenScript::Fill(const online::GameStats& s, bool card) {
  SetText(totalGamesPlayedText, std::to_string(s.gamesPlayed));
  SetText(winCountText, std::to_string(s.winCount));
  SetText(loseCountText, std::to_string(s.loseCount));
  SetText(sequenceCountText, std::to_string(s.sequenceCount));
  SetText(winStreakText, std::to_string(s.longestWinStreak));
  SetText(loseStreakText, std::to_string(s.longestLoseStreak));
  SetText(blockEnemySequenceText, std::to_string(s.blockedOpponentSequences));
  SetText(fastestGameDurationText, core::PlayerDataManager::FormatDuration(s.fastestWin));
  SetText(slowestGameDurationText, core::PlayerDataManager::FormatDuration(s.slowestWin));
  SetText(avgGameDurationText, core::PlayerDataManager::FormatDuration(s.averageGameDuration));
  if (card) {
    SetText(singleEyeJokerUseCountText, std::to_string(s.singleEyeJokerUses));
    SetText(doubleEyeJokerUseCountText, std::to_string(s.doubleEyeJokerUses));
  }
  ShowRow(singleEyeJokerUseCountText, card);
  ShowRow(doubleEyeJokerUseCountText, card);
  // The tab images swap colours, so exactly one of them carries the selected colour.
  if (auto* image = cardImg.get()) image->color = card ? selectedColor : disSelectedColor;
  if (auto* image = diceImg.get()) image->color = card ? disSelectedColor : selectedColor;
}

void StatisticScreenScript::CardDataShow(bool isBtn) {
  if (isBtn) Click();
  if (!Ready()) return;
  Fill(statistics->cardStats, true);
}

// The click sounds even when the data is not ready, so a tap is always answered; the labels then
// stay as they were.
void StatisticScreenScript::DiceDataShow() {
  Click();
  if (!Ready()) return;
  Fill(statistics->diceStats, false);
}

}  // namespace lobby
