// The account actions of the settings screen against the local server:
// signing out as a guest and otherwise, the log-out of every device with a
// second device of the same account, the deletion, and a profile change the
// server refuses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../../tools/testserver/protocol.h"
#include "core/feedback/commen_popup.h"
#include "lobby/screens/account_texts.h"
#include "online/rest/api_endpoints.h"
#include "online_fixture.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"
#include "support/identity_tokens.h"
#include "support/testserver_process.h"

namespace {

using nlohmann::json;
namespace protocol = testserver::protocol;

class AccountActions : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<testsupport::TestServerProcess>(
        std::vector<std::string>{"--signin-key", testsupport::TestSigninKey().file});
  }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override {
    server_->Control("reset");
    world = std::make_unique<onlinetest::OnlineScene>(server_->BaseUrl());
    ui = world->ui;
  }
  void TearDown() override { world.reset(); }

  // A fresh provider sign-in of the same identity each time: one account,
  // a new token per device.
  testsupport::Guest GoogleDevice(const std::string& userId) {
    const std::string token = testsupport::SignIdentityToken(testsupport::TestSigninKey().raw,
                                                             testsupport::IdentityClaims("google", userId, "Lou Reyes"));
    const json body = {{std::string(protocol::member::kLoginToken), token},
                       {std::string(protocol::member::kUsername), userId},
                       {std::string(protocol::member::kLoginProvider), "google"}};
    const json reply = json::parse(
        server_->Post(onlinetest::ShippedPaths().at("freshAuth").get<std::string>() + "google", body.dump()).body);
    return {reply.at("userId").get<std::string>(), reply.at("accessToken").get<std::string>()};
  }
  // Signs this device in with a stored sign-in, through the account record.
  void SignInWith(const testsupport::Guest& who) {
    world->data->SetAccessToken(who.token);
    world->data->SetIsLoggedIn(1);
    world->account->FetchPlayerData();
    ASSERT_TRUE(Settled([&] { return world->account->isLoadingSuccess; }));
  }
  bool Settled(const std::function<bool()>& done) {
    return world->Until([&] { return done() && world->http.InFlight() == 0; });
  }
  unsigned StatusWith(const std::string& token) {
    return server_->Post(onlinetest::ShippedPaths().at("getPlayerDataUrl").get<std::string>(), "{}", token).status;
  }
  void Press(const engine::Ref<ui::Button>& button) {
    ASSERT_TRUE(button);
    button->onClick.Invoke();
  }
  // Signed out on this device: the flag, the empty store and a fresh scene.
  void ExpectSignedOut() {
    world->Frame();  // the reload happens at the end of a frame
    EXPECT_FALSE(world->account->isUserLoggedIn);
    EXPECT_TRUE(world->data->GetAccessToken().empty());
    EXPECT_EQ(world->data->GetIsLoggedIn(), 0);
    EXPECT_EQ(world->reloads, 1);
    EXPECT_EQ(world->Toast(), lobby::kSignedOutToast);
  }

  static std::unique_ptr<testsupport::TestServerProcess> server_;
  std::unique_ptr<onlinetest::OnlineScene> world;
  lobby::UiManager* ui = nullptr;
};

std::unique_ptr<testsupport::TestServerProcess> AccountActions::server_;

TEST_F(AccountActions, AGuestSignsOutLocallyAfterTheWarningAndTheServerIsNotAsked) {
  const auto guest = server_->CreateGuest();
  SignInWith(guest);
  ASSERT_TRUE(world->account->isUserLoggedIn);
  const int requestsBefore = server_->Control("requests").at("counts").value(
      onlinetest::ShippedPaths().at("logOutUrl").get<std::string>(), 0);

  ui->lobby::UiManager::SettingSignOutClick();
  ASSERT_EQ(world->PopupTitle(), core::kSignOutPopupTitle);
  Press(world->popup->negativeButton);
  world->AdvanceScene(0.5);
  EXPECT_TRUE(world->account->isUserLoggedIn) << "cancelled: still signed in";
  EXPECT_EQ(world->reloads, 0);

  ui->lobby::UiManager::SettingSignOutClick();
  Press(world->popup->positiveButton);
  ExpectSignedOut();
  EXPECT_FALSE(world->socket->socket.has_value());
  world->AdvanceScene(0.2);
  EXPECT_EQ(server_->Control("requests").at("counts").value(
                onlinetest::ShippedPaths().at("logOutUrl").get<std::string>(), 0),
            requestsBefore);
  EXPECT_EQ(StatusWith(guest.token), 200u) << "a guest's sign-out leaves the server's token alone";
}

