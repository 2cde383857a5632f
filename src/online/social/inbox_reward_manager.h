#pragma once
// The inbox of coin rewards the server grants for the player's reports and
// support messages. The server keeps the balance: a claim's reply carries
// the new one, which replaces the stored balance.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "online/messages/rest_records.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphics.h"

namespace online {

// The reward type of a report's reward; every other type reads as support.
inline constexpr std::string_view kReportRewardType = "report";
inline constexpr std::string_view kReportRewardTitle = "Report reward";
inline constexpr std::string_view kSupportRewardTitle = "Feedback reward";
// Only the first page is ever asked for.
inline constexpr int kInboxPage = 1;
inline constexpr int kInboxPageSize = 20;

// One reward row.
class InboxRewardItem : public engine::Component {
 public:
  const char* TypeName() const override { return "InboxRewardItem"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("titleText", titleText);
    r.Field("coinText", coinText);
    r.Field("claimedObj", claimedObj);
    r.Field("notClaimedObj", notClaimedObj);
  }
  // "ClaimInbox": the row's claim button.
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  void SetReward(const InboxReward& value);
  void ShowClaimed();

  engine::Ref<ui::Text> titleText;
  std::vector<engine::Ref<ui::Text>> coinText;  // both show the coins
  engine::Ref<engine::GameObject> claimedObj;
  engine::Ref<engine::GameObject> notClaimedObj;

  InboxReward reward;
};

// Operations other subsystems call are virtual so tests can observe them.
class InboxRewardManager : public engine::Component {
 public:
  static InboxRewardManager* instance;
  const char* TypeName() const override { return "InboxRewardManager"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("container", container);
    r.Field("rowTemplate", rowTemplate);
    r.Field("noItemsFoundObj", noItemsFoundObj);
    r.Field("inboxCounterText", inboxCounterText);
    r.Field("inboxScreen", inboxScreen);
  }
  void Awake() override;
  void OnDestroy() override;

  // Requests the first page and shows it.
  virtual void FetchInboxRewards(bool showLoader);
  void OnInboxRewardsResponse(bool ok, const std::string& text);
  // Rebuilds the rows and the badge from one page.
  void ShowInboxRewards(const InboxRewardsData& page);
  // The claim of one row's reward; a claimed reward, or one whose claim is
  // still on its way, sends nothing.
  void ClaimInbox(const InboxReward& reward);
  // The reply of the claim of `reward`. The rows may have been rebuilt since
  // the claim went out, so the row is found again by the reward's id.
  void OnClaimResponse(const InboxReward& reward, bool ok, const std::string& text);

  // The unclaimed rewards of the last list reply.
  int UnclaimedCount() const { return unclaimed_; }
  // The row showing a reward, if any.
  InboxRewardItem* RowFor(const std::string& rewardId) const;

  engine::Ref<engine::GameObject> container;  // parent of the rows
  engine::Ref<InboxRewardItem> rowTemplate;
  engine::Ref<engine::GameObject> noItemsFoundObj;
  engine::Ref<ui::Text> inboxCounterText;  // its parent is the badge
  engine::Ref<engine::GameObject> inboxScreen;

 private:
  void ShowBadge(int count);

  int unclaimed_ = 0;
  std::set<std::string> claiming_;  // reward ids whose claim has no reply yet
};

// The title of a reward row by its type.
std::string_view RewardTitle(std::string_view rewardType);

}  // namespace online
