// The account operations and the login completion against the local server.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../../tools/testserver/protocol.h"
#include "online/messages/wire_texts.h"
#include "online_fixture.h"
#include "support/identity_tokens.h"
#include "support/store_receipts.h"
#include "support/testserver_process.h"

namespace {

using nlohmann::json;
using onlinetest::Calls;
namespace protocol = testserver::protocol;

class Account : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<testsupport::TestServerProcess>(
        std::vector<std::string>{"--signin-key", testsupport::TestSigninKey().file});
  }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override {
    server_->Control("reset");
    world = std::make_unique<onlinetest::OnlineScene>(server_->BaseUrl());
  }
  void TearDown() override { world.reset(); }

  void Script(const std::string& path, json script) {
    script["path"] = path;
    ASSERT_TRUE(server_->Control("script", script).at("success").get<bool>());
  }
  int RequestsTo(const std::string& path) { return server_->Control("requests").at("counts").value(path, 0); }
  json LastBody() { return json::parse(server_->Control("requests").at("last").at("body").get<std::string>()); }
  // A stored sign-in of a fresh guest, then the account request and its reply.
  testsupport::Guest SignInAndFetch(const json& patch = json::object()) {
    const auto guest = server_->CreateGuest();
    if (!patch.empty()) {
      json body = patch;
      body["userId"] = guest.userId;
      server_->Control("account", body);
    }
    world->data->SetAccessToken(guest.token);
    world->data->SetIsLoggedIn(1);
    world->account->FetchPlayerData();
    EXPECT_TRUE(world->Until([&] { return world->account->isLoadingSuccess; }));
    // The requests that follow a sign-in are answered before the test goes on.
    EXPECT_TRUE(world->Until([&] { return world->http.InFlight() == 0; }));
    return guest;
  }
  bool Flushed(const std::string& path, int count) {
    return world->Until([&] { return RequestsTo(path) >= count && world->http.InFlight() == 0; });
  }

  static std::unique_ptr<testsupport::TestServerProcess> server_;
  std::unique_ptr<onlinetest::OnlineScene> world;
};

std::unique_ptr<testsupport::TestServerProcess> Account::server_;

TEST_F(Account, GuestSignInCompletesThroughTheAccountRecordInOrder) {
  world->account->LoginAsGuest();
  ASSERT_TRUE(world->Until([&] { return world->account->isLoadingSuccess; }));
  EXPECT_FALSE(world->data->GetAccessToken().empty());
  EXPECT_EQ(world->data->GetIsLoggedIn(), 1);
  EXPECT_TRUE(world->account->isUserLoggedIn);
  EXPECT_EQ(world->data->GetCoins(), 1000);
  EXPECT_EQ(world->data->GetPlayerName(), "Guest");
  EXPECT_EQ(world->data->userDetailData.auth_type, protocol::value::kGuestAuth);
  EXPECT_TRUE(world->Showing(world->ui->homeScreen));
  EXPECT_TRUE(world->Showing(world->ui->headerObject));
  EXPECT_FALSE(world->Showing(world->ui->welcomeScreen));
  EXPECT_TRUE(world->Showing(world->ui->homeLoginGoogleButton)) << "offered to guests";
  EXPECT_EQ(world->ui->userIdText->text, world->data->GetUsername());
  EXPECT_FALSE(world->data->GetUsername().empty());

  const std::vector<std::string> order = {
      "IAPManager.SetNoAdsPurchased(0)",      "MainAdManager.FetchAdConfig",
      "DailyRewardManager.StartRewardCycle",  "SpinWheelManager.StartSpinCooldown",
      "SpinWheelManager.RefreshSpinState",    "XPHandler.InitXp(0,0)",
      "UiManager.CheckForWelcomeScreen",      "DailyChallangeManager.RefreshChallenges",
      "InboxRewardManager.FetchInboxRewards(0)", "StatisticScreenScript.LoadStatistics",
      "AnalyticsManager.SetAnalyticsUserId",  "UiManager.RefreshProfile",
      "UiManager.RefreshCoinTexts"};
  int last = -1;
  for (const auto& call : order) {
    const int at = Calls().IndexOf(call);
    EXPECT_GT(at, last) << call;
    last = std::max(last, at);
  }
  // The socket opens two seconds later, as that player.
  world->AdvanceScene(1.9);
  EXPECT_FALSE(world->socket->socket.has_value());
  world->AdvanceScene(0.2);
  ASSERT_TRUE(world->Until([&] { return world->socket->isSocketConnected; }));
  ASSERT_TRUE(world->Until([&] {
    const json connected = server_->Control("state").at("connected");
    return std::find(connected.begin(), connected.end(), world->data->userDetailData.id) != connected.end();
  }));
}

