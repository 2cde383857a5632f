// The profile editor on the shipped scene (avatar choice, saving, copying
// the username) and the opponent's texts and add-friend button.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cardmode/card_game_manager.h"
#include "core/feedback/commen_popup.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/lobby_world.h"
#include "lobby/screens/account_texts.h"
#include "lobby/screens/profile_name_rules.h"
#include "platform/engine/scene.h"
#include "platform/services/open_address.h"
#include "platform/ui/selectable.h"

namespace {

// Keeps the profile changes the editor sends; the test answers them.
class ProfileApi : public lobbytest::Api {
 public:
  struct Sent {
    int avatar;
    std::string name, username;
  };
  // Does not answer by itself: the callback is kept until the test calls it, which lets a test
  // look at the state while the request is still open. There is one slot, so a later request
  // replaces the earlier callback.
  void UpdateProfile(int avatar, const std::string& name, const std::string& username,
                     std::function<void(bool)> done) override {
    sent.push_back({avatar, name, username});
    answer = std::move(done);
  }
  std::vector<Sent> sent;
  std::function<void(bool)> answer;
};

class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Scene& scene = world.scene();
    online::ApiManager::instance = nullptr;
    scene.Destroy(world.api->gameObject());
    api = scene.CreateObject("ProfileApi")->AddComponent<ProfileApi>();
    world.data->SetAvatarIndex(2);
    world.data->SetPlayerName("Marta Diaz");
    world.data->SetUsername("marta_d");
    world.Frames(1);
  }
  // Which avatar entries show their selection mark.
  std::vector<int> Marked() const {
    std::vector<int> marked;
    // The position in the list is the avatar's index, and the first child of an entry is its
    // selection mark, so an entry without children would break this loop.
    for (std::size_t i = 0; i < world.ui->userImgList.size(); ++i)
      if (world.ui->userImgList[i]->children().front()->activeSelf()) marked.push_back(static_cast<int>(i));
    return marked;
  }
  bool EditorShowing() const { return lobby::IsShowing(world.ui->editProfileScreen); }

  lobbytest::LobbyWorld world;
  ProfileApi* api = nullptr;
};

TEST_F(Profile, TheEditorShowsTheStoredValuesAndAPickIsDroppedOnBack) {
  lobby::UiManager& ui = *world.ui;
  ui.CallMethod("HomneProfile");
  ASSERT_TRUE(EditorShowing());
  EXPECT_EQ(ui.nameInputField->text, "Marta Diaz");
  EXPECT_EQ(ui.userIdText->text, "marta_d");
  EXPECT_EQ(ui.editProfileImage->sprite, "avatar:2");
  EXPECT_EQ(Marked(), std::vector{2});

  // The handler is called by name with its argument in the text, and "ProfileSelection(4)" must
  // arrive as index 4.
  ASSERT_TRUE(ui.CallMethod("ProfileSelection(4)"));
  EXPECT_EQ(ui.selectedProfileIndex, 4);
  EXPECT_EQ(ui.editProfileImage->sprite, "avatar:4");
  EXPECT_EQ(Marked(), std::vector{4});
  // An index beyond the list is ignored, so the earlier pick of 4 stands.
  ui.ProfileSelection(99);
  EXPECT_EQ(ui.selectedProfileIndex, 4) << "an avatar that does not exist is not picked";

  // Now both the avatar and the name differ from the stored ones. Opening the editor again has to
  // reload both, and nothing may have been sent.
  ui.nameInputField->SetText("Someone Else");
  ui.CallMethod("ProfileBack");
  world.Seconds(0.5f);
  EXPECT_FALSE(EditorShowing());
  ui.CallMethod("HomneProfile");
  EXPECT_EQ(ui.selectedProfileIndex, 2);
  EXPECT_EQ(Marked(), std::vector{2});
  EXPECT_EQ(ui.nameInputField->text, "Marta Diaz");
  EXPECT_TRUE(api->sent.empty());
}

