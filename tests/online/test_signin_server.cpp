// Sign-in against the local server, which checks the stand-ins' identity
// tokens with the same key and makes its own one-time codes: linking a
// guest, the e-mail code, and a server restarted on the same data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "online/signin/google_login_handler.h"
#include "online/signin/sign_in_texts.h"
#include "online_fixture.h"
#include "platform/services/sign_in.h"
#include "startup_fixture.h"
#include "support/testserver_process.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kKeyHex = "8f0e1d2c3b4a59687766554433221100ffeeddccbbaa99887766554433221100";

class SignInOnServer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("chiprow_signin_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    keyFile = (dir / "signin.key").string();
    std::ofstream(keyFile) << kKeyHex << "\n";
    ASSERT_TRUE(services::SignInKey::LoadFile(keyFile, nullptr));
    StartServer();
    Open();
  }
  void TearDown() override {
    world.reset();
    server.reset();
    services::SignInKey::Clear();
    fs::remove_all(dir);
  }
  void StartServer() {
    server.reset();
    server = std::make_unique<testsupport::TestServerProcess>(
        std::vector<std::string>{"--signin-key", keyFile, "--data-dir", (dir / "data").string()});
  }
  // A device against the running server; with a stored sign-in when given.
  void Open(const std::string& token = {}) {
    world.reset();
    world = std::make_unique<onlinetest::OnlineScene>(server->BaseUrl());
    if (!token.empty()) {
      world->data->SetAccessToken(token);
      world->data->SetIsLoggedIn(1);
    }
    google = world->scene->CreateObject("Google")->AddComponent<online::GoogleLoginHandler>();
    sheet = startuptest::BuildSheet(*world->scene);
    email = startuptest::BuildEmailScreen(*world->scene);
  }
  bool Settled(const std::function<bool()>& done) {
    return world->Until([&] { return done() && world->http.InFlight() == 0; }, std::chrono::seconds(8));
  }
  void GoogleSignIn(const std::string& name) {
    google->SignInWithGoogle();
    ASSERT_TRUE(sheet->IsOpen());
    sheet->nameInput->SetText(name);
    sheet->ContinueClick();
  }

  fs::path dir;
  std::string keyFile;
  std::unique_ptr<testsupport::TestServerProcess> server;
  std::unique_ptr<onlinetest::OnlineScene> world;
  online::GoogleLoginHandler* google = nullptr;
  services::SignInSheet* sheet = nullptr;
  online::EmailConfirmationScreen* email = nullptr;
};

TEST_F(SignInOnServer, AGuestLinkedToGoogleKeepsItsAccountAndCoins) {
  world->account->LoginAsGuest();
  ASSERT_TRUE(Settled([&] { return world->account->isUserLoggedIn; }));
  const std::string guestId = world->data->userDetailData.id;
  ASSERT_TRUE(server->Control("account", {{"userId", guestId}, {"coins", 4321}}).at("success").get<bool>());

  GoogleSignIn("Ann Lee");
  ASSERT_TRUE(Settled([&] { return world->data->userDetailData.auth_type == online::kGoogleProvider; }));
  EXPECT_EQ(world->data->userDetailData.id, guestId);
  EXPECT_EQ(world->data->GetCoins(), 4321);

  // A new device signing in with the same Google account reaches the same player.
  Open();
  GoogleSignIn("Ann Lee");
  ASSERT_TRUE(Settled([&] { return world->account->isUserLoggedIn; }));
  EXPECT_EQ(world->data->userDetailData.id, guestId);
  EXPECT_EQ(world->data->GetCoins(), 4321);
}

TEST_F(SignInOnServer, ATokenSignedWithAnotherKeyIsRefusedAndChangesNothing) {
  services::SignInKey::SetHex(std::string(64, '7'));
  GoogleSignIn("Mallory");
  ASSERT_TRUE(Settled([&] { return !world->Toast().empty() && world->Toast() != online::kSignedInToast; }));
  EXPECT_TRUE(world->data->GetAccessToken().empty());
  EXPECT_EQ(world->data->GetIsLoggedIn(), 0);
  EXPECT_FALSE(world->account->isUserLoggedIn);
  EXPECT_EQ(server->Control("state").value("accounts", -1), 0);
}

TEST_F(SignInOnServer, TheServersOneTimeCodeSignsInOnceAndAWrongOneDoesNot) {
  email->SetLoginData(true);
  email->OpenPopUp();
  email->emailInput->SetText("ann.lee@gmail.com");
  email->SendOtpClick();
  ASSERT_TRUE(Settled([&] { return email->otpEmail == "ann.lee@gmail.com"; }));
  const json mailbox = server->Control("mailbox", {{"email", "ann.lee@gmail.com"}});
  ASSERT_TRUE(mailbox.value("success", false));
  const std::string code = mailbox.at("code").get<std::string>();
  ASSERT_EQ(code.size(), 6u);

  email->otpInput->SetText(code == "000000" ? "111111" : "000000");
  email->VerifyOtpClick();
  ASSERT_TRUE(Settled([&] { return !world->Toast().empty(); }));
  EXPECT_TRUE(world->data->GetAccessToken().empty()) << "a wrong code signs nobody in";

  email->otpInput->SetText(code);
  email->VerifyOtpClick();
  ASSERT_TRUE(Settled([&] { return world->account->isUserLoggedIn; }));
  EXPECT_FALSE(world->data->GetAccessToken().empty());
  EXPECT_EQ(world->data->userDetailData.email, "ann.lee@gmail.com");

  // The code was used up.
  const std::string token = world->data->GetAccessToken();
  Open();
  email->SetLoginData(true);
  email->otpEmail = "ann.lee@gmail.com";
  email->otpInput->SetText(code);
  email->VerifyOtpClick();
  ASSERT_TRUE(Settled([&] { return !world->Toast().empty(); }));
  EXPECT_TRUE(world->data->GetAccessToken().empty());
}

TEST_F(SignInOnServer, AServerRestartedOnTheSameDataSignsTheSamePlayerInAtStartUp) {
  world->account->LoginAsGuest();
  ASSERT_TRUE(Settled([&] { return world->account->isUserLoggedIn; }));
  const std::string id = world->data->userDetailData.id;
  const std::string token = world->data->GetAccessToken();
  world->account->ManageCoins(250, false);
  ASSERT_TRUE(Settled([&] { return world->data->GetCoins() == 1250; }));

  world.reset();
  StartServer();  // the old process is killed; a new one opens the same data
  Open(token);
  startuptest::SplashParts parts = startuptest::BuildSplash(*world->scene);
  ASSERT_TRUE(world->Until([&] { return !parts.splashObject->activeSelf(); }, std::chrono::seconds(15)));
  EXPECT_EQ(world->data->userDetailData.id, id);
  EXPECT_EQ(world->data->GetCoins(), 1250);
  EXPECT_TRUE(world->account->isUserLoggedIn);
  EXPECT_FALSE(world->Showing(world->ui->welcomeScreen));
}

}  // namespace
