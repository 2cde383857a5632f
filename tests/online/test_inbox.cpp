// The inbox of coin rewards against the local server: the list with its
// badge, claims that take the server's balance, and claims that grant nothing.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../../tools/testserver/protocol.h"
#include "platform/scene/scene_loader.h"
#include "online/messages/wire_texts.h"
#include "lobby/screens/coin_effects.h"
#include "online/social/inbox_reward_manager.h"
#include "online_fixture.h"
#include "support/testserver_process.h"
#include "wiring/game_components.h"

namespace {

using nlohmann::json;
namespace protocol = testserver::protocol;

// Records every list request with its loader flag, and what the rows of two
// rewards showed at the moment the list was asked for again.
class WatchedInbox : public online::InboxRewardManager {
 public:
  // Notes the state before calling the base class, so the record shows the rows as they were when
  // the list was asked for, untouched by that request.
  void FetchInboxRewards(bool showLoader) override {
    fetches.push_back(showLoader);
    if (!watchedId.empty()) {
      const auto* row = RowFor(watchedId);
      // A watched reward without a row is recorded as false, just like a row not yet claimed.
      watchedClaimedAtFetch.push_back(row && row->claimedObj->activeSelf());
    }
    online::InboxRewardManager::FetchInboxRewards(showLoader);
  }
  std::vector<bool> fetches;
  std::string watchedId;
  std::vector<bool> watchedClaimedAtFetch;
};

// The bursts asked for: (balance before, coins added), and where they start.
class RecordingCoins : public lobby::VFX_Coins {
 public:
  void PlayCoinBurst(int balance, int added) override {
    bursts.push_back({balance, added});
    // Describes the latest burst: true when its start point sits on an object that is itself a
    // reward row. No start point gives false.
    startedAtRow = startPoint && startPoint->gameObject()->GetComponent<online::InboxRewardItem>() != nullptr;
  }
  std::vector<std::pair<int, int>> bursts;
  bool startedAtRow = false;
};

// Wires an inbox screen by hand around the server: a hidden row template, a container for its
// clones, a counter inside a badge and a coin effect that records. Tests grant rewards on the
// server, fetch or claim through the inbox, then compare rows, badge, client balance and server
// balance.
class Inbox : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Rows are clones of the template, made by type name.
    scene::RegisterPlatformComponents();
    // Both registrations must come before the first row is cloned, because a clone looks its
    // components up by type name.
    wiring::RegisterGameComponents();
    server_ = std::make_unique<testsupport::TestServerProcess>();
  }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    server_->Control("reset");
    world = std::make_unique<onlinetest::OnlineScene>(server_->BaseUrl());
    guest = server_->CreateGuest();
    world->SignIn(guest);
    // Server and client start from the same 1000 coins, so a later difference comes from the claim
    // under test.
    SetServerCoins(1000);
    world->data->SetCoins(1000);

    engine::Scene& scene = *world->scene;
    engine::GameObject* screen = scene.CreateObject("InboxScreen");
    inbox = screen->AddComponent<WatchedInbox>();
    inbox->container = scene.CreateObject("Rows", screen);
    inbox->noItemsFoundObj = scene.CreateObject("NoItems", screen);
    engine::GameObject* badge = scene.CreateObject("Badge", screen);
    // The counter is a child of the badge, and BadgeShown reads the parent's active flag; the two
    // have to stay nested like this.
    inbox->inboxCounterText = scene.CreateObject("Count", badge)->AddComponent<ui::Text>();

    engine::GameObject* row = scene.CreateObject("RowTemplate", screen);
    // The template stays inactive and outside the container, so it is neither shown nor counted by
    // Rows().
    row->SetActive(false);
    auto* item = row->AddComponent<online::InboxRewardItem>();
    item->titleText = scene.CreateObject("Title", row)->AddComponent<ui::Text>();
    // Two labels show the amount, one of them on the claim button, and both have to be filled.
    item->coinText = {scene.CreateObject("Coins", row)->AddComponent<ui::Text>(),
                      scene.CreateObject("ClaimCoins", row)->AddComponent<ui::Text>()};
    item->claimedObj = scene.CreateObject("Claimed", row);
    item->notClaimedObj = scene.CreateObject("NotClaimed", row);
    inbox->rowTemplate = item;
    coins = scene.CreateObject("Coins")->AddComponent<RecordingCoins>();
    world->Frame();
  }
  // The scene goes away after each test, while the server process it talks to is still running.
  void TearDown() override { world.reset(); }

  void SetServerCoins(int coins) { server_->Control("account", {{"userId", guest.userId}, {"coins", coins}}); }
  int ServerCoins() {
    // Reads the balance back the way a client does, so it is the server's own figure and
    // independent of what the scene has stored.
    const auto reply = server_->Post(std::string(protocol::DefaultPath("getPlayerDataUrl")), "{}", guest.token);
    return json::parse(reply.body).at("data").at(0).at("coins").get<int>();
  }
  int Requests(std::string_view operation) {
    // A path that has not been requested is missing from the counts and reads as 0.
    return server_->Control("requests").at("counts").value(std::string(protocol::DefaultPath(operation)), 0);
  }
  // A reward granted for a support message or a report of the player's own.
  json Grant(int coins, bool forReport = false) {
    // The reward needs something to be granted for, so the player first sends a real report or
    // support message. The id in the server's reply is then passed on with the coins. The returned
    // reward carries the rewardId, reportId and suggestionId that the tests use.
    json kept;
    if (forReport) {
      // A report needs a second account to be about, so one is created for it.
      const auto other = server_->CreateGuest();
      const json report = {{online::member::kReporterId, guest.userId},
                           {online::member::kReportedUserId, other.userId},
                           {online::member::kText, "Abusive name: an insult to everyone at the table"}};
      kept = json::parse(server_->Post(std::string(protocol::DefaultPath("reportUserUrl")), report.dump(), guest.token).body);
    } else {
      const json message = {{online::member::kUserId, guest.userId}, {online::member::kText, "The dice are great fun"}};
      kept = json::parse(
          server_->Post(std::string(protocol::DefaultPath("suggestionSubmitUrl")), message.dump(), guest.token).body);
    }
    json grant = {{"userId", guest.userId}, {"coins", coins}};
    // The reply names the kind of message it kept, so copying whichever id is present covers both
    // branches. A reply with neither id leaves the grant without one, and the check below reports
    // a refusal.
    for (const char* id : {online::member::kReportId, online::member::kSuggestionId})
      if (kept.contains(id)) grant[id] = kept[id];
    const json granted = server_->Control("reward", grant);
    EXPECT_TRUE(granted.at("success").get<bool>()) << granted.dump();
    return granted.at("reward");
  }
  // Claims without going through the inbox, so the scene learns nothing of it until it fetches
  // again.
  void ClaimOnServer(const json& reward) {
    const json body = {{online::member::kReportId, reward.at("reportId")},
                       {online::member::kSuggestionId, reward.at("suggestionId")}};
    ASSERT_EQ(server_->Post(std::string(protocol::DefaultPath("claimInboxRewardUrl")), body.dump(), guest.token).status,
              200u);
  }
  // The list as the player sees it after a fetch.
  void Fetch(bool loader = false) {
    // Counted first so that an earlier fetch cannot satisfy the wait. The second condition waits
    // for the reply as well, since the server counts a request before the client has its answer.
    const int before = Requests("getRewardInboxUrl");
    inbox->FetchInboxRewards(loader);
    // In a helper a failed ASSERT leaves just the helper; the calling test carries on.
    ASSERT_TRUE(world->Until([&] { return Requests("getRewardInboxUrl") > before && world->http.InFlight() == 0; }));
  }
  std::vector<online::InboxRewardItem*> Rows() const {
    std::vector<online::InboxRewardItem*> rows;
    engine::Transform& parent = inbox->container->transform();
    for (int i = 0; i < parent.childCount(); ++i) {
      engine::GameObject* go = parent.GetChild(i)->gameObject();
      // A row that was destroyed can still hang under the container until the scene has cleaned
      // up, so such children are skipped.
      if (!go->IsDestroyed()) rows.push_back(go->GetComponent<online::InboxRewardItem>());
    }
    return rows;
  }
  bool BadgeShown() const { return inbox->inboxCounterText->transform().parent()->gameObject()->activeSelf(); }
  bool ShowsClaimed(const online::InboxRewardItem* row) const {
    // Asks for both halves, so a row that shows both objects, or neither, does not count as
    // claimed.
    return row->claimedObj->activeSelf() && !row->notClaimedObj->activeSelf();
  }
  // Claims through the row's button and waits for the reply.
  void ClaimThroughRow(const std::string& rewardId) {
    online::InboxRewardItem* row = inbox->RowFor(rewardId);
    ASSERT_NE(row, nullptr);
    const int before = Requests("claimInboxRewardUrl");
    // Calls the method by name, as the button does; the result must be true, or the name no longer
    // matches a method of the row.
    ASSERT_TRUE(row->CallMethod("ClaimInbox"));
    ASSERT_TRUE(world->Until([&] { return Requests("claimInboxRewardUrl") > before && world->http.InFlight() == 0; }));
  }

  static std::unique_ptr<testsupport::TestServerProcess> server_;
  std::unique_ptr<onlinetest::OnlineScene> world;
  testsupport::Guest guest;
  WatchedInbox* inbox = nullptr;
  RecordingCoins* coins = nullptr;
};