TEST_F(Profile, SavingSendsOnlyAChangeAndStoresNothingBeforeTheServerTakesIt) {
  lobby::UiManager& ui = *world.ui;
  struct Case {
    const char* what;
    int pick;  // -1: no pick
    std::string typed;
    bool sent;
    int avatar;  // sent
    std::string name;
  };
  // Names are compared after runs of spaces have shrunk to one, so the second row counts as
  // unchanged although the typed text differs. In the third row the two spaces also shrink to one
  // in what is sent, together with the stored avatar 2.
  const std::vector<Case> cases = {
      {"nothing changed", -1, "Marta Diaz", false, 0, ""},
      {"the same name once its spaces collapse", -1, "Marta   Diaz", false, 0, ""},
      {"only the name: the stored avatar goes along", -1, "Marta  Ruiz", true, 2, "Marta Ruiz"},
      {"only the avatar", 5, "Marta Diaz", true, 5, "Marta Diaz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Requests from the previous row are dropped so that the count below belongs to this one.
    api->sent.clear();
    ui.HomneProfile();
    if (c.pick >= 0) ui.ProfileSelection(c.pick);
    ui.nameInputField->SetText(c.typed);
    ui.CallMethod("ProfileSave");
    ASSERT_EQ(api->sent.size(), c.sent ? 1u : 0u);
    if (!c.sent) {
      world.Seconds(0.5f);
      EXPECT_FALSE(EditorShowing()) << "an unchanged profile only closes";
      continue;
    }
    EXPECT_EQ(api->sent[0].avatar, c.avatar);
    EXPECT_EQ(api->sent[0].name, c.name);
    EXPECT_EQ(api->sent[0].username, "marta_d");
    EXPECT_EQ(world.data->GetPlayerName(), "Marta Diaz") << "stored only once the server takes it";
    EXPECT_EQ(world.data->GetAvatarIndex(), 2);
    // The same kept callback is called twice, first as a refusal and then as an acceptance, so the
    // editor must survive a refusal with its request still answerable.
    api->answer(false);
    world.Seconds(0.5f);
    EXPECT_TRUE(EditorShowing()) << "a refused change leaves the editor open";
    // Accepting closes the editor but does not itself store the new values: the last row still
    // expects the original name and avatar 2 after the third row's rename was accepted.
    api->answer(true);
    world.Seconds(0.5f);
    EXPECT_FALSE(EditorShowing());
  }
}

TEST_F(Profile, ARefusedNameSendsNothingAndSaysWhy) {
  lobby::UiManager& ui = *world.ui;
  // Four characters are too few and nineteen too many. The angle brackets are refused at a length
  // of twelve, and eight spaces get the blank message, not the one about length.
  for (const auto& [typed, toast] : std::vector<std::pair<std::string, std::string_view>>{
           {"Mart", lobby::kNameLengthToast},
           {"Marta Diaz Gonzalez", lobby::kNameLengthToast},
           {"Marta <Diaz>", lobby::kNameForbiddenToast},
           {"        ", lobby::kNameBlankToast}}) {
    SCOPED_TRACE(typed);
    ui.HomneProfile();
    ui.nameInputField->SetText(typed);
    ui.ProfileSave();
    // Long enough for the message to appear while it is still on screen to be read.
    world.Seconds(0.3f);
    EXPECT_EQ(world.ToastText(), toast);
    EXPECT_TRUE(EditorShowing());
    EXPECT_EQ(world.data->GetPlayerName(), "Marta Diaz");
  }
  EXPECT_TRUE(api->sent.empty());
}

TEST_F(Profile, CopyingTheUsernamePutsItOnTheClipboard) {
  world.data->userDetailData.new_username = "marta_d";
  // Emptied first, so a matching text below can only have come from this tap.
  services::Clipboard::Device().Clear();
  world.ui->HomneProfile();
  engine::GameObject* copy = world.Find("/ProfileCanvas/ProfileScreen/Frame/Panel/Username/Copy");
  ASSERT_NE(copy, nullptr);
  copy->GetComponent<ui::Button>()->onClick.Invoke();
  world.Frames(1);
  EXPECT_EQ(services::Clipboard::Device().text(), "marta_d");
  EXPECT_EQ(world.ToastText(), lobby::kCopiedToast);
}

TEST_F(Profile, TheOpponentsLevelReadsPracticeOnlyAgainstThePracticeComputer) {
  struct Case {
    core::OpponentType opponent;
    int level;
    const char* shown;
  };
  // Levels are stored from zero and shown from one, so 4 reads "Level 5" and 0 reads "Level 1".
  // Against the practice computer the stored 7 is ignored.
  for (const Case& c : {Case{core::OpponentType::vsComputer, 7, "Practice"}, Case{core::OpponentType::vsAI, 4, "Level 5"},
                        Case{core::OpponentType::vsPlayer, 0, "Level 1"}}) {
    SCOPED_TRACE(c.shown);
    world.match->currentOpponentType = c.opponent;
    world.data->opponentName = "Rival Nine";
    world.data->opponentLevel = c.level;
    world.data->opponentSprite = "avatar:5";
    world.ui->ShowOpponentInfo();
    // Must be fatal, because the loop below indexes two entries.
    ASSERT_EQ(world.ui->opponentLevelTexts.size(), 2u) << "the card and the dice screen";
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(world.ui->opponentLevelTexts[i]->text, c.shown);
      EXPECT_EQ(world.ui->opponentNameTexts[i]->text, "Rival Nine");
      EXPECT_EQ(world.ui->opponentImages[i]->sprite, "avatar:5");
    }
  }
}