TEST_F(Account, WelcomeBonusIsMarkedOnlyForAnExistingBalanceOnANewInstallation) {
  struct Case {
    int coins;
    int claimedBefore;
    bool marks;
  };
  for (const Case c : {Case{1200, 0, true}, Case{0, 0, false}, Case{1200, 1, false}}) {
    TearDown();
    SetUp();
    world->data->SetWelcomeBonusClaimed(c.claimedBefore);
    SignInAndFetch({{"coins", c.coins}});
    EXPECT_EQ(Calls().Has("DailyRewardManager.StartRewardCycle"), c.marks) << c.coins;
    EXPECT_EQ(Calls().Has("SpinWheelManager.StartSpinCooldown"), c.marks) << c.coins;
    EXPECT_EQ(world->Showing(world->ui->welcomeBonusPanel), !c.marks) << c.coins;
    EXPECT_EQ(world->data->GetWelcomeBonusClaimed(), c.marks ? 1 : c.claimedBefore);
    EXPECT_TRUE(Calls().Has("SpinWheelManager.RefreshSpinState"));
  }
}

TEST_F(Account, ABlockedAccountGetsThePopupAndNothingStarts) {
  SignInAndFetch({{"accountstatus", "blocked"}});
  EXPECT_EQ(world->PopupTitle(), core::kAccountBlockedPopupTitle);
  EXPECT_FALSE(world->account->isUserLoggedIn);
  EXPECT_TRUE(world->account->isLoadingSuccess);
  for (const char* call : {"DailyChallangeManager.RefreshChallenges", "InboxRewardManager", "XPHandler",
                           "StatisticScreenScript", "MainAdManager.FetchAdConfig"}) {
    EXPECT_FALSE(Calls().Has(call)) << call;
  }
  EXPECT_TRUE(Calls().Has("UiManager.RefreshProfile"));
  EXPECT_TRUE(Calls().Has("UiManager.RefreshCoinTexts"));
  world->AdvanceScene(3);
  EXPECT_FALSE(world->socket->socket.has_value());
  EXPECT_EQ(RequestsTo(world->api->getPlayerStatisticsUrl), 0);

  world->popup->positiveButton->onClick.Invoke();
  EXPECT_TRUE(Calls().Has("UiManager.SettingContactUsClick"));
  world->popup->negativeButton->onClick.Invoke();
  EXPECT_TRUE(Calls().Has("UiManager.SettingSignOutClick"));
}

TEST_F(Account, AnEmptyAccountListSignsOutWithTheNoAccountToast) {
  world->data->SetCoins(55);
  Script(world->api->getPlayerDataUrl, {{"status", 200}, {"body", R"({"success":true,"data":[],"error":""})"}});
  world->data->userDetailData.id = "stale";
  SignInAndFetch();
  EXPECT_EQ(world->Toast(), online::kNoAccountToast);
  EXPECT_FALSE(world->account->isUserLoggedIn);
  EXPECT_TRUE(world->data->GetAccessToken().empty());
  EXPECT_EQ(world->data->GetCoins(), 0) << "the whole store is cleared";
  EXPECT_TRUE(world->data->userDetailData.id.empty());
  EXPECT_TRUE(world->Showing(world->ui->welcomeScreen));
  EXPECT_FALSE(world->Showing(world->ui->homeScreen));
}

