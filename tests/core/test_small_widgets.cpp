// The small screen widgets, the rematch timer, and the grid builder of board
// cells.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/board_grid_builder.h"
#include "core/feedback/notification_handler.h"
#include "core/widgets/small_widgets.h"
#include "lobby/screens/ui_manager.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/scene.h"
#include "platform/scene/scene_loader.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/selectable.h"
#include "wiring/game_components.h"

namespace {

// Logs bubble and hide calls into one list, with the side as a prefix, so tests can check who
// spoke and in what order.
class Bubbles : public lobby::UiManager {
 public:
  void ShowOpponentBubble(const std::string& text) override { said.push_back("opponent:" + text); }
  void ShowPlayerBubble(const std::string& text) override { said.push_back("player:" + text); }
  void HideRematch() override { said.push_back("hide"); }
  std::vector<std::string> said;
};

// Keeps the rematch answers that would go out over the socket, so tests can check both their text
// and how many there were.
class Answers : public online::WebSocketHandler {
 public:
  void SendRematchResponse(const std::string& answer) override { answers.push_back(answer); }
  std::vector<std::string> answers;
};

// Gives each test a fresh scene with in-memory preferences, a screen manager and a socket that
// record their calls, and a notification handler writing to toastText. Time moves only when a test
// ticks the scene, so checks made before a tick see what enabling alone did.
class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene::RegisterPlatformComponents();
    wiring::RegisterGameComponents();
    prefs.OpenInMemory();
    scene = std::make_unique<engine::Scene>(engine::SceneServices{nullptr, &prefs, nullptr});
    bubbles = scene->CreateObject("Screens")->AddComponent<Bubbles>();
    answers = scene->CreateObject("Socket")->AddComponent<Answers>();
    engine::GameObject* toastObject = scene->CreateObject("Toast");
    toastText = scene->CreateObject("Text", toastObject)->AddComponent<ui::Text>();
    toastObject->AddComponent<core::NotificationHandler>()->text = toastText;
  }

  // Advances by n frames of 1/60 second each.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene->Tick(1.0f / 60.0f);
  }
  double Now() const { return scene->time().time; }
  // Takes a point on the scene clock, not a duration: RunUntil(0.25) followed by RunUntil(0.75)
  // runs half a second more. A time already reached runs no frame, and the small tolerance keeps
  // rounding from adding one.
  void RunUntil(double t) {
    while (Now() < t - 1e-9) scene->Tick(1.0f / 60.0f);
  }

  // A rematch panel with its timer, configured before it is first enabled.
  core::RematchTimerScript* RematchPanel(const char* role, float maxTime) {
    // The batch holds back enabling until EndBatch, so the timer sees its role, maximum time and
    // targets when it starts. The request bubble is therefore already logged when this helper
    // returns.
    scene->BeginBatch();
    engine::GameObject* panel = scene->CreateObject("Rematch");
    auto* timer = panel->AddComponent<core::RematchTimerScript>();
    timer->fillImage = scene->CreateObject("Fill", panel)->AddComponent<ui::Image>();
    timer->timerText = scene->CreateObject("Seconds", panel)->AddComponent<ui::Text>();
    timer->maxTime = maxTime;
    timer->str = role;
    scene->EndBatch();
    return timer;
  }

  // Declared before scene because members are destroyed in reverse order: the scene was given a
  // pointer to prefs and must go first.
  storage::PreferenceStore prefs;
  std::unique_ptr<engine::Scene> scene;
  // These point at components on the scene's objects and are not deleted by the fixture.
  Bubbles* bubbles = nullptr;
  Answers* answers = nullptr;
  ui::Text* toastText = nullptr;
};

