// The settings screen on the shipped scene: the toggles it shares with the
// pause screen, the links it opens (the exact support mail among them), how
// to play, contact, and the header buttons that open settings and profile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/player_data/player_data_manager.h"
#include "lobby/lobby_world.h"
#include "lobby/screens/account_texts.h"
#include "platform/services/haptics.h"
#include "platform/services/open_address.h"
#include "platform/services/sign_in.h"
#include "platform/ui/selectable.h"

namespace {

const std::string kPanel = "/SettingsCanvas/SettingsScreen/Frame/Panel";

// The address opener and the haptics are shared by the whole process, so their records are cleared
// before each test; otherwise the counts would include calls from earlier tests.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    services::AddressOpener::Device().Clear();
    services::Haptics::Device().Clear();
  }
  // Taps the scene's button at path, as the player would.
  void Tap(const std::string& path) {
    engine::GameObject* go = world.Find(path);
    ASSERT_NE(go, nullptr) << path;
    auto* button = go->GetComponent<ui::Button>();
    ASSERT_NE(button, nullptr) << path;
    // Fires the click handler directly instead of sending a touch. This also works for buttons on
    // a screen that is not open, such as the pause toggles and the mail row below.
    button->onClick.Invoke();
    // One frame lets work started by the click run before the test looks at the outcome.
    world.Frames(1);
  }
  const std::vector<std::string>& Opened() const { return services::AddressOpener::Device().opened(); }

  lobbytest::LobbyWorld world;
};

TEST_F(Settings, SoundAndVibrationShowOneStateOnSettingsAndPause) {
  lobby::UiManager& ui = *world.ui;
  // The two settings start in opposite states, so an image wired to the wrong setting would show
  // the wrong sprite.
  world.data->SetSoundOn(1);
  world.data->SetVibrationOn(0);
  Tap("/LobbyCanvas/Header/Settings");
  ASSERT_TRUE(lobby::IsShowing(ui.settingScreen));
  EXPECT_EQ(ui.soundImage->sprite, ui.toggleOn);
  EXPECT_EQ(ui.vibrateImage->sprite, ui.toggleOff);

  Tap(kPanel + "/SoundRow");
  EXPECT_EQ(world.data->GetSoundOn(), 0);
  EXPECT_EQ(ui.soundImage->sprite, ui.toggleOff);
  // The pause image must change too, although the pause screen has not been opened; both screens
  // show the one stored value.
  EXPECT_EQ(ui.soundImagePause->sprite, ui.toggleOff);
  Tap("/PauseCanvas/PauseScreen/Panel/SoundRow");
  EXPECT_EQ(world.data->GetSoundOn(), 1);
  EXPECT_EQ(ui.soundImage->sprite, ui.toggleOn) << "the pause toggle moves the settings image too";

  Tap(kPanel + "/VibrateRow");
  EXPECT_EQ(world.data->GetVibrationOn(), 1);
  // The whole list is compared, so this also proves that the sound toggles before it played no
  // vibration.
  EXPECT_EQ(services::Haptics::Device().played(), std::vector{services::HapticPattern::SoftImpact})
      << "turning vibration on lets the player feel it";
  EXPECT_EQ(ui.vibrateImagePause->sprite, ui.toggleOn);
  Tap("/PauseCanvas/PauseScreen/Panel/VibrateRow");
  EXPECT_EQ(world.data->GetVibrationOn(), 0);
  EXPECT_EQ(services::Haptics::Device().played().size(), 1u) << "turning it off plays nothing";
  EXPECT_EQ(ui.vibrateImage->sprite, ui.toggleOff);
}

TEST_F(Settings, TheSupportMailCarriesThePlayersDetailsEscaped) {
  world.data->userDetailData.id = "u-42";
  // The name mixes the cases that need escaping: the two bytes of the accented letter become
  // %C3%AB, the space %20 and the plus sign %2B. A plain + could be read as a space by the mail
  // program.
  world.data->SetPlayerName("Zo\xC3\xAB Ann+1");
  Tap(kPanel + "/Mail");
  ASSERT_EQ(Opened().size(), 1u);
  EXPECT_EQ(Opened()[0],
            "mailto:support@chiprow.example?subject=chiprow%20support&body=App%20version%3A%201.0.0%0AUser%20id%3A%20u-42"
            "%0APlatform%3A%20Android%0AName%3A%20Zo%C3%AB%20Ann%2B1%0A%0ATell%20us%20what%20happened%3A%0A");

  // Without an account record the id is left empty.
  world.data->userDetailData = {};
  world.ui->MailSupport();
  ASSERT_EQ(Opened().size(), 2u);
  // The label is followed at once by the escaped line break, so the line is still there but holds
  // no id.
  EXPECT_NE(Opened()[1].find("User%20id%3A%20%0A"), std::string::npos) << Opened()[1];
}