TEST_F(AccountActions, AProviderAccountSignsOutOnlyWhenTheServerHasEndedItsToken) {
  const auto phone = GoogleDevice("g-100");
  SignInWith(phone);
  ASSERT_EQ(world->data->userDetailData.auth_type, "google");

  ui->lobby::UiManager::SettingSignOutClick();
  EXPECT_TRUE(world->PopupTitle().empty()) << "no warning for an account that keeps its progress";
  EXPECT_TRUE(world->account->isUserLoggedIn) << "waits for the server";
  ASSERT_TRUE(Settled([&] { return world->reloads == 1; }));
  ExpectSignedOut();
  EXPECT_EQ(StatusWith(phone.token), 401u);
}

TEST_F(AccountActions, ARefusedLogOutKeepsThePlayerSignedIn) {
  SignInWith(GoogleDevice("g-101"));
  server_->Control("script", {{"path", onlinetest::ShippedPaths().at("logOutUrl")},
                              {"status", 500},
                              {"body", {{"success", false}, {"error", "try again later"}}}});
  ui->lobby::UiManager::SettingSignOutClick();
  ASSERT_TRUE(Settled([&] { return !world->Toast().empty(); }));
  EXPECT_EQ(world->Toast(), "try again later");
  EXPECT_TRUE(world->account->isUserLoggedIn);
  EXPECT_FALSE(world->data->GetAccessToken().empty());
  EXPECT_EQ(world->reloads, 0);
}

TEST_F(AccountActions, ABlockedGuestLeavesTheNoticeThroughTheSignOutWarning) {
  const auto guest = server_->CreateGuest();
  ASSERT_TRUE(server_->Control("block", {{"userId", guest.userId}}).at("success").get<bool>());
  SignInWith(guest);
  ASSERT_EQ(world->PopupTitle(), core::kAccountBlockedPopupTitle);

  // The notice's sign-out button runs the settings' sign-out.
  Press(world->popup->negativeButton);
  ASSERT_TRUE(onlinetest::Calls().Has("UiManager.SettingSignOutClick"));
  ui->lobby::UiManager::SettingSignOutClick();
  ASSERT_EQ(world->PopupTitle(), core::kSignOutPopupTitle);

  Press(world->popup->negativeButton);
  EXPECT_EQ(world->PopupTitle(), core::kAccountBlockedPopupTitle) << "cancelling brings the notice back";
  EXPECT_EQ(world->popup->descriptionText->text, online::kAccountBlockedText);

  // The back key on the warning cancels it the same way.
  ui->lobby::UiManager::SettingSignOutClick();
  ui->RunBackAction(lobby::BackAction::CloseAccountConfirm);
  EXPECT_EQ(world->PopupTitle(), core::kAccountBlockedPopupTitle);

  ui->lobby::UiManager::SettingSignOutClick();
  Press(world->popup->positiveButton);
  world->Frame();
  EXPECT_TRUE(world->data->GetAccessToken().empty());
  EXPECT_EQ(world->reloads, 1);
}

TEST_F(AccountActions, LogOutEverywhereEndsTheOtherDeviceOfTheAccount) {
  const auto tablet = GoogleDevice("g-200");
  const auto phone = GoogleDevice("g-200");
  ASSERT_EQ(tablet.userId, phone.userId);
  onlinetest::Peer other(*server_, tablet);
  world->AlsoDrain(&other.dispatcher);
  ASSERT_TRUE(world->Until([&] { return other.open; }));
  SignInWith(phone);

  ui->lobby::UiManager::LogOutAllDevices();
  ASSERT_TRUE(Settled([&] { return world->reloads == 1 && !other.open; }));
  ExpectSignedOut();
  EXPECT_FALSE(other.Of(protocol::in::kSignedInElsewhere).empty()) << "the tablet is told over its socket";
  EXPECT_EQ(StatusWith(tablet.token), 401u);
  EXPECT_EQ(StatusWith(phone.token), 401u);
}