// The received role means the opponent asked, so the request bubble is on the opponent's side and
// the decline on the player's. Running out of time sends the answer, shows the toast and hides the
// panel.
TEST_F(WidgetTest, AReceivedRematchRequestCountsDownThenDeclinesOnce) {
  core::RematchTimerScript* timer = RematchPanel(core::RematchTimerScript::kReceivedRole, 10);
  EXPECT_EQ(bubbles->said, std::vector<std::string>{std::string("opponent:") + core::RematchTimerScript::kRequestText});
  Frames(1);
  // After one frame 9.983 seconds remain and the text still reads 10, so seconds are rounded up.
  // The fill uses the exact fraction, 9.983 / 10.
  EXPECT_EQ(timer->timerText->text, "10");
  EXPECT_NEAR(timer->fillImage->fillAmount, (10 - 1.0f / 60) / 10, 1e-4);
  RunUntil(9.5);
  EXPECT_EQ(timer->timerText->text, "1") << "the last second shows 1";
  EXPECT_TRUE(answers->answers.empty());
  RunUntil(10.1);
  EXPECT_EQ(timer->timerText->text, core::RematchTimerScript::kEndText);
  EXPECT_EQ(answers->answers, std::vector<std::string>{"reject"}) << "the answer the server knows for a decline";
  EXPECT_EQ(toastText->text, core::RematchTimerScript::kTimeoutText);
  EXPECT_EQ(bubbles->said.back(), "hide");
  EXPECT_EQ(bubbles->said[1], std::string("player:") + core::RematchTimerScript::kDeclineText);
  // Five more seconds with the panel object still in the scene must add neither a second answer
  // nor another bubble.
  RunUntil(15);
  EXPECT_EQ(answers->answers.size(), 1u) << "answers once";
  EXPECT_EQ(bubbles->said.size(), 3u);
}

// With the sent role the sides swap: the player asked, so the opponent is shown declining. Nothing
// is sent and no toast appears, as the answer was not this player's to give.
TEST_F(WidgetTest, ASentRematchRequestShowsTheOpponentDeclineWithoutAnswering) {
  RematchPanel(core::RematchTimerScript::kSentRole, 2);
  RunUntil(2.1);
  EXPECT_EQ(bubbles->said, (std::vector<std::string>{
                               std::string("player:") + core::RematchTimerScript::kRequestText,
                               std::string("opponent:") + core::RematchTimerScript::kDeclineText, "hide"}));
  EXPECT_TRUE(answers->answers.empty());
  EXPECT_TRUE(toastText->text.empty());
}

// A role that is neither sent nor received still opens with one bubble, but its timeout adds no
// decline, no hide and no answer.
TEST_F(WidgetTest, ATimerOfAnotherRoleOnlyShowsItsEndText) {
  core::RematchTimerScript* timer = RematchPanel("other", 1);
  RunUntil(1.1);
  EXPECT_EQ(timer->timerText->text, core::RematchTimerScript::kEndText);
  EXPECT_EQ(bubbles->said.size(), 1u) << "only the request bubble when it opened";
  EXPECT_TRUE(answers->answers.empty());
}

TEST_F(WidgetTest, TextAnimatorsCycleAndStartAgainFromTheFirstTextWhenReEnabled) {
  engine::GameObject* dotsObject = scene->CreateObject("Dots");
  auto* dotsText = dotsObject->AddComponent<ui::Text>();
  // A text outside the cycle, so the first expected empty string proves that the animator wrote
  // it.
  dotsText->text = "x";
  scene->BeginBatch();
  auto* dots = dotsObject->AddComponent<core::DotsTextAnimator>();
  dots->waitTime = 0.5f;
  auto* connecting = scene->CreateObject("Connecting")->AddComponent<core::ConnectingTextAnimator>();
  connecting->connectingText = scene->CreateObject("Label")->AddComponent<ui::Text>();
  connecting->animationTime = 0.5f;
  scene->EndBatch();

  // The two cycles are offset: the dots begin with an empty text and the connecting label with one
  // dot. Both have four steps, so the fifth entry checks the wrap to the start.
  const std::vector<std::string> dotsCycle{"", ".", "..", "...", ""};
  const std::vector<std::string> connectingCycle{".", "..", "...", core::kConnectingLastText, "."};
  for (size_t i = 0; i < dotsCycle.size(); ++i) {
    // Samples 0.05 seconds after each half-second step, so a step landing a frame late does not
    // matter.
    RunUntil(0.5 * static_cast<double>(i) + 0.05);
    EXPECT_EQ(dotsText->text, dotsCycle[i]) << i;
    EXPECT_EQ(connecting->connectingText->text, connectingCycle[i]) << i;
  }
  // At 3.3 seconds both are in step 6, the third text of their cycle. Neither shows its first
  // text, so the restart below is visible.
  RunUntil(3.3);  // mid-cycle
  dots->SetEnabled(false);
  connecting->SetEnabled(false);
  const std::string frozen = dotsText->text;
  RunUntil(4.5);
  EXPECT_EQ(dotsText->text, frozen) << "a disabled animator stands still";
  dots->SetEnabled(true);
  connecting->SetEnabled(true);
  // No frame has run since enabling, so the first text has to be set at once and not after the
  // first wait.
  EXPECT_EQ(dotsText->text, "");
  EXPECT_EQ(connecting->connectingText->text, ".");
}