TEST_F(Account, FailuresOfTheAccountRequest) {
  struct Case {
    const char* name;
    unsigned status;
    std::string body;
    std::string toast;
    bool clears;
    bool ends;  // isLoadingSuccess
  };
  const Case cases[] = {
      {"Rejected", 401, R"({"success":false,"error":"UNAUTHORIZED"})", std::string(online::kSignedOutToast), true,
       true},
      {"SecondRejectedText", 403, R"({"success":false,"error":"Account Not Found"})", "Account Not Found", true, true},
      {"OtherError", 500, R"({"success":false,"error":"Try later"})", "Try later", false, true},
      {"Timeout", 408, "{}", std::string(online::kTimeoutToast), false, false},
      {"NotJson", 502, "<html>", "", false, true},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    Script(world->api->getPlayerDataUrl, {{"status", c.status}, {"body", c.body}});
    world->data->SetAccessToken("t");
    world->data->SetIsLoggedIn(1);
    world->account->FetchPlayerData();
    ASSERT_TRUE(world->Until([&] { return RequestsTo(world->api->getPlayerDataUrl) == 1 && world->http.InFlight() == 0; }));
    world->Frame();
    EXPECT_EQ(world->Toast(), c.toast) << c.name;
    EXPECT_EQ(world->data->GetAccessToken().empty(), c.clears) << c.name;
    EXPECT_EQ(world->account->isLoadingSuccess, c.ends) << c.name;
    EXPECT_EQ(world->splash->isInternetConnected, c.ends) << c.name;
    if (c.ends) {
      EXPECT_TRUE(world->Showing(world->ui->welcomeScreen)) << c.name;
    }
  }
}

TEST_F(Account, AnUnreadableServerTimeFallsBackToTheDeviceClock) {
  Script(world->api->getPlayerDataUrl,
         {{"status", 200},
          {"body", R"({"data":[{"id":"u1","accountstatus":"active","globalTimestamp":"yesterday"}]})"}});
  SignInAndFetch();
  EXPECT_EQ(world->data->GetServerNow(), world->clock.UtcNow());
  TearDown();
  SetUp();
  Script(world->api->getPlayerDataUrl,
         {{"status", 200},
          {"body", R"({"data":[{"id":"u1","accountstatus":"active","globalTimestamp":"2031-02-03T04:05:06Z"}]})"}});
  SignInAndFetch();
  EXPECT_EQ(core::FormatDateTime(world->data->GetServerNow()), "2031-02-03T04:05:06.000Z");
}

TEST_F(Account, LocalGamesAreUploadedOnceTheServerHasNoCardGames) {
  struct Case {
    int games, wins, losses;
    int sentWins, sentLosses;
  };
  for (const Case c : {Case{10, 7, 5, 7, 3}, Case{4, 6, 0, 4, 0}, Case{8, 5, 3, 5, 3}}) {
    TearDown();
    SetUp();
    world->data->SetLocalGamesPlayed(c.games);
    world->data->SetLocalWins(c.wins);
    world->data->SetLocalLosses(c.losses);
    world->data->SetGamesQuit(2);
    SignInAndFetch();
    ASSERT_TRUE(Flushed(world->api->syncUserStatisticsUrl, 1));
    const json body = LastBody();
    EXPECT_EQ(body.at(protocol::member::kMigrate), true);
    EXPECT_EQ(body.at(protocol::member::kUserId), world->data->userDetailData.id);
    EXPECT_EQ(body.at(protocol::member::kGameType), protocol::value::kCardGame);
    EXPECT_EQ(body.at(protocol::member::kGamesPlayed), c.games);
    EXPECT_EQ(body.at(protocol::member::kWinCount), c.sentWins);
    EXPECT_EQ(body.at(protocol::member::kLoseCount), c.sentLosses);
    EXPECT_EQ(world->data->GetLocalWins(), c.sentWins);
    EXPECT_EQ(world->data->GetGamesQuit(), c.wins + c.losses == c.games ? 2 : 0);
  }
  // Now the server has card games: no second upload.
  world->account->FetchOwnStatistics();
  ASSERT_TRUE(Flushed(world->api->getPlayerStatisticsUrl, 2));
  world->AdvanceScene(0.2);
  EXPECT_EQ(RequestsTo(world->api->syncUserStatisticsUrl), 1);
}