std::unique_ptr<testsupport::TestServerProcess> Inbox::server_;

// The badge counts unclaimed rewards while the list shows all of them: three granted, one claimed,
// so three rows and a 2.
TEST_F(Inbox, ThreeRewardsWithOneClaimedShowThreeRowsAndABadgeOfTwo) {
  const json report = Grant(40, true);
  const json claimed = Grant(25);
  Grant(10);
  // Claimed before the first fetch, so the claimed look must come from the server's list and not
  // from a claim made in this scene.
  ClaimOnServer(claimed);
  Fetch();

  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(BadgeShown());
  EXPECT_EQ(inbox->inboxCounterText->text, "2");
  EXPECT_FALSE(world->Showing(inbox->noItemsFoundObj));
  int claimedRows = 0;
  for (const auto* row : rows) {
    ASSERT_EQ(row->coinText.size(), 2u);
    for (const auto& text : row->coinText) EXPECT_EQ(text->text, std::to_string(row->reward.coins));
    EXPECT_EQ(row->claimedObj->activeSelf(), !row->notClaimedObj->activeSelf());
    claimedRows += ShowsClaimed(row) ? 1 : 0;
    // Compares by reward id, so the test does not depend on the order of the rows.
    EXPECT_EQ(ShowsClaimed(row), row->reward.rewardId == claimed.at("rewardId").get<std::string>());
  }
  EXPECT_EQ(claimedRows, 1);
  // The title follows from what the reward was granted for: the report gives one text, the support
  // message the other.
  EXPECT_EQ(inbox->RowFor(report.at("rewardId"))->titleText->text, online::kReportRewardTitle);
  EXPECT_EQ(inbox->RowFor(claimed.at("rewardId"))->titleText->text, online::kSupportRewardTitle);

  // A page without rewards takes every row away and hides the badge.
  inbox->ShowInboxRewards(online::InboxRewardsData{});
  // Gives the scene a tick to finish with the rows taken away before the container is checked.
  world->Frame();
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(world->Showing(inbox->noItemsFoundObj));
  EXPECT_FALSE(BadgeShown());
}