TEST_F(Settings, PrivacyHowToPlayAndContactOpenWhatTheyName) {
  lobby::UiManager& ui = *world.ui;
  Tap("/LobbyCanvas/Header/Settings");
  Tap(kPanel + "/Privacy");
  EXPECT_EQ(Opened(), std::vector<std::string>{std::string(lobby::kPrivacyPolicyAddress)});

  Tap(kPanel + "/HowToPlay");
  EXPECT_TRUE(lobby::IsShowing(ui.howToPlayPanel));
  EXPECT_TRUE(lobby::IsShowing(ui.howToPlayCard)) << "it opens on the card page";
  EXPECT_FALSE(lobby::IsShowing(ui.howToPlayDice));
  // Two layers are open here, how to play above settings. One press must close the upper one and
  // leave the lower one showing.
  world.PressBack();
  world.Seconds(0.5f);
  EXPECT_FALSE(lobby::IsShowing(ui.howToPlayPanel)) << "the back key closes how to play first";
  EXPECT_TRUE(lobby::IsShowing(ui.settingScreen));

  // Contact opens the support form in place of settings; without the form
  // it would fall back to the support mail.
  ASSERT_TRUE(ui.supportScreen);
  Tap(kPanel + "/Contact");
  world.Seconds(0.5f);
  EXPECT_FALSE(lobby::IsShowing(ui.settingScreen));
  EXPECT_TRUE(ui.supportScreen->activeSelf());
  // Hides the form and clears the reference to it, so that the next tap on Contact has to take the
  // fallback.
  ui.supportScreen->SetActive(false);
  ui.supportScreen = {};
  Tap("/LobbyCanvas/Header/Settings");
  Tap(kPanel + "/Contact");
  world.Seconds(0.5f);
  // One address from Privacy and one from the fallback. The first tap on Contact opened the form
  // and so added none.
  ASSERT_EQ(Opened().size(), 2u);
  // Searching backwards from position 0 can match at the very start alone, which makes this a test
  // for the prefix.
  EXPECT_EQ(Opened()[1].rfind("mailto:support@chiprow.example?subject=", 0), 0u);
}

TEST_F(Settings, TheBackKeyClosesSettingsAndTheAvatarOpensTheProfile) {
  Tap("/LobbyCanvas/Header/Settings");
  world.PressBack();
  // Half a second lets the closing animation finish before the screen is checked.
  world.Seconds(0.5f);
  EXPECT_FALSE(lobby::IsShowing(world.ui->settingScreen));
  Tap("/LobbyCanvas/Header/Avatar");
  EXPECT_TRUE(lobby::IsShowing(world.ui->editProfileScreen));
}

TEST(SignOut, AFacebookAccountLogsOutOfFacebookAndNoOtherDoes) {
  // The key is process-wide, so it is set once for all three accounts and cleared at the end to
  // keep it from reaching other tests.
  services::SignInKey::SetHex(std::string(64, 'a'));
  for (const char* authType : {"facebook", "google", "guest"}) {
    SCOPED_TRACE(authType);
    lobbytest::LobbyWorld world;  // each sign-out reloads the scene
    services::FacebookSdk::Reset();
    // A login needs an initialised SDK, and the reset before it drops the token that an earlier
    // round left behind.
    services::FacebookSdk::Init(nullptr, nullptr);
    services::FacebookSdk::LogInWithReadPermissions({"public_profile"}, [](const services::FacebookLoginResult&) {});
    // The login opens the sign-in sheet, which the test then fills in and confirms as a player
    // would.
    auto* sheet = services::SignInSheet::instance;
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->IsOpen());
    sheet->nameInput->SetText("Fay Lund");
    sheet->ContinueClick();
    world.Frames(2);
    // All three accounts begin with a live Facebook token. Without this, an empty token at the end
    // would prove nothing.
    ASSERT_FALSE(services::FacebookSdk::CurrentAccessToken().empty());

    world.data->userDetailData.id = "u-7";
    world.data->userDetailData.auth_type = authType;
    world.data->SetAccessToken("stored-token");
    // Feeds in the server's success reply directly, so no request has to be made.
    world.ui->OnLogOutResponse(true, R"({"success":true,"error":""})");
    world.Frames(2);
    // Signing out reloads the scene, so the data manager is fetched again through Instance;
    // world.data was taken before the reload.
    ASSERT_NE(core::PlayerDataManager::Instance, nullptr);
    EXPECT_TRUE(core::PlayerDataManager::Instance->GetAccessToken().empty()) << "the store is emptied first";
    // Both sides are booleans: the token must be gone for "facebook" and still be there for
    // "google" and "guest".
    EXPECT_EQ(services::FacebookSdk::CurrentAccessToken().empty(), std::string(authType) == "facebook");
  }
  services::FacebookSdk::Reset();
  services::SignInKey::Clear();
}

TEST(OpenAddress, OnlyHttpsAndMailAddressesAreOpened) {
  struct Case {
    const char* address;
    bool opened;
  };
  // Besides foreign schemes, the refused rows cover a mail address with no recipient or with
  // nothing after the @, an unescaped space or line break, an https address without a host, and
  // the empty string.
  const std::vector<Case> cases = {
      {"https://chiprow.example/privacy", true},
      {"mailto:support@chiprow.example?subject=Hi&body=a%20b", true},
      {"mailto:support@chiprow.example", true},
      {"http://chiprow.example/privacy", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"market://details?id=com.chiprow.game", false},
      {"intent://scan/#Intent;end", false},
      {"mailto:?body=no%20recipient", false},
      {"mailto:support@", false},
      {"mailto:support@chiprow.example?body=a b", false},
      {"https://", false},
      {"https://host/a\nb", false},
      {"", false},
  };
  services::AddressOpener opener;
  std::vector<std::string> launched;
  // The launcher records the address and reports success, so the test opens nothing on the machine
  // and a false from Open comes from the opener's own check.
  opener.SetLauncher([&](const std::string& address) {
    launched.push_back(address);
    return true;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const std::size_t before = launched.size();
    EXPECT_EQ(opener.Open(c.address), c.opened);
    // The return value is not enough: a refused address must also never have reached the launcher.
    EXPECT_EQ(launched.size(), before + (c.opened ? 1 : 0));
  }
}

}  // namespace