TEST_F(Account, CoinChangesTakeTheServersBalance) {
  SignInAndFetch();
  world->data->SetCoins(5);
  Calls().Clear();
  world->account->ManageCoins(-300, true);
  ASSERT_TRUE(world->Until([&] { return world->data->GetCoins() == 700; }));
  EXPECT_TRUE(Calls().Has("UiManager.RefreshCoinTexts"));
  EXPECT_EQ(LastBody(), json({{protocol::member::kCoinChange, -300}}));

  Calls().Clear();
  world->account->ManageCoins(10, false);
  ASSERT_TRUE(world->Until([&] { return world->data->GetCoins() == 710; }));
  world->AdvanceScene(0.1);
  EXPECT_FALSE(Calls().Has("UiManager.RefreshCoinTexts"));
}

TEST_F(Account, ARefusedCoinChangeShowsNothingAndKeepsTheLocalBalance) {
  SignInAndFetch();
  world->data->SetCoins(900);
  world->toasts->text->text.clear();
  world->account->ManageCoins(-5000, true);  // more than the account holds
  ASSERT_TRUE(Flushed(world->api->manageCoinUrl, 1));
  world->AdvanceScene(0.1);
  EXPECT_EQ(world->Toast(), "");
  EXPECT_EQ(world->data->GetCoins(), 900);
}

TEST_F(Account, SocialLoginLinksOnlyAStoredSignIn) {
  // A token without the signed-in flag is a fresh provider sign-in.
  world->data->SetAccessToken("left-over");
  world->data->SetIsLoggedIn(0);
  const std::string& key = testsupport::TestSigninKey().raw;
  world->account->SocialLogin("google", testsupport::SignIdentityToken(key, testsupport::IdentityClaims("google", "g-1")),
                              "g-1", "Gina");
  ASSERT_TRUE(world->Until([&] { return world->account->isLoadingSuccess; }));
  EXPECT_EQ(RequestsTo(world->api->freshAuth + "google"), 1);
  EXPECT_EQ(RequestsTo(world->api->upgradeAuth), 0);
  EXPECT_TRUE(world->account->isUserLoggedIn);

  // Signed in now: the next provider result links.
  world->account->isLoadingSuccess = false;
  world->account->SocialLogin("facebook",
                              testsupport::SignIdentityToken(key, testsupport::IdentityClaims("facebook", "f-1")), "f-1",
                              "Fay");
  ASSERT_TRUE(world->Until([&] { return world->account->isLoadingSuccess; }));
  EXPECT_EQ(RequestsTo(world->api->upgradeAuth), 1);
  EXPECT_EQ(world->data->userDetailData.auth_type, "facebook");
  EXPECT_EQ(world->data->GetPlayerName(), "Fay");
}

TEST_F(Account, ALinkRefusedWithAnErrorStatusShowsTheAlreadyLinkedPopup) {
  SignInAndFetch();
  Script(world->api->upgradeAuth, {{"status", 409}, {"body", R"({"success":false,"error":"taken elsewhere"})"}});
  world->ui->saveDataScreen->SetActive(true);
  world->account->SocialLogin("google", "t", "g", "G");
  ASSERT_TRUE(world->Until([&] { return world->PopupTitle() == core::kAccountLinkErrorPopupTitle; }));
  EXPECT_EQ(world->Toast(), "taken elsewhere");
  EXPECT_FALSE(world->Showing(world->ui->saveDataScreen));
}

