/*
 * Lists the player's coin rewards, shows how many are unclaimed and claims them from the server.
 * FetchInboxRewards asks for a page, and its reply rebuilds the rows and the badge. A row's button
 * passes its reward to ClaimInbox, which keeps the reward's id in claiming_ until OnClaimResponse
 * runs. A granted claim marks the row, stores the server's balance and fetches the list again,
 * while a failed one leaves rows and coins unchanged.
 */
#include "online/social/inbox_reward_manager.h"

#include <utility>

#include "core/feedback/sound_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/screens/coin_effects.h"
#include "lobby/screens/ui_manager.h"
#include "online/messages/read_record.h"
#include "online/messages/wire_texts.h"
#include "online/rest/api_endpoints.h"
#include "platform/engine/scene.h"
#include "platform/util/log.h"

namespace online {

namespace {

void SetShown(const engine::Ref<engine::GameObject>& go, bool on) {
  if (auto* g = go.get()) g->SetActive(on);
}

// The new balance of a granted claim: only a reply that says success and
// carries a whole-number balance grants anything.
bool GrantedBalance(const std::string& text, int& balance) {
  // The types are checked on the raw JSON before the record is read: a success of "true" in quotes
  // or a balance of 12.5 is refused, while true with 1200 passes. On refusal balance keeps the
  // caller's value.
  util::Json j;
  if (!util::ParseJson(text, j) || !j.is_object()) return false;
  const auto success = j.find("success");
  if (success == j.end() || !success->is_boolean() || !success->get<bool>()) return false;
  const auto value = j.find("balance");
  if (value == j.end() || !value->is_number_integer()) return false;
  InboxRewardCollectData reply;
  if (!ReadRecord(text, reply)) return false;
  balance = reply.balance;
  return true;
}

}  // namespace

std::string_view RewardTitle(std::string_view rewardType) {
  return rewardType == kReportRewardType ? kReportRewardTitle : kSupportRewardTitle;
}

// ------------------------------------------------------------ row

bool InboxRewardItem::CallMethod(std::string_view name, bool dryRun) {
  if (name != "ClaimInbox") return false;
  if (!dryRun) {
    if (auto* sound = core::SoundManager::Instance) sound->PlayButtonClick();
    // The row does not change on the click; it turns to claimed once the reply grants the reward.
    if (auto* inbox = InboxRewardManager::instance) inbox->ClaimInbox(reward);
  }
  return true;
}

void InboxRewardItem::SetReward(const InboxReward& value) {
  reward = value;
  for (const auto& text : coinText)
    if (auto* t = text.get()) t->text = std::to_string(reward.coins);
  if (auto* t = titleText.get()) t->text = std::string(RewardTitle(reward.rewardType));
  SetShown(claimedObj, reward.isClaimed);
  SetShown(notClaimedObj, !reward.isClaimed);
}

// Marks this row alone. The badge keeps its number until the next list reply.
void InboxRewardItem::ShowClaimed() {
  reward.isClaimed = true;
  SetShown(claimedObj, true);
  SetShown(notClaimedObj, false);
}

// ------------------------------------------------------------ manager

InboxRewardManager* InboxRewardManager::instance = nullptr;

void InboxRewardManager::Awake() { instance = this; }

void InboxRewardManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void InboxRewardManager::FetchInboxRewards(bool showLoader) {
  auto* api = ApiEndpoints::instance;
  if (!api) return;
  util::Json body = util::Json::object();
  util::Write(body, member::kPage, kInboxPage);
  util::Write(body, member::kLimit, kInboxPageSize);
  api->SendJson(api->baseUrl + api->getRewardInboxUrl, body.dump(), true, showLoader,
                [self = engine::Ref<InboxRewardManager>(this)](bool ok, const std::string& text) {
                  if (self) self->OnInboxRewardsResponse(ok, text);
                });
}

void InboxRewardManager::OnInboxRewardsResponse(bool ok, const std::string& text) {
  if (!ok) {
    // Other failures keep the rows and the badge as they were.
    ShowMarkerToast(text);
    return;
  }
  InboxRewardsData page;
  if (!ReadRecord(text, page)) {
    util::LogError("inbox: a reward list that cannot be read; the rows stay");
    return;
  }
  ShowInboxRewards(page);
}

void InboxRewardManager::ShowInboxRewards(const InboxRewardsData& page) {
  if (auto* parent = container.get()) {
    // Counting down keeps the remaining indices valid if a destroyed child leaves the list at
    // once. Everything under container goes, so rowTemplate must not be placed there.
    for (int i = parent->transform().childCount() - 1; i >= 0; --i)
      scene().Destroy(parent->transform().GetChild(i)->gameObject());
  }
  // Clears the old count first, so the early return for an empty page leaves the badge hidden.
  ShowBadge(0);
  SetShown(noItemsFoundObj, false);
  if (page.rewards.empty()) {
    SetShown(noItemsFoundObj, true);
    return;
  }
  int unclaimed = 0;
  for (const InboxReward& reward : page.rewards) {
    // Counted before the template check, so the badge is right even when no row can be built.
    if (!reward.isClaimed) ++unclaimed;
    if (!rowTemplate || !container) continue;
    engine::GameObject* row = scene().Instantiate(rowTemplate->gameObject(), container.get());
    // A copy of an inactive template would be inactive too, so each row is switched on.
    row->SetActive(true);
    if (auto* item = row->GetComponent<InboxRewardItem>()) item->SetReward(reward);
  }
  ShowBadge(unclaimed);
}

void InboxRewardManager::ShowBadge(int count) {
  // Stored before the text is looked up, so UnclaimedCount works in a scene without a badge.
  unclaimed_ = count;
  auto* text = inboxCounterText.get();
  if (!text) return;
  // At zero the old number stays in the text, but its parent is hidden with it.
  if (count > 0) text->text = std::to_string(count);
  if (auto* badge = text->transform().parent()) badge->gameObject()->SetActive(count > 0);
}

InboxRewardItem* InboxRewardManager::RowFor(const std::string& rewardId) const {
  auto* parent = container.get();
  // An empty id finds nothing; otherwise it would match the first row whose reward has no id.
  if (!parent || rewardId.empty()) return nullptr;
  for (int i = 0; i < parent->transform().childCount(); ++i) {
    engine::GameObject* row = parent->transform().GetChild(i)->gameObject();
    // A destroyed row can still be among the children while a rebuild is under way; without this
    // test the old row could be returned in place of its successor.
    if (row->IsDestroyed()) continue;
    auto* item = row->GetComponent<InboxRewardItem>();
    if (item && item->reward.rewardId == rewardId) return item;
  }
  return nullptr;
}

void InboxRewardManager::ClaimInbox(const InboxReward& reward) {
  if (reward.isClaimed || claiming_.contains(reward.rewardId)) return;
  auto* api = ApiEndpoints::instance;
  if (!api) return;
  // Entered before sending, so a second click on the same reward is ignored until the reply
  // removes the id.
  claiming_.insert(reward.rewardId);
  util::Json body = util::Json::object();
  // The server is told the report and suggestion ids; the reward id serves here to track the claim
  // and find its row.
  util::Write(body, member::kReportId, reward.reportId);
  util::Write(body, member::kSuggestionId, reward.suggestionId);
  util::LogInfo("inbox: claiming reward ", reward.rewardId, " of ", reward.coins, " coins");
  api->SendJson(api->baseUrl + api->claimInboxRewardUrl, body.dump(), true, true,
                [self = engine::Ref<InboxRewardManager>(this), reward](bool ok, const std::string& text) {
                  if (self) self->OnClaimResponse(reward, ok, text);
                });
}

void InboxRewardManager::OnClaimResponse(const InboxReward& reward, bool ok, const std::string& text) {
  // Released before the outcome is looked at, so a failed claim can be tried again.
  claiming_.erase(reward.rewardId);
  if (!ok) {
    // A refusal (claimed before, unknown reward) shows nothing of the server's text.
    ShowMarkerToast(text);
    return;
  }
  int balance = 0;
  if (!GrantedBalance(text, balance)) {
    util::LogError("inbox: the claim of ", reward.rewardId, " was not granted; nothing changes");
    return;
  }
  InboxRewardItem* row = RowFor(reward.rewardId);
  if (row) row->ShowClaimed();
  auto* data = core::PlayerDataManager::Instance;
  if (auto* coins = lobby::VFX_Coins::Instance) {
    // The coins fly out of the row; the burst counts the labels up to the
    // stored balance, which by then is the server's.
    coins->startPoint = row ? &row->transform() : nullptr;
    // The burst needs the balance from before the claim, so it is started before SetCoins. With
    // 1000 stored, a reward of 200 and a reply of 1250, it gets 1000 and 200, and then 1250 is
    // stored as it came, not added up here.
    coins->PlayCoinBurst(data ? data->GetCoins() : 0, reward.coins);
    if (data) data->SetCoins(balance);
  } else {
    if (data) data->SetCoins(balance);
    // Without the coin effect nothing counts the labels up, so they are redrawn directly.
    if (auto* ui = lobby::UiManager::instance) ui->RefreshCoinTexts();
  }
  // Brings the rows and the badge in line with the server after the claim.
  FetchInboxRewards(true);
}

}  // namespace online
