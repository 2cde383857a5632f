// The sign-in flows: the provider stand-ins through the sign-in sheet, the
// choice between signing in and linking, the e-mail code screen with its
// send limits and countdown. REST replies are given by the test.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/feedback/commen_popup.h"
#include "core/feedback/notification_handler.h"
#include "core/player_data/email_rules.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "online/messages/wire_texts.h"
#include "online/rest/api_manager.h"
#include "online/signin/email_confirmation_screen.h"
#include "online/signin/facebook_login_handler.h"
#include "online/signin/google_login_handler.h"
#include "online/signin/otp_send_limiter.h"
#include "online/signin/sign_in_texts.h"
#include "online_fixture.h"
#include "platform/services/sign_in.h"
#include "startup_fixture.h"

namespace {

using nlohmann::json;
using startuptest::FakeRest;

constexpr const char* kKeyHex = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
constexpr long long kNow = 1'800'000'000;

std::string Base64UrlDecode(const std::string& text) {
  std::string out;
  int bits = 0, value = 0;
  for (char c : text) {
    int v = -1;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '-') v = 62;
    else if (c == '_') v = 63;
    if (v < 0) return {};
    value = (value << 6) | v;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

// The token's claims when its signature checks out with the test key; null otherwise.
json VerifiedClaims(const std::string& token) {
  const auto first = token.find('.');
  const auto second = token.find('.', first + 1);
  if (first == std::string::npos || second == std::string::npos) return nullptr;
  const std::string input = token.substr(0, second);
  std::vector<unsigned char> key;
  for (int i = 0; i < 64; i += 2) key.push_back(static_cast<unsigned char>(std::stoi(std::string(kKeyHex + i, 2), nullptr, 16)));
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(input.data()),
       input.size(), mac, &length);
  if (Base64UrlDecode(token.substr(second + 1)) != std::string(reinterpret_cast<char*>(mac), length)) return nullptr;
  const json header = json::parse(Base64UrlDecode(token.substr(0, first)), nullptr, false);
  if (!header.is_object() || header.value("alg", "") != "HS256") return nullptr;
  return json::parse(Base64UrlDecode(token.substr(first + 1, second - first - 1)), nullptr, false);
}

class SignIn : public ::testing::Test {
 public:
  void SetUp() override {
    onlinetest::Calls().Clear();
    core::PlayerDataManager::SetDeviceClock(&clock);
    services::SignInKey::SetHex(kKeyHex);
    services::SignInSheet::clock = [] { return kNow; };
    services::FacebookSdk::Reset();
    prefs = std::make_unique<storage::PreferenceStore>();
    prefs->OpenInMemory();
    engine::SceneServices sceneServices;
    sceneServices.prefs = prefs.get();
    sceneServices.random = &random;
    scene = std::make_unique<engine::Scene>(sceneServices);
    data = scene->CreateObject("PlayerData")->AddComponent<core::PlayerDataManager>();
    data->SetServerTime(clock.UtcNow());
    engine::GameObject* toastGo = scene->CreateObject("Toasts");
    toasts = toastGo->AddComponent<core::NotificationHandler>();
    toasts->text = Child(toastGo, "Text")->AddComponent<ui::Text>();
    engine::GameObject* popupGo = scene->CreateObject("Popups");
    popup = popupGo->AddComponent<core::CommenPopup>();
    engine::GameObject* panel = Child(popupGo, "Popup", false);
    popup->popUp = panel;
    popup->titleText = Child(panel, "Title")->AddComponent<ui::Text>();
    popup->descriptionText = Child(panel, "Description")->AddComponent<ui::Text>();
    popup->doubleButtonPanel = Child(panel, "Double");
    popup->positiveButton = Child(popup->doubleButtonPanel.get(), "Yes")->AddComponent<ui::Button>();
    popup->negativeButton = Child(popup->doubleButtonPanel.get(), "No")->AddComponent<ui::Button>();
    ads = scene->CreateObject("Ads")->AddComponent<lobby::MainAdManager>();
    rest = scene->CreateObject("Rest")->AddComponent<FakeRest>();
    rest->baseUrl = "http://server";
    rest->getPlayerDataUrl = "/user";
    rest->freshAuth = "/auth/login/";
    rest->upgradeAuth = "/auth/link";
    rest->emailLoginOtpSendUrl = "/email/login/send";
    rest->emailLoginOtpVerifyUrl = "/email/login/check";
    rest->emailVerifyOtpSendUrl = "/email/verify/send";
    rest->emailVerifyOtpVerifyUrl = "/email/verify/check";
    account = scene->CreateObject("Account")->AddComponent<online::ApiManager>();
    google = scene->CreateObject("Google")->AddComponent<online::GoogleLoginHandler>();
    facebook = scene->CreateObject("Facebook")->AddComponent<online::FacebookLoginHandler>();
    BuildSheet();
    BuildEmailScreen();
    Frame();
  }
  void TearDown() override {
    scene.reset();
    prefs.reset();
    services::SignInKey::Clear();
    services::FacebookSdk::Reset();
    core::PlayerDataManager::SetDeviceClock(nullptr);
  }

