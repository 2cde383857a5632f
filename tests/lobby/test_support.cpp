// The support form against the local server: its category order, its length
// rule, the message kept by the server and the form after a send.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../../tools/testserver/protocol.h"
#include "core/feedback/fade_screen_script.h"
#include "lobby/screens/animator_bool_toggle.h"
#include "lobby/screens/support_screen_handler.h"
#include "platform/engine/animator.h"
#include "online/messages/wire_texts.h"
#include "online/social/opponent_info_report_script.h"
#include "server_world.h"

namespace {

using nlohmann::json;
namespace protocol = testserver::protocol;

// Wires a support form to four toggles and a message field, then drives it as a player would:
// Open, Fill, Submit. What was sent is read back from the server through Kept, so the tests check
// the stored message and not just the form. The server lives for the suite; world, guest and form
// live for one test.
class Support : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<testsupport::TestServerProcess>(); }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    server_->Control("reset");
    world = std::make_unique<lobbytest::ServerWorld>(*server_);
    player = server_->CreateGuest();
    world->SignIn(player);

    engine::Scene& scene = *world->scene;
    screen = scene.CreateObject("SupportScreen");
    // The screen is inactive while its parts are added, so it becomes active in Open, when every
    // field is wired.
    screen->SetActive(false);
    form = screen->AddComponent<lobby::SupportScreenHandler>();
    const auto toggle = [&](const char* name) { return scene.CreateObject(name, screen)->AddComponent<ui::Toggle>(); };
    form->toggleBug = toggle("Bug");
    form->toggleSupport = toggle("Support");
    form->toggleImprovement = toggle("Improvement");
    form->toggleOther = toggle("Other");
    form->messageText = scene.CreateObject("Message", screen)->AddComponent<ui::InputField>();
    Open();
  }
  void TearDown() override { world.reset(); }

  // The loops call this at the start of a round as well, because a send can leave the form closed.
  void Open() {
    screen->SetActive(true);
    world->Frame();
  }
  // The order is that of the category ranking, and the tests rely on it when they pick toggles by
  // index: 0 is the bug, 3 is the other reason.
  std::vector<engine::Ref<ui::Toggle>> Toggles() const {
    return {form->toggleBug, form->toggleSupport, form->toggleImprovement, form->toggleOther};
  }
  void Fill(const std::vector<engine::Ref<ui::Toggle>>& on, const std::string& message) {
    // Sets every toggle, on or off, so no choice from an earlier round is left over. An empty list
    // clears all four.
    for (const auto& t : Toggles()) t->SetIsOn(std::find(on.begin(), on.end(), t) != on.end());
    form->messageText->SetText(message);
  }
  // Submits; false when nothing was sent.
  bool Submit() {
    // A refused form adds no request, so an unchanged count right after the click means that
    // nothing went out. This needs the request to start within the click itself. The result is
    // also false when Settle fails; a reply with an error status still counts as sent.
    const auto before = world->http.InFlight();
    form->CallMethod("SubmitClick");
    if (world->http.InFlight() == before) return false;
    return world->Settle();
  }
  json Kept() { return server_->Control("kept", {{"userId", player.userId}}).at("supportMessages"); }

  static std::unique_ptr<testsupport::TestServerProcess> server_;
  std::unique_ptr<lobbytest::ServerWorld> world;
  testsupport::Guest player;
  engine::GameObject* screen = nullptr;
  lobby::SupportScreenHandler* form = nullptr;
};

std::unique_ptr<testsupport::TestServerProcess> Support::server_;

const std::string kMessage = "The dice roll sound stops after the third match.";

TEST_F(Support, TheFirstCategoryOnWinsInItsOrder) {
  const auto t = Toggles();
  // The last toggle is on in every row and wins only in the row where it stands alone. In the
  // first row all four are on and the bug category is taken.
  const std::vector<std::pair<std::vector<engine::Ref<ui::Toggle>>, std::string_view>> cases = {
      {{t[0], t[1], t[2], t[3]}, lobby::kCategoryBug},
      {{t[1], t[3]}, lobby::kCategorySupport},
      {{t[2], t[3]}, lobby::kCategoryImprovement},
      {{t[3]}, online::kReasonOther},
  };
  for (const auto& [on, category] : cases) {
    SCOPED_TRACE(category);
    Open();
    Fill(on, kMessage);
    ASSERT_TRUE(Submit());
    // The messages add up over the rounds, so the newest is at the back. The count after the loop
    // shows that each round stored exactly one.
    const json kept = Kept().back();
    EXPECT_EQ(kept.at("category"), category);
    EXPECT_EQ(kept.at("text"), kMessage);
    EXPECT_EQ(kept.at("platform"), lobby::kSupportPlatformText);
    EXPECT_EQ(kept.at("appVersion"), online::kAppVersionText);
  }
  EXPECT_EQ(Kept().size(), cases.size());
}