TEST_F(Profile, AddFriendNeedsTheSocketAndThenShowsTheRequestSent) {
  lobby::UiManager& ui = *world.ui;
  engine::Scene& scene = world.scene();
  // Builds a small win-screen button by hand, with a Send child that shows and a Sent child that
  // starts hidden, so that a change in either one can be seen.
  engine::GameObject* win = scene.CreateObject("WinAddFriend");
  win->AddComponent<ui::Button>();
  engine::GameObject* send = scene.CreateObject("Send", win);
  engine::GameObject* sentMark = scene.CreateObject("Sent", win);
  sentMark->SetActive(false);
  ui.opponentAddFriendParentObjWin = win;
  world.StartMatch(core::OpponentType::vsPlayer, core::GameType::Cards);
  engine::GameObject* cardButton = world.Find("/GameplayCanvas/CardMatchScreen/OpponentBar/AddFriend");
  ASSERT_NE(cardButton, nullptr);
  cardmode::CardGameManager::instance->ShowAddFriendButton(true);

  // The same button is pressed twice and just the socket flag differs between the presses, so that
  // flag alone accounts for the different outcome.
  world.socket->isSocketConnected = false;
  cardButton->GetComponent<ui::Button>()->onClick.Invoke();
  EXPECT_TRUE(send->activeSelf()) << "nothing happens with the socket down";
  EXPECT_FALSE(sentMark->activeSelf());
  EXPECT_TRUE(cardButton->Child(0)->activeSelf());

  world.socket->isSocketConnected = true;
  // One press on the match screen's button has to update both places. The win screen's button also
  // stops being interactable, so the request cannot be sent a second time from there.
  cardButton->GetComponent<ui::Button>()->onClick.Invoke();
  EXPECT_FALSE(send->activeSelf());
  EXPECT_TRUE(sentMark->activeSelf());
  EXPECT_FALSE(win->GetComponent<ui::Button>()->interactable);
  EXPECT_FALSE(cardButton->Child(0)->activeSelf());
  EXPECT_TRUE(cardButton->Child(1)->activeSelf()) << "the match screen's button shows the request sent";
}

}  // namespace
