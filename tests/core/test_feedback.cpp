/*
 * Runs the sound, vibration, toast, fade and popup components inside a scene whose audio is
 * recorded and whose preferences live in memory. The fixtures stack: the base brings up the store,
 * the scene and the player data, and the popup fixture builds on the fade one because its window
 * is the screen being faded. A test sets fields or calls a component, moves time on in fixed
 * frames, then reads the recorded calls or the state of the objects. Settings are changed through
 * the player data component, and static instances are shared by the tests, so teardown has to
 * clear every object.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/feedback/commen_popup.h"
#include "core/feedback/fade_screen_script.h"
#include "core/feedback/haptics_manager.h"
#include "core/feedback/notification_handler.h"
#include "core/feedback/sound_manager.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/screens/ui_manager.h"
#include "platform/engine/audio_backend.h"
#include "platform/engine/scene.h"
#include "platform/services/haptics.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/selectable.h"

namespace {

using namespace core;
// About 16.7 ms a tick, so a change may be seen up to a frame after its nominal time; the checks
// keep clear of the exact moments.
constexpr float kFrame = 1 / 60.f;

// A scene with the player data store on an in-memory preference store.
class FeedbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(prefs.OpenInMemory());
    scene = std::make_unique<engine::Scene>(engine::SceneServices{&audio, &prefs, nullptr});
    data = scene->CreateObject("PlayerData")->AddComponent<PlayerDataManager>();
  }
  void TearDown() override { DestroyAll(); }
  // The scene's own end runs no OnDestroy: destroy every object first, so no
  // static accessor outlives the scene into the next test.
  void DestroyAll() {
    // Both roots are cleared, because an object that survives reloads hangs under the persistent
    // root and would be missed under the ordinary one.
    for (engine::GameObject* root : {scene->Root(), scene->PersistentRoot()})
      for (const auto& child : root->children()) scene->Destroy(child.get());
    // Lets pending destruction run without moving any clock on.
    scene->Tick(0);
  }
  // Steps whole frames until the time is used up. The small slack absorbs float rounding in the
  // sum: 0.1 s is six frames, and without the slack a total just under 0.1 would add a seventh.
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) scene->Tick(kFrame);
  }

  // The store and the audio are declared ahead of the scene, which is given pointers to both.
  // Members are destroyed in reverse order, so the scene goes first and its services outlive it.
  storage::PreferenceStore prefs;
  engine::RecordingAudio audio;
  std::unique_ptr<engine::Scene> scene;
  // Belongs to its object in the scene, not to the fixture; a reload removes that object, and the
  // pointer must not be used afterwards.
  PlayerDataManager* data = nullptr;
};

// ---------------------------------------------------------------- sound

class SoundTest : public FeedbackTest {
 protected:
  void SetUp() override {
    FeedbackTest::SetUp();
    engine::GameObject* go = scene->CreateObject("Sound");
    sound = go->AddComponent<SoundManager>();
    // Each source gets its own pitch, so a recorded call tells which one played.
    sound->auBtn = Source("auBtn", 1.01f);
    sound->auReward = Source("auReward", 1.02f);
    sound->auPageOpen = Source("auPageOpen", 1.03f);
    sound->auPuckPut = Source("auPuckPut", 1.04f);
    sound->auTimer = Source("auTimer", 1.05f);
    // Looping is set on the source itself, and a looping sound stays in the recorder's playing
    // list until something stops it.
    sound->auTimer->loop = true;
    sound->countDownAu = Source("countDownAu", 1.06f);
    sound->btnClip = "button_click";
    sound->pageOpenClip = "page_open";
    sound->countDownClip = "countdown";
    sound->countDownLastClip = "go";
    sound->timerSlowClip = "timer_slow";
    sound->timerFastClip = "timer_fast";
    emoteSource = Source("auEnemyEmote", 1.07f);
  }
  engine::AudioSource* Source(const char* name, float pitch) {
    auto* s = scene->CreateObject(name)->AddComponent<engine::AudioSource>();
    s->pitch = pitch;
    return s;
  }
  // The order of the calls is the order of the expected table below. The emote comes last so that
  // its entry can simply be appended when it should be heard.
  void PlayEverything() {
    sound->PlayButtonClick();
    sound->PlayEffect("coin");
    sound->PlayPuckEffect("put_card");
    sound->PlayPageOpen();
    sound->PlayCountdownTick(false, false);
    sound->StartTurnTimerSound(false);
    sound->PlayEmoteSound(emoteSource, "emote");
  }

  SoundManager* sound = nullptr;
  engine::AudioSource* emoteSource = nullptr;
};

TEST_F(SoundTest, EffectsPlayUnlessTheSettingIsZeroAndEmotesOnlyAtExactlyOne) {
  struct Expected {
    std::string clip;
    float pitch;
    bool loop;
  };
  const std::vector<Expected> effects{
      {"button_click", 1.01f, false}, {"coin", 1.02f, false},      {"put_card", 1.04f, false},
      {"page_open", 1.03f, false},    {"countdown", 1.06f, false}, {"timer_slow", 1.05f, true},
  };
  // The two gates differ: effects need a setting other than 0, emotes need exactly 1. So 0 records
  // nothing, 1 records seven calls, and 2 and -1 record the six effects without the emote.
  const struct {
    int setting;
    bool effects;
    bool emotes;
  } cases[] = {{0, false, false}, {1, true, true}, {2, true, false}, {-1, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    data->SetSoundOn(c.setting);
    // The recorder is shared by the rows, so calls of the previous setting must go before the
    // count is compared.
    audio.calls.clear();
    PlayEverything();
    std::vector<Expected> expected = c.effects ? effects : std::vector<Expected>{};
    if (c.emotes) expected.push_back({"emote", 1.07f, false});
    // Fatal on a mismatch, because the loop below indexes the calls by the expected size and would
    // read past a shorter list.
    ASSERT_EQ(audio.calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(audio.calls[i].clip, expected[i].clip);
      EXPECT_FLOAT_EQ(audio.calls[i].pitch, expected[i].pitch) << expected[i].clip;
      EXPECT_EQ(audio.calls[i].loop, expected[i].loop) << expected[i].clip;
    }
    // The timer loop does not end by itself; without this it would still be running when the next
    // setting is tried.
    sound->StopTurnTimerSound();
  }
}

TEST_F(SoundTest, TurnTimerSwitchesClipsAndStopsEvenWithSoundOff) {
  sound->StartTurnTimerSound(false);
  sound->StartTurnTimerSound(true);
  // The calls list is a history and grows with each start, while the playing list holds what still
  // sounds: two starts, yet one loop left.
  ASSERT_EQ(audio.calls.size(), 2u);
  EXPECT_EQ(audio.calls[1].clip, "timer_fast");
  EXPECT_TRUE(audio.calls[1].loop);
  ASSERT_EQ(audio.playing.size(), 1u);  // the slow loop gave way
  EXPECT_TRUE(sound->auTimer->isPlaying());

  // Sound goes off while the loop is running. Stopping must not depend on the setting, or a player
  // who mutes in mid-turn would keep hearing the timer; starting, by contrast, must respect it.
  data->SetSoundOn(0);
  sound->StopTurnTimerSound();
  EXPECT_TRUE(audio.playing.empty());
  sound->StartTurnTimerSound(false);
  EXPECT_TRUE(audio.playing.empty());
}

TEST_F(SoundTest, CountdownTickResetsThePitchOnlyWhenAsked) {
  // A pitch that is neither the fixture's 1.06 nor the reset value 1. The first tick has to keep
  // 1.4, and the second has to bring it back to 1 before it plays.
  sound->countDownAu->pitch = 1.4f;
  sound->PlayCountdownTick(false, false);
  sound->PlayCountdownTick(true, true);
  ASSERT_EQ(audio.calls.size(), 2u);
  EXPECT_EQ(audio.calls[0].clip, "countdown");
  EXPECT_FLOAT_EQ(audio.calls[0].pitch, 1.4f);
  EXPECT_EQ(audio.calls[1].clip, "go");
  EXPECT_FLOAT_EQ(audio.calls[1].pitch, 1.0f);
}

// Each call leaves out one argument and keeps the other valid, so the two guards are tried
// separately.
TEST_F(SoundTest, AnEmoteWithoutAClipOrSourceIsSilent) {
  sound->PlayEmoteSound(emoteSource, "");
  sound->PlayEmoteSound(nullptr, "emote");
  EXPECT_TRUE(audio.calls.empty());
}

// ---------------------------------------------------------------- vibration

TEST_F(FeedbackTest, VibrationOnlyAtExactlyOne) {
  auto* haptics = scene->CreateObject("Haptics")->AddComponent<HapticsManager>();
  services::Haptics device;
  haptics->SetHaptics(&device);
  using services::HapticPattern;
  const struct {
    const char* label;
    int setting;  // below -1: never stored
    bool vibrates;
  } cases[] = {{"default", -2, true}, {"0", 0, false}, {"1", 1, true}, {"2", 2, false}};
  // The default row has to run first, while nothing is stored yet; its -2 skips the setter, and
  // each later row overwrites the value before it.
  for (const auto& c : cases) {
    if (c.setting >= -1) data->SetVibrationOn(c.setting);
    device.Clear();
    haptics->PlaySoftImpact();
    haptics->PlayFailure();
    const std::vector<HapticPattern> expected =
        c.vibrates ? std::vector<HapticPattern>{HapticPattern::SoftImpact, HapticPattern::Failure}
                   : std::vector<HapticPattern>{};
    // Compares the order as well as the content: the soft impact comes before the failure pattern.
    EXPECT_EQ(device.played(), expected) << c.label;
  }
}

// ---------------------------------------------------------------- toasts

class ToastTest : public FeedbackTest {
 protected:
  void SetUp() override {
    FeedbackTest::SetUp();
    engine::GameObject* go = scene->CreateObject("Toasts");
    engine::GameObject* panel = scene->CreateObject("Panel", go);
    panel->transform().isRect = true;
    // The hidden position. The tests expect the panel to rest at y -120, so a falling y means it
    // is coming in and a rising y means it is leaving.
    panel->transform().anchoredPosition = {0, 300};
    panel->SetActive(false);
    engine::GameObject* label = scene->CreateObject("Text", panel);
    engine::GameObject* coins = scene->CreateObject("Coins", go);
    coins->SetActive(false);
    toasts = go->AddComponent<NotificationHandler>();
    toasts->notificationContainer = &panel->transform();
    toasts->text = label->AddComponent<ui::Text>();
    // The toast tests add up their runs against these two seconds, counted from the ShowToast call
    // and including the slide in.
    toasts->timeOfNotification = 2;
    toasts->notificationCoinContainer = coins->AddComponent<ui::CanvasGroup>();
    toasts->Cointext = coins->AddComponent<ui::Text>();
  }
  engine::Transform& panel() { return *toasts->notificationContainer; }
  bool PanelActive() { return panel().gameObject()->activeSelf(); }

  NotificationHandler* toasts = nullptr;
};

TEST_F(ToastTest, SlidesDownStaysItsTimeThenSlidesAwayAndHides) {
  toasts->ShowToast("Saved");
  EXPECT_TRUE(PanelActive());
  EXPECT_EQ(toasts->text->text, "Saved");
  Run(0.1f);
  const float early = panel().anchoredPosition.y;
  EXPECT_LT(early, 300);
  EXPECT_GT(early, -120);
  Run(0.9f);
  // One second in, the panel only has to be within 1.5 units of its resting place, which leaves
  // room for a slide that eases towards its end.
  EXPECT_NEAR(panel().anchoredPosition.y, -120, 1.5f);
  // Brackets the two seconds: this run ends at 1.95 s, still showing, and the next at 2.05 s, no
  // longer showing.
  Run(0.95f);
  EXPECT_TRUE(toasts->isShowing());
  Run(0.1f);
  EXPECT_FALSE(toasts->isShowing());
  // Showing ends when the slide out begins, but the object has to stay active until the slide is
  // over, or the toast would vanish in place.
  EXPECT_TRUE(PanelActive());
  Run(1.0f);
  EXPECT_FALSE(PanelActive());
  EXPECT_GT(panel().anchoredPosition.y, 150);
}

TEST_F(ToastTest, ASecondToastReplacesTheTextAndRestartsTheTime) {
  toasts->ShowToast("first");
  // The first toast would end at 2.0 s. Replaced at 0.6 s, the time runs to 2.6 s instead, so the
  // toast still shows at 2.5 s and is gone at 2.65 s.
  Run(0.6f);
  toasts->ShowToast("second");
  EXPECT_EQ(toasts->text->text, "second");
  Run(1.9f);  // 2.5 s after the first call
  EXPECT_TRUE(toasts->isShowing());
  Run(0.15f);
  EXPECT_FALSE(toasts->isShowing());
  EXPECT_EQ(toasts->text->text, "second");
}

TEST_F(ToastTest, APressWhileShowingSendsItAwayAndAPressWhileLeavingChangesNothing) {
  toasts->ShowToast("Tap me");
  Run(0.5f);
  toasts->CloseNotificationOnPointerDown();
  scene->Tick(kFrame);
  EXPECT_FALSE(toasts->isShowing());
  // Taken while the panel is on its way out. After the second press y must be higher still, which
  // shows that the press neither brought the toast back nor held it up.
  const float leaving = panel().anchoredPosition.y;
  toasts->CloseNotificationOnPointerDown();
  scene->Tick(kFrame);
  EXPECT_FALSE(toasts->isShowing());
  EXPECT_GT(panel().anchoredPosition.y, leaving);
  Run(1.0f);
  EXPECT_FALSE(PanelActive());
}

TEST_F(ToastTest, TheCoinToastFadesInStaysAndFadesOut) {
  ui::CanvasGroup& group = *toasts->notificationCoinContainer;
  toasts->ShowCoinToast(250);
  EXPECT_EQ(toasts->Cointext->text, std::string(kCoinToastPrefix) + "250" + kCoinToastSuffix);
  EXPECT_TRUE(group.gameObject()->activeSelf());
  // Still invisible on the call itself, although the object is already active; the frames that
  // follow raise the alpha.
  EXPECT_FLOAT_EQ(group.alpha, 0);
  Run(0.25f);
  EXPECT_GT(group.alpha, 0);
  EXPECT_LT(group.alpha, 1);
  Run(0.3f);
  EXPECT_FLOAT_EQ(group.alpha, 1);
  Run(2.9f);  // 3.45 s in: still held
  EXPECT_FLOAT_EQ(group.alpha, 1);
  Run(0.3f);
  EXPECT_LT(group.alpha, 1);
  EXPECT_TRUE(group.gameObject()->activeSelf());
  Run(0.3f);
  EXPECT_FALSE(group.gameObject()->activeSelf());
}

TEST_F(ToastTest, TheFirstHandlerSurvivesReloadsAndALaterOneDestroysItself) {
  EXPECT_EQ(NotificationHandler::Instance, toasts);
  // Hanging under the persistent root is what carries the handler through the reload further down.
  EXPECT_EQ(toasts->gameObject()->parent(), scene->PersistentRoot());
  engine::GameObject* late = scene->CreateObject("LateToasts");
  late->AddComponent<NotificationHandler>();
  scene->Tick(kFrame);
  EXPECT_EQ(NotificationHandler::Instance, toasts);
  // The whole late object goes, not just its component, and the static instance stays with the
  // first handler.
  EXPECT_EQ(scene->Find("LateToasts"), nullptr);

  // The request alone changes nothing that can be checked yet; the following tick carries the
  // reload out.
  scene->RequestReload();
  scene->Tick(kFrame);
  EXPECT_EQ(NotificationHandler::Instance, toasts);
  EXPECT_EQ(scene->Find("PlayerData"), nullptr);  // an ordinary object went with the reload
  toasts->ShowToast("still here");
  EXPECT_TRUE(PanelActive());
}

// ---------------------------------------------------------------- fader

class FadeTest : public FeedbackTest {
 protected:
  void SetUp() override {
    FeedbackTest::SetUp();
    // The fader reports a running fade out through this component's flag, so it has to exist
    // before a screen is faded.
    screens = scene->CreateObject("Screens")->AddComponent<lobby::UiManager>();
    screen = scene->CreateObject("Screen");
    // Switched off before the fader is added, so that the activation inside each test is what
    // starts the fade in.
    screen->SetActive(false);
    group = screen->AddComponent<ui::CanvasGroup>();
    fader = screen->AddComponent<FadeScreenScript>();
  }
  lobby::UiManager* screens = nullptr;
  engine::GameObject* screen = nullptr;
  ui::CanvasGroup* group = nullptr;
  FadeScreenScript* fader = nullptr;
};

TEST_F(FadeTest, ShowingFadesInOverAFifthOfASecondBeforeTakingPresses) {
  screen->SetActive(true);
  // Alpha and press blocking are already reset when the activation returns, with no tick in
  // between, so the screen does not flash at full strength for a frame.
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FALSE(group->blocksRaycasts);
  Run(0.1f);
  EXPECT_GT(group->alpha, 0);
  EXPECT_LT(group->alpha, 1);
  EXPECT_FALSE(group->blocksRaycasts);
  // 0.22 s in total, just past the fade's 0.2 s. Presses are taken from the end of the fade, not
  // from its middle.
  Run(0.12f);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_TRUE(group->blocksRaycasts);
}

TEST_F(FadeTest, DisableScreenFadesOutThenHidesWithTheControllerFlagMeanwhile) {
  screen->SetActive(true);
  Run(0.25f);
  fader->DisableScreen();
  // The flag goes up with the call and has to drop again once the screen is hidden; the run of
  // 0.22 s covers the whole fade out.
  EXPECT_TRUE(screens->isDisablingScreen);
  Run(0.1f);
  EXPECT_TRUE(screen->activeSelf());
  EXPECT_LT(group->alpha, 1);
  Run(0.12f);
  EXPECT_FALSE(screen->activeSelf());
  EXPECT_FALSE(screens->isDisablingScreen);
  EXPECT_FLOAT_EQ(group->alpha, 0);
}

TEST_F(FadeTest, FadesRunWhileGameTimeStandsStill) {
  // The ticks still pass real frame lengths, so a fade that finishes here has to run on unscaled
  // time. On scaled time a screen opened during a pause would stay at alpha 0.
  scene->time().timeScale = 0;
  screen->SetActive(true);
  Run(0.25f);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  fader->DisableScreen();
  Run(0.25f);
  EXPECT_FALSE(screen->activeSelf());
}

// ---------------------------------------------------------------- popups

class PopupTest : public FadeTest {
 protected:
  void SetUp() override {
    FadeTest::SetUp();
    auto* soundGo = scene->CreateObject("Sound");
    sound = soundGo->AddComponent<SoundManager>();
    sound->auBtn = soundGo->AddComponent<engine::AudioSource>();
    sound->btnClip = "button_click";

    engine::GameObject* host = scene->CreateObject("Popups");
    popup = host->AddComponent<CommenPopup>();
    // The window is the screen that carries the fader, so showing and hiding a popup goes through
    // the fades tested above.
    popup->popUp = screen;
    popup->popupRt = &screen->transform();
    screen->transform().isRect = true;
    popup->titleText = Child("Title")->AddComponent<ui::Text>();
    popup->descriptionText = Child("Description")->AddComponent<ui::Text>();
    popup->singleButtonPanel = Child("Single");
    popup->singleButton = Child("OK", popup->singleButtonPanel.get())->AddComponent<ui::Button>();
    popup->singleButtonText = Child("OKText", popup->singleButtonPanel.get())->AddComponent<ui::Text>();
    popup->doubleButtonPanel = Child("Double");
    popup->positiveButton = Child("Yes", popup->doubleButtonPanel.get())->AddComponent<ui::Button>();
    popup->negativeButton = Child("No", popup->doubleButtonPanel.get())->AddComponent<ui::Button>();
    popup->positiveButtonText = Child("YesText", popup->doubleButtonPanel.get())->AddComponent<ui::Text>();
    popup->negativeButtonText = Child("NoText", popup->doubleButtonPanel.get())->AddComponent<ui::Text>();
    popup->dpButtonPanel = Child("Third");
    // Clicks counts over the whole recording, so each test starts from an empty one.
    audio.calls.clear();
  }
  // Parts without a parent of their own go under the window, so they disappear together with it.
  engine::GameObject* Child(const char* name, engine::GameObject* parent = nullptr) {
    return scene->CreateObject(name, parent ? parent : screen);
  }
  // Passes no action, so the button falls back to closing the popup with the click sound.
  void Show(std::string_view title) { popup->ShowMessage(title, "text", 500, "OK", nullptr); }
  size_t Clicks() const {
    size_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise; calls with another clip are not counted.
    for (const auto& c : audio.calls) n += c.clip == "button_click";
    return n;
  }

  SoundManager* sound = nullptr;
  CommenPopup* popup = nullptr;
};

TEST_F(PopupTest, AMessageShowsItsTextsTheSingleButtonAndTheHeight) {
  // Switched on beforehand, so the later check proves that showing a message hides this panel
  // rather than finding it hidden.
  popup->dpButtonPanel->SetActive(true);
  popup->ShowMessage("Notice", "Something happened.", 650, "Got it", nullptr);
  EXPECT_TRUE(screen->activeSelf());
  EXPECT_EQ(popup->titleText->text, "Notice");
  EXPECT_EQ(popup->descriptionText->text, "Something happened.");
  EXPECT_EQ(popup->singleButtonText->text, "Got it");
  EXPECT_TRUE(popup->singleButtonPanel->activeSelf());
  EXPECT_FALSE(popup->doubleButtonPanel->activeSelf());
  EXPECT_FALSE(popup->dpButtonPanel->activeSelf());
  // The width is a constant of the popup, while the height comes from the caller with each
  // message.
  EXPECT_FLOAT_EQ(popup->popupRt->sizeDelta.x, kPopupWidth);
  EXPECT_FLOAT_EQ(popup->popupRt->sizeDelta.y, 650);
  EXPECT_FLOAT_EQ(group->alpha, 0);  // its fader takes it in
}

TEST_F(PopupTest, AConfirmShowsBothButtonsAndRunsTheChosenActionWithoutAClick) {
  int yes = 0, no = 0;
  popup->ShowConfirm("Sure?", "Really?", 520, "Yes", "No", [&] { ++yes; }, [&] { ++no; });
  EXPECT_TRUE(popup->doubleButtonPanel->activeSelf());
  EXPECT_FALSE(popup->singleButtonPanel->activeSelf());
  EXPECT_FALSE(popup->dpButtonPanel->activeSelf());
  EXPECT_EQ(popup->positiveButtonText->text, "Yes");
  EXPECT_EQ(popup->negativeButtonText->text, "No");
  // Lets the 0.2 s fade in finish, so the press meets a fully shown popup.
  Run(0.25f);
  popup->negativeButton->onClick.Invoke();
  EXPECT_EQ(yes, 0);
  EXPECT_EQ(no, 1);
  // A button with an action of its own makes no click sound, yet the popup still starts to close,
  // as the flag shows.
  EXPECT_EQ(Clicks(), 0u);
  EXPECT_TRUE(screens->isDisablingScreen);
  Run(0.25f);
  EXPECT_FALSE(screen->activeSelf());
}

TEST_F(PopupTest, AButtonWithoutActionClosesWithTheClickSound) {
  Show("Notice");
  popup->singleButton->onClick.Invoke();
  EXPECT_EQ(Clicks(), 1u);
  Run(0.25f);
  EXPECT_FALSE(screen->activeSelf());
}

// Showing again has to drop the earlier listeners. If they were merely added to, one press would
// run both actions and the first counter would read 1.
TEST_F(PopupTest, ANewPopupReplacesTheOldAndItsButtonsForgetTheOldActions) {
  int first = 0, second = 0;
  popup->ShowMessage("One", "a", 500, "OK", [&] { ++first; });
  popup->ShowMessage("Two", "b", 540, "OK", [&] { ++second; });
  EXPECT_EQ(popup->titleText->text, "Two");
  popup->singleButton->onClick.Invoke();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(PopupTest, ChecksTellPopupsApartByTitle) {
  // The values are positions in the list built by checks, so both must keep the same order; the
  // last one is the length of that list.
  enum Check { LeaveMatch, ServerNotice, AccountLock, SocketAccount, DeleteAccount, FreeCoins,
               SignOut, QuitApp, LinkError, CannotClose, kChecks };
  // CanClose is negated, so a closed popup gives false in every position and can be compared with
  // a plain row of false values.
  const auto checks = [&] {
    return std::vector<bool>{popup->IsLeaveMatchPopupOpen(),   popup->IsServerNoticeOpen(),
                             popup->IsAccountLockPopupOpen(),  popup->IsSocketAccountPopupOpen(),
                             popup->IsDeleteAccountPopupOpen(), popup->IsFreeCoinsPopupOpen(),
                             popup->IsSignOutPopupOpen(),      popup->IsQuitAppPopupOpen(),
                             popup->IsAccountLinkErrorPopupOpen(), !popup->CanClose()};
  };
  // One title can answer several checks. The blocked account title sets the server notice, the
  // account lock and the cannot-close entry, while the no-ads title sets the server notice alone.
  const struct {
    std::string_view title;
    std::vector<Check> on;
  } cases[] = {
      {kLeaveMatchPopupTitle, {LeaveMatch}},
      {kAccountBlockedPopupTitle, {ServerNotice, AccountLock, CannotClose}},
      {kSocketAccountBlockedPopupTitle, {ServerNotice, AccountLock, SocketAccount}},
      {kSignedInElsewherePopupTitle, {ServerNotice, AccountLock, SocketAccount}},
      {kAccountLinkErrorPopupTitle, {ServerNotice, LinkError}},
      {kNoAdsPopupTitle, {ServerNotice}},
      {kDeleteAccountPopupTitle, {DeleteAccount}},
      {kFreeCoinsPopupTitle, {FreeCoins}},
      {kSignOutPopupTitle, {SignOut}},
      {kQuitAppPopupTitle, {QuitApp}},
      {"Welcome", {}},
  };
  for (const auto& c : cases) {
    std::vector<bool> expected(kChecks, false);
    for (Check k : c.on) expected[k] = true;
    Show(c.title);
    EXPECT_EQ(checks(), expected) << c.title;
    // Closed again (the blocked popup only by a reload), every check is false.
    if (popup->CanClose()) {
      popup->HidePopup();
      Run(0.25f);
      EXPECT_EQ(checks(), std::vector<bool>(kChecks, false)) << c.title;
    } else {
      // HidePopup has no effect on this popup, so the window is switched off directly; the next
      // title can then be shown, since the refusal to be replaced applies while it is open.
      screen->SetActive(false);
    }
  }
}

TEST_F(PopupTest, TheBlockedAccountPopupCannotBeClosedOrReplaced) {
  int contact = 0;
  popup->ShowConfirm(kAccountBlockedPopupTitle, "Your account is blocked.", 790, "Contact", "Sign out",
                     [&] { ++contact; }, nullptr);
  Run(0.25f);
  // Refused: after more than a full fade time the window is still active.
  popup->HidePopup();
  Run(0.25f);
  EXPECT_TRUE(screen->activeSelf());

  popup->positiveButton->onClick.Invoke();
  // The action runs, but the closing that normally follows a press does not.
  EXPECT_EQ(contact, 1);
  Run(0.25f);
  EXPECT_TRUE(screen->activeSelf());

  // Both ways of showing a popup are tried, and neither may touch the title, the panels, the
  // button text or the listeners. The later press still reaches the first action and brings the
  // count to 2.
  popup->ShowMessage(kNoAdsPopupTitle, "Thanks!", 500, "OK", nullptr);
  popup->ShowConfirm(kQuitAppPopupTitle, "Leave?", 500, "Yes", "No", nullptr, nullptr);
  EXPECT_EQ(popup->titleText->text, kAccountBlockedPopupTitle);
  EXPECT_TRUE(popup->doubleButtonPanel->activeSelf());
  EXPECT_EQ(popup->positiveButtonText->text, "Contact");
  popup->positiveButton->onClick.Invoke();
  EXPECT_EQ(contact, 2);
  EXPECT_TRUE(popup->IsAccountLockPopupOpen());
}

TEST_F(PopupTest, TheLeaveMatchConfirmationHidesAtOnce) {
  Show(kLeaveMatchPopupTitle);
  Run(0.25f);
  popup->HidePopup();
  // Checked without a tick: this title skips the fade out, so the disabling flag is not left
  // raised either.
  EXPECT_FALSE(screen->activeSelf());
  EXPECT_FALSE(screens->isDisablingScreen);
}

TEST_F(PopupTest, APopupShownWhileTheLastOneFadesOutStays) {
  Show("One");
  Run(0.25f);
  popup->HidePopup();
  // Halfway through the 0.2 s fade out. Unless the new popup cancels it, the remaining 0.1 s would
  // end by hiding the window that now shows the second text.
  Run(0.1f);
  Show("Two");
  EXPECT_FALSE(screens->isDisablingScreen);
  // Longer than the rest of the old fade and a complete new one, so either outcome would be
  // visible by now.
  Run(0.3f);
  EXPECT_TRUE(screen->activeSelf());
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_EQ(popup->titleText->text, "Two");
}

// The action opens its popup from inside the press that is also closing the old one. That closing
// must not take the new popup with it, since both use the same window.
TEST_F(PopupTest, AnActionThatOpensTheNextPopupKeepsItOpen) {
  popup->ShowConfirm(kSignOutPopupTitle, "Sign out now?", 520, "Yes", "No",
                     [&] { popup->ShowMessage("Signed Out", "See you soon.", 500, "OK", nullptr); },
                     nullptr);
  Run(0.25f);
  popup->positiveButton->onClick.Invoke();
  Run(0.3f);
  EXPECT_TRUE(screen->activeSelf());
  EXPECT_EQ(popup->titleText->text, "Signed Out");
  EXPECT_TRUE(popup->singleButtonPanel->activeSelf());
}

TEST_F(PopupTest, ThePopupIsHiddenWhenTheComponentIsCreated) {
  screen->SetActive(true);
  // As the scene loader does: fields first, then Awake.
  scene->BeginBatch();
  // The batch holds Awake back until EndBatch, so the window is already assigned when Awake hides
  // it.
  auto* another = scene->CreateObject("MorePopups")->AddComponent<CommenPopup>();
  another->popUp = screen;
  scene->EndBatch();
  // The newest popup component takes over the static instance, unlike the toast handler, where the
  // first one keeps it.
  EXPECT_EQ(CommenPopup::Instance, another);
  EXPECT_FALSE(screen->activeSelf());
}

}  // namespace