  engine::GameObject* Child(engine::GameObject* parent, const char* name, bool active = true) {
    engine::GameObject* go = scene->CreateObject(name, parent);
    go->SetActive(active);
    return go;
  }
  void BuildSheet() {
    scene->BeginBatch();
    engine::GameObject* go = scene->CreateObject("SheetCanvas");
    sheet = go->AddComponent<services::SignInSheet>();
    sheet->sheet = Child(go, "Sheet");
    sheet->titleText = Child(sheet->sheet.get(), "Title")->AddComponent<ui::Text>();
    sheet->nameInput = Child(sheet->sheet.get(), "Name")->AddComponent<ui::InputField>();
    sheet->hintText = Child(sheet->sheet.get(), "Hint", false)->AddComponent<ui::Text>();
    scene->EndBatch();
  }
  void BuildEmailScreen() {
    scene->BeginBatch();
    engine::GameObject* go = scene->CreateObject("EmailCanvas");
    email = go->AddComponent<online::EmailConfirmationScreen>();
    limiter = go->AddComponent<online::OtpSendLimiter>();
    engine::GameObject* popupGo = Child(go, "Popup", false);
    email->popUpCg = popupGo->AddComponent<ui::CanvasGroup>();
    engine::GameObject* panel = Child(popupGo, "Panel");
    email->popupRt = &panel->transform();
    email->titleText = Child(panel, "Title")->AddComponent<ui::Text>();
    email->emailInputDescriptionText = Child(panel, "Description")->AddComponent<ui::Text>();
    email->emailInputContainer = Child(panel, "EmailContainer");
    email->emailInput = Child(email->emailInputContainer.get(), "Email")->AddComponent<ui::InputField>();
    email->otpInputContainer = Child(panel, "OtpContainer", false);
    email->otpInput = Child(email->otpInputContainer.get(), "Otp")->AddComponent<ui::InputField>();
    email->otpSentToEmailText = Child(email->otpInputContainer.get(), "SentTo")->AddComponent<ui::Text>();
    email->otpResendButton = Child(email->otpInputContainer.get(), "Resend", false);
    engine::GameObject* fill = Child(email->otpInputContainer.get(), "TimerFill", false);
    email->otpResendTimerFillImage = fill->AddComponent<ui::Image>();
    email->otpResendTimerText = Child(fill, "TimerText")->AddComponent<ui::Text>();
    email->otpResentSuccess = Child(email->otpInputContainer.get(), "Resent", false)->AddComponent<ui::CanvasGroup>();
    email->otpLimitScript = limiter;
    scene->EndBatch();
  }

  static constexpr float kStep = 1.0f / 60.0f;
  void Frame() {
    scene->Tick(kStep);
    clock.Advance(kStep);
  }
  void Seconds(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kStep) Frame();
  }
  std::string Toast() const { return toasts->text->text; }
  json Body(const std::string& path) {
    auto* request = rest->Pending(path);
    return request ? json::parse(request->body) : json();
  }
  void StoreGuest() {
    data->SetAccessToken("guest-token");
    data->SetIsLoggedIn(1);
  }