// The speeds are the components' defaults: 150 degrees in half a second is 300 per second for the
// spinner, and 15 is 30 per second for the shine.
TEST_F(WidgetTest, RotatorsTurnBySpeedPerSecond) {
  auto* spinner = scene->CreateObject("Spinner")->AddComponent<core::SpinnerRotator>();
  auto* shine = scene->CreateObject("Shine")->AddComponent<core::ShineRotateScript>();
  RunUntil(0.5);
  EXPECT_NEAR(spinner->transform().localEulerAngles.z, 150, 0.01f);
  EXPECT_NEAR(shine->transform().localEulerAngles.z, 15, 0.01f);
}

TEST_F(WidgetTest, ScaleAnimationPulsesBetweenItsScalesWhileEnabled) {
  scene->BeginBatch();
  auto* pulse = scene->CreateObject("Pulse")->AddComponent<core::ScaleAnimScript>();
  pulse->startScale = {1, 1, 1};
  pulse->targetScale = {2, 2, 2};
  pulse->timeDuration = 0.5f;
  // Linear easing makes the halfway points easy to work out: with 0.5 seconds each way, 0.25 is
  // midway up and 0.75 midway down, both at scale 1.5.
  pulse->easeType = "Linear";
  scene->EndBatch();
  engine::Transform& t = pulse->transform();
  RunUntil(0.25);
  EXPECT_NEAR(t.localScale.x, 1.5f, 0.02f);
  RunUntil(0.75);
  EXPECT_NEAR(t.localScale.x, 1.5f, 0.02f) << "on its way back";
  // Disabling freezes the scale where it is and does not put it back; the return to the start
  // scale comes with the next enable.
  pulse->SetEnabled(false);
  const float held = t.localScale.x;
  RunUntil(1.2);
  EXPECT_FLOAT_EQ(t.localScale.x, held);
  pulse->SetEnabled(true);
  EXPECT_FLOAT_EQ(t.localScale.x, 1) << "starts again from its start scale";
}

TEST_F(WidgetTest, AnimLobbyRisesIntoPlaceAndFadesIn) {
  engine::GameObject* panel = scene->CreateObject("Panel");
  panel->transform().isRect = true;
  auto* group = panel->AddComponent<ui::CanvasGroup>();
  scene->BeginBatch();
  auto* anim = panel->AddComponent<core::AnimLobbyScript>();
  anim->rt = &panel->transform();
  anim->cg = group;
  anim->targetVector = {10, 20};
  anim->duration = 0.4f;
  scene->EndBatch();
  // Before any frame runs, the panel is already 300 units below its target, 20 - 300 = -280, and
  // fully transparent. Without this it would show in its final place first.
  EXPECT_EQ(panel->transform().anchoredPosition, (engine::Vec2{10, -280}));
  EXPECT_FLOAT_EQ(group->alpha, 0);
  RunUntil(0.45);
  EXPECT_EQ(panel->transform().anchoredPosition, (engine::Vec2{10, 20}));
  EXPECT_FLOAT_EQ(group->alpha, 1);
}

// The flip pairs two panels: the front turns edge-on while the info panel turns to face the
// viewer, and closing reverses it.
TEST_F(WidgetTest, ATableCardFlipsToItsInfoPanelAndBack) {
  engine::GameObject* card = scene->CreateObject("Table");
  engine::GameObject* front = scene->CreateObject("Front", card);
  scene->CreateObject("Title", front);
  auto* frontColour = scene->CreateObject("Colour", front)->AddComponent<ui::Image>();
  frontColour->color = {0.2f, 0.4f, 0.6f, 1};
  engine::GameObject* info = scene->CreateObject("Info");
  info->SetActive(false);
  info->AddComponent<ui::Button>();
  scene->CreateObject("Text", info);
  auto* infoColour = scene->CreateObject("Colour", info)->AddComponent<ui::Image>();
  auto* flip = card->AddComponent<core::LobbyInfoAnim>();
  flip->rtMain = &front->transform();
  flip->rtInfo = &info->transform();

  // Closing a panel that was not opened must change nothing, neither the front's rotation nor the
  // info panel's hidden state.
  flip->DisableInfoPanel();
  EXPECT_EQ(front->transform().localEulerAngles, (engine::Vec3{})) << "nothing to flip back";
  EXPECT_FALSE(info->activeSelf());

  // Calls the method by its name string, so renaming it breaks this lookup without a compile
  // error.
  ASSERT_TRUE(flip->CallMethod("EnableInfoPanel"));
  EXPECT_TRUE(flip->isInfoEnable);
  // The info panel was created outside the card; opening moves it under the card, activates it and
  // copies the colour from the front's Colour child to its own.
  EXPECT_EQ(info->parent(), card);
  EXPECT_TRUE(info->activeSelf());
  EXPECT_EQ(infoColour->color, frontColour->color);
  RunUntil(0.45);
  // At 90 degrees the front is edge-on and out of sight, while the info panel has reached 0.
  EXPECT_EQ(front->transform().localEulerAngles, (engine::Vec3{0, 90, 0}));
  EXPECT_EQ(info->transform().localEulerAngles, (engine::Vec3{}));

  // The info panel's button now flips it back.
  info->GetComponent<ui::Button>()->onClick.Invoke();
  EXPECT_FALSE(flip->isInfoEnable);
  // The panel is checked as inactive only after the turn back has had its 0.45 seconds.
  RunUntil(0.9);
  EXPECT_FALSE(info->activeSelf());
  EXPECT_EQ(front->transform().localEulerAngles, (engine::Vec3{}));
}