TEST_F(Inbox, EverySignInFetchesTheListWithoutTheLoader) {
  Grant(30);
  Grant(20);
  // Signing in reaches the inbox through this shared pointer, so it has to be the one built here.
  ASSERT_EQ(online::InboxRewardManager::instance, inbox);
  world->account->FetchPlayerData();
  ASSERT_TRUE(world->Until([&] { return world->account->isLoadingSuccess; }));
  // Signing in can succeed while the list request it started is still on its way.
  ASSERT_TRUE(world->Until([&] { return world->http.InFlight() == 0; }));
  // Comparing the whole vector checks two things at once: exactly one fetch, and that one without
  // the loader.
  EXPECT_EQ(inbox->fetches, std::vector<bool>{false});
  EXPECT_TRUE(BadgeShown());
  EXPECT_EQ(inbox->inboxCounterText->text, "2");
  EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(Inbox, AnEmptyInboxShowsTheNoticeAndNoBadge) {
  // Switched on by hand first, so finding it hidden afterwards proves that the fetch switched it
  // off.
  inbox->inboxCounterText->transform().parent()->gameObject()->SetActive(true);
  Fetch();
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(world->Showing(inbox->noItemsFoundObj));
  EXPECT_FALSE(BadgeShown());
}

TEST_F(Inbox, TheServersPagesStartAtOneAndEndEmpty) {
  Grant(10);
  // Pairs of a page number and the rewards expected on it, with one reward in the inbox. Page -5
  // is treated as page 1 and returns it, while page 2 is past the end. The largest 64-bit number
  // must also give an empty page, although multiplying it by a page size above one would overflow.
  const std::pair<json, std::size_t> cases[] = {
      {1, 1}, {-5, 1}, {2, 0}, {std::numeric_limits<long long>::max(), 0}};
  for (const auto& [page, rewards] : cases) {
    SCOPED_TRACE(page.dump());
    const json body = {{online::member::kPage, page}, {online::member::kLimit, online::kInboxPageSize}};
    const auto reply = server_->Post(std::string(protocol::DefaultPath("getRewardInboxUrl")), body.dump(), guest.token);
    // An empty page is still a success; a page past the end is no error.
    ASSERT_EQ(reply.status, 200u);
    EXPECT_EQ(json::parse(reply.body).at("rewards").size(), rewards);
  }
}

TEST_F(Inbox, AClaimTakesTheServersBalanceAndTheListFollowsWithTheLoader) {
  const json reward = Grant(50);
  Grant(5);
  Fetch();
  ASSERT_EQ(inbox->inboxCounterText->text, "2");
  const std::string id = reward.at("rewardId");
  // From here on each fetch also records whether this reward's row shows as claimed.
  inbox->watchedId = id;
  // Drops the fetch made above, so the vector compared below holds just the one that follows the
  // claim.
  inbox->fetches.clear();

  ClaimThroughRow(id);
  // The burst gets the old balance and the amount, 1000 and 50, while the stored balance already
  // ends at 1050. Passing the new balance would make the effect count from the wrong number.
  EXPECT_EQ(coins->bursts, (std::vector<std::pair<int, int>>{{1000, 50}})) << "from the balance before, by the reward";
  EXPECT_TRUE(coins->startedAtRow);
  EXPECT_EQ(world->data->GetCoins(), 1050);
  EXPECT_EQ(ServerCoins(), 1050);
  ASSERT_EQ(inbox->fetches, std::vector<bool>{true}) << "the list is fetched again, with the loader";
  EXPECT_EQ(inbox->watchedClaimedAtFetch, std::vector<bool>{true}) << "the row turned claimed before the list came back";
  // The claim's reply starts another list request, so the badge is not final until that one is
  // answered too.
  ASSERT_TRUE(world->Until([&] { return world->http.InFlight() == 0; }));
  // Two rewards were open and one is claimed now, leaving the one of 5 coins.
  EXPECT_EQ(inbox->inboxCounterText->text, "1");
  EXPECT_TRUE(ShowsClaimed(inbox->RowFor(id)));
  EXPECT_TRUE(world->Toast().empty());

  // Its button now sends nothing.
  const int claims = Requests("claimInboxRewardUrl");
  inbox->RowFor(id)->CallMethod("ClaimInbox");
  // Runs the scene for a while, so that a request sent by mistake would have time to reach the
  // server and be counted.
  world->AdvanceScene(0.2);
  EXPECT_EQ(Requests("claimInboxRewardUrl"), claims);
}

TEST_F(Inbox, ASecondClaimIsRefusedByTheServerAndChangesNothing) {
  const json reward = Grant(50);
  Fetch();
  // Claimed meanwhile on another device: this list still offers it.
  ClaimOnServer(reward);
  ASSERT_EQ(ServerCoins(), 1050);
  // Keeps the client on the balance from before the other device's claim. The server is at 1050,
  // so a client that wrongly took a balance from the refusal would stand out.
  world->data->SetCoins(1000);
  const std::size_t fetches = inbox->fetches.size();

  ClaimThroughRow(reward.at("rewardId"));
  // The row goes on offering the reward, because a refusal neither marks it nor fetches the list
  // again.
  EXPECT_FALSE(ShowsClaimed(inbox->RowFor(reward.at("rewardId"))));
  EXPECT_EQ(world->data->GetCoins(), 1000) << "a refused claim leaves the stored balance";
  EXPECT_EQ(ServerCoins(), 1050) << "the server paid once";
  EXPECT_TRUE(world->Toast().empty()) << "the server's refusal is not shown: " << world->Toast();
  EXPECT_EQ(inbox->fetches.size(), fetches) << "no list request follows a refusal";
}

// Feeds the client one bad claim reply after another for the same reward. Reusing it works because
// no case may mark the row claimed; a case that did would leave the next one with a button that
// sends nothing.
TEST_F(Inbox, ClaimRepliesThatGrantNothingMarkNothingAndKeepTheBalance) {
  struct Case {
    const char* name;
    unsigned status;
    json body;
    std::string toast;  // empty: none
  };
  // The balance of 5000 is far from the 1000 in use, so a client that took it from a failed reply,
  // or from text in place of a number, would be caught. The time-out is the one case that the
  // player is told about.
  const std::vector<Case> cases = {
      {"success false", 200, {{"success", false}, {"balance", 5000}}, ""},
      {"no balance", 200, {{"success", true}, {"coins", 50}}, ""},
      {"a balance that is not a number", 200, {{"success", true}, {"balance", "5000"}}, ""},
      {"not a JSON object", 200, "<html>gateway</html>", ""},
      {"an error status with the server's text", 500, {{"success", false}, {"error", "database is down"}}, ""},
      {"a time-out", 408, {{"error", "slow"}}, std::string(online::kTimeoutToast)},
  };
  const json reward = Grant(50);
  Fetch();
  const std::string id = reward.at("rewardId");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The label keeps its text, so without this a toast from one case could be taken for the next
    // one's.
    world->toasts->text->text.clear();
    // Has the server answer the claim path with this case's status and body instead of handling
    // the claim.
    ASSERT_TRUE(server_->Control("script", {{"path", protocol::DefaultPath("claimInboxRewardUrl")},
                                            {"status", c.status},
                                            {"body", c.body}})
                    .at("success")
                    .get<bool>());
    const std::size_t fetches = inbox->fetches.size();
    ClaimThroughRow(id);
    EXPECT_FALSE(ShowsClaimed(inbox->RowFor(id)));
    EXPECT_EQ(world->data->GetCoins(), 1000);
    EXPECT_TRUE(coins->bursts.empty());
    EXPECT_EQ(world->Toast(), c.toast);
    // No new list request: a claim that granted nothing leaves the list as it is.
    EXPECT_EQ(inbox->fetches.size(), fetches);
  }
  // Nothing of the above reached the server's own claim.
  EXPECT_EQ(ServerCoins(), 1000);
}