  onlinetest::FakeClock clock;
  std::unique_ptr<storage::PreferenceStore> prefs;
  util::Random random;
  std::unique_ptr<engine::Scene> scene;
  core::PlayerDataManager* data = nullptr;
  core::NotificationHandler* toasts = nullptr;
  core::CommenPopup* popup = nullptr;
  lobby::MainAdManager* ads = nullptr;
  FakeRest* rest = nullptr;
  online::ApiManager* account = nullptr;
  online::GoogleLoginHandler* google = nullptr;
  online::FacebookLoginHandler* facebook = nullptr;
  services::SignInSheet* sheet = nullptr;
  online::EmailConfirmationScreen* email = nullptr;
  online::OtpSendLimiter* limiter = nullptr;
};

// ------------------------------------------------------------ providers

struct ProviderCase {
  const char* provider;
  std::function<void(SignIn&)> start;
};

std::vector<ProviderCase> Providers() {
  return {{"google", [](SignIn& t) { t.google->SignInWithGoogle(); }},
          {"facebook", [](SignIn& t) { t.facebook->LoginWithFacebook(); }}};
}

TEST_F(SignIn, ProviderSheetSignsInWithATokenTheServerCanCheck) {
  for (const auto& c : Providers()) {
    SCOPED_TRACE(c.provider);
    TearDown();
    SetUp();
    ads->isShowingAd = false;
    c.start(*this);
    EXPECT_TRUE(ads->isShowingAd) << "the dialog's return shows no app-open ad";
    ASSERT_TRUE(sheet->IsOpen());
    sheet->nameInput->SetText("Ann Lee");
    sheet->ContinueClick();
    EXPECT_FALSE(sheet->sheet->activeSelf());
    Frame();
    const std::string path = std::string("/auth/login/") + c.provider;
    ASSERT_NE(rest->Pending(path), nullptr);
    const json body = Body(path);
    EXPECT_FALSE(body.contains("name")) << "the display name is not part of a fresh sign-in";
    EXPECT_EQ(body.value(online::member::kLoginProvider, ""), c.provider);
    const json claims = VerifiedClaims(body.value(online::member::kLoginToken, ""));
    ASSERT_TRUE(claims.is_object()) << "signed with the configured key";
    EXPECT_EQ(claims.value("iss", ""), c.provider);
    EXPECT_EQ(claims.value("sub", ""), body.value(online::member::kUsername, ""));
    EXPECT_EQ(claims.value("name", ""), "Ann Lee");
    EXPECT_EQ(claims.value("iat", 0LL), kNow);
    EXPECT_EQ(claims.value("exp", 0LL), kNow + 600);

    ASSERT_TRUE(rest->Answer(path, true, json{{"success", true}, {"accessToken", "fresh-token"}}.dump()));
    EXPECT_EQ(data->GetAccessToken(), "fresh-token");
    EXPECT_EQ(data->GetIsLoggedIn(), 1);
    EXPECT_NE(rest->Pending("/user"), nullptr) << "the account record follows";
  }
}

TEST_F(SignIn, TheSameNameIsTheSameProviderAccount) {
  const std::string first = services::StandInUserId("google", "Ann Lee");
  EXPECT_EQ(services::StandInUserId("google", " ann  lee "), first);
  EXPECT_NE(services::StandInUserId("facebook", "Ann Lee"), first);
  EXPECT_NE(services::StandInUserId("google", "Bo"), first);
}

TEST_F(SignIn, AStoredGuestLinksInsteadOfSigningInAfresh) {
  for (const auto& c : Providers()) {
    SCOPED_TRACE(c.provider);
    TearDown();
    SetUp();
    StoreGuest();
    c.start(*this);
    sheet->nameInput->SetText("Ann");
    sheet->ContinueClick();
    Frame();
    EXPECT_EQ(rest->CountTo(std::string("/auth/login/") + c.provider), 0);
    ASSERT_NE(rest->Pending("/auth/link"), nullptr);
    const json body = Body("/auth/link");
    EXPECT_EQ(body.value(online::member::kLinkProvider, ""), c.provider);
    EXPECT_EQ(body.value(online::member::kName, ""), "Ann");
    EXPECT_TRUE(rest->Pending("/auth/link")->withToken) << "the guest's own token authorises the link";
    EXPECT_TRUE(VerifiedClaims(body.value(online::member::kLinkToken, "")).is_object());
  }
}