TEST_F(Support, ACategoryAndMoreThanThirtyUnitsAreNeeded) {
  struct Case {
    const char* name;
    bool category;
    std::string message;
    std::string_view refusal;  // empty: sent
  };
  // The category is checked before the length, so "hi" without a category gets the category toast.
  // The limit counts units, not bytes or visible characters: 2 + 26 + 2 makes 30 with the spaces,
  // and 28 letters plus one four-byte character that takes two units make 30 as well. 30 is
  // refused and 31 is sent.
  const std::vector<Case> cases = {
      {"no category, however long", false, std::string(80, 'x'), lobby::kChooseCategoryToast},
      {"no category and too short", false, "hi", lobby::kChooseCategoryToast},
      {"30 units", true, std::string(30, 'x'), online::kMessageTooShortToast},
      {"30 units with spaces around, nothing trimmed", true, "  " + std::string(26, 'x') + "  ", online::kMessageTooShortToast},
      {"30 units in more bytes", true, std::string(28, 'x') + "\xF0\x9F\x8E\xB2", online::kMessageTooShortToast},
      {"31 units", true, std::string(31, 'x'), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    // Empties the toast label, or the text of the round before could satisfy the check, as several
    // rounds expect the same toast.
    world->toasts->text->text.clear();
    Fill(c.category ? std::vector<engine::Ref<ui::Toggle>>{form->toggleImprovement} : std::vector<engine::Ref<ui::Toggle>>{},
         c.message);
    EXPECT_EQ(Submit(), c.refusal.empty());
    EXPECT_EQ(world->Toast(), c.refusal.empty() ? lobby::kSupportSentToast : c.refusal);
  }
  // Of the six rounds just the one with 31 units reached the server.
  EXPECT_EQ(Kept().size(), 1u);
}

TEST_F(Support, ASentMessageResetsTheFieldAndClosesTheFormWhichReopensWithNothingChosen) {
  // The fade script is added after SetUp has opened the screen, so Open runs once more to give it
  // a frame before the send.
  screen->AddComponent<core::FadeScreenScript>();
  Open();
  Fill({form->toggleBug, form->toggleOther}, kMessage);
  ASSERT_TRUE(Submit());
  EXPECT_EQ(form->messageText->text, lobby::kSupportResetText);
  // The field is reset by the time the reply is handled, but the screen closes over some frames,
  // so the test waits for it.
  ASSERT_TRUE(world->Until([&] { return !screen->activeSelf(); }));

  Open();
  // Two toggles were on at the send, so this shows that the choice was cleared between the send
  // and the reopening.
  for (const auto& t : Toggles()) EXPECT_FALSE(t->isOn);
}

TEST_F(Support, ARefusedMessageShowsOnlyTheMarkerToastsAndKeepsTheForm) {
  struct Case {
    const char* name;
    unsigned status;
    json body;
    std::string toast;
  };
  // The server's own error text is not shown to the player here: the expected toast is empty. The
  // time-out has a toast of its own.
  const std::vector<Case> cases = {
      {"the server's error", 400, {{"success", false}, {"error", "the message is empty or too long"}}, ""},
      {"a time-out", 408, {{"error", "slow"}}, std::string(online::kTimeoutToast)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(server_->Control("script", {{"path", protocol::DefaultPath("suggestionSubmitUrl")},
                                            {"status", c.status},
                                            {"body", c.body}})
                    .at("success")
                    .get<bool>());
    // Matters most for the first case, which expects no toast at all and would fail on a leftover
    // text.
    world->toasts->text->text.clear();
    Fill({form->toggleSupport}, kMessage);
    ASSERT_TRUE(Submit());
    EXPECT_EQ(world->Toast(), c.toast);
    EXPECT_EQ(form->messageText->text, kMessage) << "the player's words stay for another try";
    EXPECT_TRUE(screen->activeSelf());
  }
  // The scripted replies took the place of the normal handling, so neither message was stored.
  EXPECT_TRUE(Kept().empty());
}

TEST_F(Support, AnExpandablePanelFlipsItsAnimatorsBoolAtEachPressWithAClick) {
  engine::GameObject* panel = world->scene->CreateObject("Faq");
  auto* animator = panel->AddComponent<engine::Animator>();
  auto* toggle = panel->AddComponent<lobby::AnimatorBoolToggle>();
  world->Frame();
  // Clicks are compared with this starting count, so the check does not depend on what happened
  // before the presses.
  const int clicks = world->Clicks();
  // The panel starts collapsed, so the first press expands it. After each press the field and the
  // animator's parameter must agree.
  for (bool expected : {true, false, true}) {
    ASSERT_TRUE(toggle->CallMethod("Expand"));
    EXPECT_EQ(toggle->expanded, expected);
    EXPECT_EQ(animator->GetBool(std::string(lobby::kExpandedParameter)), expected);
  }
  EXPECT_EQ(world->Clicks(), clicks + 3);
}

}  // namespace