TEST_F(Account, ALinkAnsweredWithoutSuccessShowsOnlyItsError) {
  struct Case {
    std::string body;
    std::string toast;
    bool popup;
  };
  const Case cases[] = {
      {R"({"success":false,"error":"quota"})", "quota", false},
      {R"({"success":false,"error":"account already linked"})", "account already linked", true},
      {R"({"success":false})", std::string(online::kLinkFailedToast), false},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    SignInAndFetch();
    Script(world->api->upgradeAuth, {{"status", 200}, {"body", c.body}});
    world->account->SocialLogin("google", "t", "g", "G");
    ASSERT_TRUE(Flushed(world->api->upgradeAuth, 1));
    world->Frame();
    EXPECT_EQ(world->Toast(), c.toast);
    EXPECT_EQ(world->PopupTitle() == core::kAccountLinkErrorPopupTitle, c.popup) << c.body;
  }
}

TEST_F(Account, OperationsSendTheirMembers) {
  SignInAndFetch();
  const std::string& id = world->data->userDetailData.id;
  world->account->IncrementStatistic("sequenceCount", 1, core::GameType::Dice);
  ASSERT_TRUE(Flushed(world->api->syncUserStatisticsUrl, 1));
  EXPECT_EQ(LastBody(), json({{"userId", id}, {"gameType", "dice"}, {"sequenceCount", 1}}));

  world->account->SyncXp(3, 42.5f);
  ASSERT_TRUE(Flushed(world->api->manageXpUrl, 1));
  EXPECT_EQ(LastBody(), json({{"level", 3}, {"experience", 42.5}}));

  Calls().Clear();
  world->account->UpdateProfile(4, "Neo", "neo_1");
  ASSERT_TRUE(Flushed(world->api->changeProfileUrl, 1));
  world->Frame();
  EXPECT_EQ(LastBody(), json({{"profile", 4}, {"name", "Neo"}, {"new_username", "neo_1"}}));
  EXPECT_TRUE(Calls().Has("UiManager.RefreshProfile"));

  const std::string receipt = testsupport::StoreReceipt("chiprow.noads");
  world->account->PurchaseSuccessApiCall(receipt);
  ASSERT_TRUE(Flushed(world->api->noAdsPurchaseUrl, 1));
  world->Frame();
  EXPECT_EQ(LastBody(), json({{"noAdsPurchased", true}, {"transactionId", receipt}}));
  EXPECT_EQ(world->PopupTitle(), core::kNoAdsPopupTitle);
  EXPECT_TRUE(Calls().Has("MainAdManager.HideBanner"));
  EXPECT_TRUE(Calls().Has("IAPManager.SetNoAdsPurchased(1)"));
}

TEST_F(Account, DeletingTheAccountSignsOutEverywhereAndReloads) {
  SignInAndFetch();
  world->AdvanceScene(2.1);
  ASSERT_TRUE(world->Until([&] { return world->socket->isSocketConnected; }));
  world->account->DeleteAccountApiCall();
  ASSERT_TRUE(world->Until([&] { return !world->account->isUserLoggedIn; }));
  EXPECT_EQ(world->Toast(), online::kAccountDeletedToast);
  EXPECT_TRUE(world->data->GetAccessToken().empty());
  EXPECT_FALSE(world->socket->socket.has_value());
  EXPECT_TRUE(Calls().Has("FacebookLoginHandler.SignOutFacebookIfNeeded"));
  EXPECT_EQ(world->reloads, 1);
  EXPECT_EQ(server_->Control("state").at("accounts"), 0);
}

TEST_F(Account, MalformedOkRepliesAreDropped) {
  SignInAndFetch();
  for (const std::string& path : {world->api->manageCoinUrl, world->api->manageXpUrl, world->api->changeProfileUrl,
                                 world->api->getPlayerStatisticsUrl, world->api->deleteAccpintUrl}) {
    Script(path, {{"status", 200}, {"body", "not json at all"}});
  }
  world->data->SetCoins(321);
  world->account->ManageCoins(1, true);
  world->account->SyncXp(1, 1);
  world->account->UpdateProfile(1, "a", "b");
  world->account->FetchOwnStatistics();
  world->account->DeleteAccountApiCall();
  ASSERT_TRUE(world->Until([&] { return world->http.InFlight() == 0; }));
  world->Frame();
  EXPECT_EQ(world->data->GetCoins(), 321);
  EXPECT_TRUE(world->account->isUserLoggedIn);
}