TEST_F(AccountActions, AFailedLogOutEverywhereShowsWhyAndStaysSignedIn) {
  const std::string path = onlinetest::ShippedPaths().at("logOutAllDeviceUrl").get<std::string>();
  struct Case {
    const char* what;
    json script;  // empty: the server cannot be reached
    std::string toast;
  };
  const std::vector<Case> cases = {
      {"no connection", json(), std::string(online::kConnectionErrorToast)},
      {"time-out", {{"status", 408}, {"body", ""}}, std::string(online::kTimeoutToast)},
      {"server error", {{"status", 500}, {"body", {{"success", false}, {"error", "log-out is paused"}}}}, "log-out is paused"},
      {"refused with success false", {{"status", 200}, {"body", {{"success", false}, {"error", "not now"}}}}, "not now"},
  };
  SignInWith(GoogleDevice("g-300"));
  const std::string base = world->api->baseUrl;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world->toasts->text->text.clear();
    world->api->baseUrl = c.script.is_null() ? "http://127.0.0.1:9" : base;
    if (!c.script.is_null()) {
      json script = c.script;
      script["path"] = path;
      ASSERT_TRUE(server_->Control("script", script).at("success").get<bool>());
    }
    ui->lobby::UiManager::LogOutAllDevices();
    ASSERT_TRUE(Settled([&] { return !world->toasts->text->text.empty(); }));
    EXPECT_EQ(world->Toast(), c.toast);
    EXPECT_TRUE(world->account->isUserLoggedIn);
    EXPECT_FALSE(world->data->GetAccessToken().empty());
    EXPECT_EQ(world->reloads, 0);
  }
}

TEST_F(AccountActions, DeletionLeavesNoWayBackInWithTheOldToken) {
  const auto guest = server_->CreateGuest();
  SignInWith(guest);
  ui->SettingDeleteAccount();
  ASSERT_EQ(world->PopupTitle(), core::kDeleteAccountPopupTitle);
  Press(world->popup->negativeButton);
  world->AdvanceScene(0.5);
  EXPECT_EQ(server_->Control("state").at("accounts"), 1) << "keeping the account deletes nothing";

  ui->SettingDeleteAccount();
  Press(world->popup->positiveButton);
  ASSERT_TRUE(Settled([&] { return world->reloads == 1; }));
  EXPECT_EQ(server_->Control("state").at("accounts"), 0);
  EXPECT_TRUE(world->data->GetAccessToken().empty());
  EXPECT_EQ(StatusWith(guest.token), 401u);

  // A device that kept the old token is refused and ends signed out.
  world->data->SetAccessToken(guest.token);
  world->data->SetIsLoggedIn(1);
  world->account->isLoadingSuccess = false;
  world->account->FetchPlayerData();
  ASSERT_TRUE(Settled([&] { return world->account->isLoadingSuccess; }));
  EXPECT_FALSE(world->account->isUserLoggedIn);
  EXPECT_TRUE(world->data->GetAccessToken().empty());
}

TEST_F(AccountActions, AProfileChangeIsStoredOnlyOnceTheServerTakesIt) {
  const auto me = server_->CreateGuest();
  const auto other = server_->CreateGuest();
  SignInWith(me);
  world->data->allProfileSprites = {"avatar:0", "avatar:1", "avatar:2", "avatar:3"};
  engine::GameObject* editor = world->scene->CreateObject("Editor");
  ui->editProfileScreen = editor;
  ui->nameInputField = world->scene->CreateObject("Name", editor)->AddComponent<ui::InputField>();
  const std::string storedName = world->data->GetPlayerName();
  const std::string myUsername = world->data->GetUsername();

  // The server refuses a username another player holds; nothing is kept here.
  const json otherRecord = json::parse(
      server_->Post(onlinetest::ShippedPaths().at("getPlayerDataUrl").get<std::string>(), "{}", other.token).body);
  world->data->SetUsername(otherRecord.at("data").at(0).at("new_username").get<std::string>());
  ui->HomneProfile();
  ui->nameInputField->SetText("Rosa Parker");
  ui->ProfileSave();
  ASSERT_TRUE(Settled([&] { return !world->Toast().empty(); }));
  EXPECT_EQ(world->Toast(), "this username is taken");
  EXPECT_EQ(world->data->GetPlayerName(), storedName);
  EXPECT_TRUE(editor->activeSelf()) << "the editor stays open to correct the change";

  world->data->SetUsername(myUsername);
  ui->ProfileSelection(3);
  ui->ProfileSave();
  ASSERT_TRUE(Settled([&] { return world->data->GetPlayerName() == "Rosa Parker"; }));
  EXPECT_EQ(world->data->GetAvatarIndex(), 3);
  const json record = json::parse(
      server_->Post(onlinetest::ShippedPaths().at("getPlayerDataUrl").get<std::string>(), "{}", me.token).body);
  EXPECT_EQ(record.at("data").at(0).at("name"), "Rosa Parker");
  EXPECT_EQ(record.at("data").at(0).at("profile"), 3);
}

}  // namespace