TEST_F(SignIn, CancelledUnconfiguredOrFailedSignInsSendNothing) {
  struct Case {
    const char* name;
    std::function<void(SignIn&)> run;
    std::string toast;
  };
  const Case cases[] = {
      {"google cancelled",
       [](SignIn& t) {
         t.google->SignInWithGoogle();
         t.sheet->CancelClick();
       },
       std::string(online::kGoogleCancelledToast)},
      {"facebook cancelled",
       [](SignIn& t) {
         t.facebook->LoginWithFacebook();
         t.sheet->CancelClick();
       },
       std::string(online::kLinkFailedToast)},
      {"google without a key",
       [](SignIn& t) {
         services::SignInKey::Clear();
         t.google->SignInWithGoogle();
       },
       "Google sign-in error 10: sign-in is not configured"},
      {"facebook without a key",
       [](SignIn& t) {
         services::SignInKey::Clear();
         t.facebook->LoginWithFacebook();
       },
       std::string(online::kLinkFailedToast)},
      {"no name typed, then cancelled",
       [](SignIn& t) {
         t.google->SignInWithGoogle();
         t.sheet->ContinueClick();
         EXPECT_TRUE(t.sheet->IsOpen()) << "the sheet asks for a name";
         EXPECT_TRUE(t.sheet->hintText->gameObject()->activeSelf());
         t.sheet->CancelClick();
       },
       std::string(online::kGoogleCancelledToast)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    StoreGuest();
    c.run(*this);
    Seconds(0.1);
    EXPECT_EQ(Toast(), c.toast);
    EXPECT_TRUE(rest->sent.empty());
    EXPECT_EQ(data->GetAccessToken(), "guest-token");
  }
}

TEST_F(SignIn, BadSignInRepliesLeaveTheStoredSignIn) {
  const struct {
    const char* name;
    bool ok;
    std::string reply;
    std::string toast;
  } cases[] = {
      {"success without a token", true, R"({"success":true,"accessToken":""})", "google sign-in failed. Please try again."},
      {"not JSON", true, "<html>", "google sign-in failed. Please try again."},
      {"refused token", false, R"({"error":"identity token refused"})", "identity token refused"},
      {"408", false, std::string(online::kTimeoutMarker), std::string(online::kTimeoutToast)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    data->SetAccessToken("old-token");
    google->SignInWithGoogle();
    sheet->nameInput->SetText("Ann");
    sheet->ContinueClick();
    Frame();
    ASSERT_TRUE(rest->Answer("/auth/login/google", c.ok, c.reply));
    EXPECT_EQ(Toast(), c.toast);
    EXPECT_EQ(data->GetAccessToken(), "old-token");
    EXPECT_EQ(data->GetIsLoggedIn(), 0);
    EXPECT_EQ(rest->CountTo("/user"), 0);
  }
}

TEST_F(SignIn, OnlyAFacebookAccountSignsOutOfFacebook) {
  for (const char* authType : {"facebook", "google", "guest"}) {
    SCOPED_TRACE(authType);
    TearDown();
    SetUp();
    facebook->LoginWithFacebook();
    sheet->nameInput->SetText("Ann");
    sheet->ContinueClick();
    ASSERT_FALSE(services::FacebookSdk::CurrentAccessToken().empty());
    data->userDetailData.id = "u1";
    data->userDetailData.auth_type = authType;
    facebook->SignOutFacebookIfNeeded();
    Frame();
    EXPECT_EQ(services::FacebookSdk::CurrentAccessToken().empty(), std::string(authType) == "facebook");
  }
}

// ------------------------------------------------------------ e-mail codes

struct SendStep {
  const char* address;
  enum { Accepted, Refused, NotSent } outcome;
  std::string toast;  // after the step; empty: not checked
};

TEST_F(SignIn, CodeSendsStopAtThreePerAddressAndSixPerDay) {
  const std::string serverLimit = json{{"error", online::kServerCodeLimitError}}.dump();
  const SendStep steps[] = {
      {"ann@gmail.com", SendStep::Accepted, ""},
      {"ann@gmail.com", SendStep::Refused, std::string(online::kServerCodeLimitToast)},
      {"ann@gmail.com", SendStep::Accepted, ""},
      {"ann@gmail.com", SendStep::Accepted, ""},
      {"ann@gmail.com", SendStep::NotSent, std::string(online::kOtpAddressLimitToast)},
      {"bo@yahoo.com", SendStep::Accepted, ""},
      {"bo@yahoo.com", SendStep::Accepted, ""},
      {"cy@outlook.com", SendStep::Accepted, ""},
      {"dee@icloud.com", SendStep::NotSent, std::string(online::kOtpDailyLimitToast)},
      {"not-an-address", SendStep::NotSent, std::string(core::kEmailErrorAtSign)},
  };
  email->SetLoginData(true);
  email->OpenPopUp();
  int requests = 0;
  for (const SendStep& step : steps) {
    SCOPED_TRACE(step.address);
    email->emailInput->SetText(step.address);
    email->SendOtpClick();
    if (step.outcome == SendStep::NotSent) {
      EXPECT_EQ(static_cast<int>(rest->sent.size()), requests) << "refused before any request";
    } else {
      ASSERT_EQ(static_cast<int>(rest->sent.size()), ++requests);
      EXPECT_EQ(Body("/email/login/send"), (json{{"email", step.address}}));
      ASSERT_TRUE(rest->Answer("/email/login/send", step.outcome == SendStep::Accepted,
                               step.outcome == SendStep::Accepted ? "{}" : serverLimit));
    }
    if (!step.toast.empty()) {
      EXPECT_EQ(Toast(), step.toast);
    }
  }
  EXPECT_EQ(limiter->GetTodayOtpSends(), 6);

  // The next server day starts afresh, for the same address too.
  clock.Advance(24 * 3600);
  EXPECT_EQ(limiter->GetTodayOtpSends(), 0);
  email->emailInput->SetText("ann@gmail.com");
  email->SendOtpClick();
  EXPECT_EQ(static_cast<int>(rest->sent.size()), requests + 1);
}

TEST_F(SignIn, CodeIsCheckedWithTheAddressOfTheLastFirstSend) {
  email->SetLoginData(true);
  email->OpenPopUp();
  email->emailInput->SetText("ann@gmail.com");
  email->SendOtpClick();
  ASSERT_TRUE(rest->Answer("/email/login/send", true, "{}"));
  EXPECT_EQ(email->otpSentToEmailText->text, "ann@gmail.com");
  Seconds(0.3);
  EXPECT_TRUE(email->otpInputContainer->activeSelf());
  EXPECT_FALSE(email->emailInputContainer->activeSelf()) << "the address slid away";

  for (const char* code : {"12345", "1234567", ""}) {
    SCOPED_TRACE(code);
    email->otpInput->SetText(code);
    email->VerifyOtpClick();
    EXPECT_EQ(Toast(), online::kOtpLengthToast);
    EXPECT_EQ(rest->CountTo("/email/login/check"), 0);
  }
  email->otpInput->SetText("123456");
  email->VerifyOtpClick();
  EXPECT_EQ(Body("/email/login/check"), (json{{"email", "ann@gmail.com"}, {"otp", "123456"}}));
  ASSERT_TRUE(rest->Answer("/email/login/check", true, json{{"success", true}, {"accessToken", "mail-token"}}.dump()));
  EXPECT_EQ(data->GetAccessToken(), "mail-token");
  EXPECT_EQ(data->GetIsLoggedIn(), 1);
  EXPECT_NE(rest->Pending("/user"), nullptr);
  Seconds(0.4);
  EXPECT_FALSE(email->popUpCg->gameObject()->activeSelf()) << "the popup closes after a sign-in";
}

TEST_F(SignIn, CodeRepliesThatAreNotASignInChangeNothing) {
  const struct {
    const char* name;
    bool ok;
    std::string reply;
    std::string toast;
  } cases[] = {
      {"wrong code", false, R"({"error":"wrong code"})", "wrong code"},
      {"success without a token", true, R"({"success":true})", std::string(online::kGenericFailureToast)},
      {"refused", true, R"({"success":false})", ""},
      {"no answer", false, std::string(online::kConnectionErrorMarker), std::string(online::kConnectionErrorToast)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    StoreGuest();
    email->SetLoginData(true);
    email->OpenPopUp();
    email->otpEmail = "ann@gmail.com";
    email->otpInput->SetText("654321");
    email->VerifyOtpClick();
    ASSERT_TRUE(rest->Answer("/email/login/check", c.ok, c.reply));
    EXPECT_EQ(Toast(), c.toast);
    EXPECT_EQ(data->GetAccessToken(), "guest-token");
    EXPECT_EQ(rest->CountTo("/user"), 0);
    Seconds(0.4);
    EXPECT_TRUE(email->popUpCg->gameObject()->activeSelf());
  }
}

TEST_F(SignIn, VerificationModeConfirmsTheAddressAndStaysOpen) {
  StoreGuest();
  email->ShowEmailRequiredPrompt();
  ASSERT_EQ(popup->titleText->text, online::kEmailRequiredTitle);
  email->EmailRequiredAddEmailClick();
  EXPECT_FALSE(email->isLoginMode);
  EXPECT_EQ(email->titleText->text, online::kEmailVerifyTitle);
  email->emailInput->SetText("ann@gmail.com");
  email->SendOtpClick();
  ASSERT_NE(rest->Pending("/email/verify/send"), nullptr);
  EXPECT_TRUE(rest->Pending("/email/verify/send")->withToken);
  ASSERT_TRUE(rest->Answer("/email/verify/send", true, "{}"));
  email->otpInput->SetText("111222");
  email->VerifyOtpClick();
  ASSERT_TRUE(rest->Answer("/email/verify/check", true, R"({"success":true})"));
  EXPECT_EQ(Toast(), online::kEmailVerifiedToast);
  EXPECT_EQ(data->GetAccessToken(), "guest-token");
  Seconds(0.4);
  EXPECT_TRUE(email->popUpCg->gameObject()->activeSelf());
}

TEST_F(SignIn, ResendWaitsSixtySecondsAndItsNoticeHoldsTheCountdown) {
  email->SetLoginData(true);
  email->OpenPopUp();
  email->emailInput->SetText("ann@gmail.com");
  email->SendOtpClick();
  ASSERT_TRUE(rest->Answer("/email/login/send", true, "{}"));
  auto* fill = email->otpResendTimerFillImage.get();
  EXPECT_EQ(email->otpResendTimerText->text, "60");
  EXPECT_FALSE(email->otpResendButton->activeSelf());
  Seconds(29.5);
  EXPECT_NEAR(fill->fillAmount, 30.5f / 60, 0.01f);
  EXPECT_EQ(email->otpResendTimerText->text, "31") << "the whole seconds left, plus one";
  Seconds(30.4);
  EXPECT_FALSE(email->otpResendButton->activeSelf());
  Seconds(0.2);
  EXPECT_TRUE(email->otpResendButton->activeSelf());
  EXPECT_FALSE(fill->gameObject()->activeSelf());

  email->emailInput->SetText("other@gmail.com");  // what the field holds is what a resend sends to
  email->ResendOtpClick();
  EXPECT_EQ(Body("/email/login/send"), (json{{"email", "other@gmail.com"}}));
  ASSERT_TRUE(rest->Answer("/email/login/send", true, "{}"));
  EXPECT_EQ(email->otpEmail, "ann@gmail.com") << "a resend keeps the address the code is checked with";
  EXPECT_FALSE(email->otpResendButton->activeSelf());
  EXPECT_TRUE(email->otpResentSuccess->gameObject()->activeSelf());
  Seconds(2.85);
  EXPECT_FALSE(fill->gameObject()->activeSelf()) << "the countdown waits for the notice";
  Seconds(0.1);
  EXPECT_TRUE(fill->gameObject()->activeSelf());
  EXPECT_FALSE(email->otpResentSuccess->gameObject()->activeSelf());
  EXPECT_EQ(limiter->GetTodayOtpSends(), 2) << "an accepted resend counts like a send";
}

}  // namespace