// What the device holds before a reply that must not touch it.
struct StoredValues {
  std::string token;
  int coins;
  int games;
  bool operator==(const StoredValues&) const = default;
};

StoredValues Stored(const onlinetest::OnlineScene& world) {
  return {world.data->GetAccessToken(), world.data->GetCoins(), world.data->GetLocalGamesPlayed()};
}

TEST_F(Account, AccountRepliesThatAreNotTheServersAnswerKeepEverythingStored) {
  struct Case {
    const char* name;
    unsigned status;
    std::string body;
    std::string toast;
  };
  const std::string generic(online::kGenericFailureToast);
  const Case cases[] = {
      {"CaptivePortalPage", 200, "<html><body>Sign in to the hotel network</body></html>", generic},
      {"EmptyBody", 200, "", generic},
      {"TruncatedRecord", 200, R"({"success":true,"data":[{"id":"u1","coins":12)", generic},
      {"ObjectWithoutList", 200, R"({"success":true})", generic},
      {"ListOfTheWrongShape", 200, R"({"data":{"id":"u1"}})", generic},
      {"ListOfNonRecords", 200, R"({"data":[7]})", generic},
      {"ArrayAtTop", 200, "[]", generic},
      {"ProxyPage407", 407, "<html>407 Proxy Authentication Required: unauthorized</html>", ""},
      {"RateLimitText", 429, "Too many requests from unauthorized clients", ""},
      {"ErrorMerelyMentioningTheWord", 500, R"({"success":false,"error":"gateway unauthorized to reach upstream"})",
       "gateway unauthorized to reach upstream"},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    Script(world->api->getPlayerDataUrl, {{"status", c.status}, {"body", c.body}});
    world->data->SetAccessToken("guest-token");
    world->data->SetIsLoggedIn(1);
    world->data->SetCoins(4321);
    world->data->SetLocalGamesPlayed(6);
    const StoredValues before = Stored(*world);
    world->account->FetchPlayerData();
    ASSERT_TRUE(world->Until([&] { return world->account->isLoadingSuccess; })) << c.name;
    world->Frame();
    EXPECT_EQ(Stored(*world), before) << c.name;
    EXPECT_EQ(world->data->GetIsLoggedIn(), 1) << c.name;
    EXPECT_EQ(world->Toast(), c.toast) << c.name;
    EXPECT_FALSE(world->account->isUserLoggedIn) << c.name;
    EXPECT_TRUE(world->Showing(world->ui->welcomeScreen)) << c.name;
  }
}

TEST_F(Account, ABalanceThatIsNotANumberLeavesTheStoredCoins) {
  struct Case {
    const char* name;
    std::string coins;  // the member's JSON text; empty: no member
    int stored;
  };
  const Case cases[] = {
      {"Missing", "", 555},
      {"Null", "null", 555},
      {"Text", R"("1200")", 555},
      {"AboveTheIntegerRange", "2147483648", 555},
      {"HugeReal", "1e20", 555},
      {"Object", R"({"amount":5})", 555},
      {"Readable", "1200", 1200},
      {"ReadableReal", "77.0", 77},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    const std::string member = c.coins.empty() ? "" : R"(,"coins":)" + c.coins;
    Script(world->api->getPlayerDataUrl,
           {{"status", 200}, {"body", R"({"data":[{"id":"u1","accountstatus":"active")" + member + "}]}"}});
    world->data->SetCoins(555);
    SignInAndFetch();
    EXPECT_EQ(world->data->GetCoins(), c.stored) << "account reply, " << c.name;
    EXPECT_TRUE(world->account->isUserLoggedIn) << c.name;

    Script(world->api->manageCoinUrl, {{"status", 200}, {"body", R"({"success":true)" + member + "}"}});
    world->data->SetCoins(555);
    world->account->ManageCoins(5, true);
    ASSERT_TRUE(Flushed(world->api->manageCoinUrl, 1)) << c.name;
    world->Frame();
    EXPECT_EQ(world->data->GetCoins(), c.stored) << "coin reply, " << c.name;
  }
}

}  // namespace