// Rebuilds the rows between a claim and its reply, which is when a row pointer or position
// remembered at the tap would go stale.
TEST_F(Inbox, AClaimReplyFindsItsRewardByIdAfterTheRowsWereRebuilt) {
  const json first = Grant(50);
  const json second = Grant(30);
  Fetch();
  const std::string id = first.at("rewardId");
  inbox->watchedId = id;
  // The 300 ms delay holds the reply back long enough for the rebuild below to happen first.
  ASSERT_TRUE(server_->Control("script", {{"path", protocol::DefaultPath("claimInboxRewardUrl")},
                                          {"delayMs", 300},
                                          {"body", {{"success", true}, {"rewardId", id}, {"coins", 50}, {"balance", 1050}}}})
                  .at("success")
                  .get<bool>());
  const online::InboxRewardItem* row = inbox->RowFor(id);
  ASSERT_NE(row, nullptr);
  // A copy, since the rebuild takes away the row that holds the original.
  online::InboxReward tapped = row->reward;
  inbox->ClaimInbox(tapped);
  // While the claim is on its way the list is rebuilt in the other order.
  online::InboxRewardsData page;
  // The second reward now comes first, so a claim matched by position would mark the wrong row.
  // Both entries are copied into the page before the rows are replaced.
  page.rewards = {inbox->RowFor(second.at("rewardId"))->reward, tapped};
  inbox->ShowInboxRewards(page);
  // Cleared after the rebuild, so what is recorded from here on belongs to the claim's reply.
  inbox->fetches.clear();
  inbox->watchedClaimedAtFetch.clear();

  // The fetch that follows a successful claim serves as the sign that the delayed reply was
  // handled.
  ASSERT_TRUE(world->Until([&] { return !inbox->fetches.empty(); }));
  // The rebuilt row of the claimed reward had already changed when the list was asked for again,
  // so it was found by its id.
  EXPECT_EQ(inbox->watchedClaimedAtFetch, std::vector<bool>{true});
  EXPECT_FALSE(ShowsClaimed(inbox->RowFor(second.at("rewardId"))));
  EXPECT_EQ(world->data->GetCoins(), 1050);
}

}  // namespace