TEST_F(WidgetTest, PasswordToggleHidesOnEnableAndSwitchesOnTheEyeButton) {
  using Content = ui::InputField::ContentType;
  engine::GameObject* form = scene->CreateObject("Form");
  // The form stays inactive until inputField is assigned, because activating it is what clears the
  // text and sets the password type.
  form->SetActive(false);
  auto* field = scene->CreateObject("Password", form)->AddComponent<ui::InputField>();
  field->text = "secret";
  auto* toggle = form->AddComponent<core::PasswordFieldToggle>();
  toggle->inputField = field;
  form->SetActive(true);
  EXPECT_EQ(field->text, "");
  EXPECT_EQ(field->contentType, Content::Password);
  ASSERT_TRUE(toggle->CallMethod("ShowPassword"));
  EXPECT_EQ(field->contentType, Content::Standard);
  // The one method toggles: the first call shows the text and this second call hides it again.
  toggle->ShowPassword();
  EXPECT_EQ(field->contentType, Content::Password);
}

TEST_F(WidgetTest, TheGridBuilderLaysRowsOfCellsFromItsStart) {
  engine::GameObject* parent = scene->CreateObject("Cells");
  engine::GameObject* cell = scene->CreateObject("Cell", scene->PrefabRoot());
  // The template is tilted so that the zero rotation expected of the cells proves they do not keep
  // the template's angle.
  cell->transform().localEulerAngles = {0, 0, 30};
  scene->BeginBatch();
  auto* builder = scene->CreateObject("Builder")->AddComponent<core::BoardGridBuilder>();
  builder->Row = 2;
  builder->Column = 3;
  builder->cellTemplate = cell;
  builder->CardsParent = &parent->transform();
  builder->StartInstPosition = {-1, 4, 0};
  builder->horzontaloffset = {1, 0, 0};
  builder->verticaloffset = {0, -2, 0};
  scene->EndBatch();
  ASSERT_EQ(parent->children().size(), 6u);
  // Cells run along a row first, then down. Cell 4 is row 1, column 1: x is -1 + 1 = 0 and y is 4
  // - 2 = 2.
  const engine::Vec3 expected[] = {{-1, 4, 0}, {0, 4, 0}, {1, 4, 0}, {-1, 2, 0}, {0, 2, 0}, {1, 2, 0}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(parent->Child(static_cast<int>(i))->transform().position(), expected[i]) << i;
    EXPECT_EQ(parent->Child(static_cast<int>(i))->transform().localEulerAngles, (engine::Vec3{}));
  }
  // Building moves StartInstPosition itself: two rows of -2 take y from 4 to 0, while x is back at
  // -1. A second build from the same component would therefore not start at the original place.
  EXPECT_EQ(builder->StartInstPosition, (engine::Vec3{-1, 0, 0})) << "keeps the position past the last row";

  // Row keeps its default here, and with Column at 4 the shared parent must still hold just the
  // six earlier cells.
  scene->BeginBatch();
  auto* empty = scene->CreateObject("Empty")->AddComponent<core::BoardGridBuilder>();
  empty->cellTemplate = cell;
  empty->CardsParent = &parent->transform();
  empty->Column = 4;
  scene->EndBatch();
  EXPECT_EQ(parent->children().size(), 6u) << "no rows, no cells";
}

}  // namespace
