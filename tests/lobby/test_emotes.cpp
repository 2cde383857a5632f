// Emotes on the shipped scene: lifetimes and replacement, sounds, what a peer
// may send, the setting, the match record and the emote challenge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/emot_manager.h"
#include "core/feedback/sound_manager.h"
#include "lobby/lobby_world.h"
#include "platform/engine/audio_backend.h"
#include "platform/engine/scene.h"

namespace {

using core::EmotManager;
using core::GameType;
using core::OpponentType;
using core::kLocalEmoteSide;
using core::kOpponentEmoteSide;

class Emotes : public ::testing::Test {
 protected:
  void SetUp() override {
    world.SetTutorialsDone(true);
    emotes = EmotManager::instance;
    ASSERT_NE(emotes, nullptr);
    // The tests read played clips from the recording backend, so any other backend ends the setup
    // here.
    audio = dynamic_cast<engine::RecordingAudio*>(&world.scene().audio());
    ASSERT_NE(audio, nullptr);
    // Each clip named by its index, so a test sees which one played.
    emotes->allClips.clear();
    // The bound is inclusive because `kTextEmoteClip` is itself an index, the one text emotes
    // play. Emoji "3" then reports `clip3` and a text reports `clip14`.
    for (int i = 0; i <= core::kTextEmoteClip; ++i) emotes->allClips.push_back("clip" + std::to_string(i));
    world.data->SetSoundOn(1);
    world.data->SetEmotesOn(1);
  }
  // The turn is made local because the match record depends on it online.
  void Start(OpponentType opponent, GameType type = GameType::Cards) {
    world.StartMatch(opponent, type, "Market");
    world.match->isMyTurn = true;
  }
  std::string LastClip() const {
    // Searches from the newest call back and skips sounds whose name does not begin with "clip",
    // so a button sound cannot hide the emote's. Gives an empty string when no emote has played.
    for (auto it = audio->calls.rbegin(); it != audio->calls.rend(); ++it)
      if (it->clip.rfind("clip", 0) == 0) return it->clip;
    return "";
  }
  // A destroyed child may still be listed under its parent, so only live ones count.
  int EmojisUnder(const engine::Ref<engine::Transform>& spot) const {
    int n = 0;
    for (const auto& child : spot->gameObject()->children()) n += child->IsDestroyed() ? 0 : 1;
    return n;
  }

  lobbytest::LobbyWorld world;
  EmotManager* emotes = nullptr;
  engine::RecordingAudio* audio = nullptr;
};

TEST_F(Emotes, AnEmojiLivesThreeSecondsPerClipAndATextBubbleThreeSeconds) {
  Start(OpponentType::vsComputer);
  emotes->ShowEmote("3", kLocalEmoteSide);
  EXPECT_EQ(LastClip(), "clip3");
  emotes->ShowEmote("Nice move!", kOpponentEmoteSide);
  EXPECT_EQ(LastClip(), "clip14");
  EXPECT_EQ(emotes->emotTextMsgOtherPlayerCard->text, "Nice move!");
  // Checks at 2.9 s and again at 3.1 s, either side of the three-second life.
  world.Seconds(2.9f);
  EXPECT_EQ(EmojisUnder(emotes->emotEmojiParentThisPlayerCard), 1);
  EXPECT_TRUE(emotes->emotTextObjOtherPlayerCard->activeSelf());
  world.Seconds(0.2f);
  world.Frames(1);
  EXPECT_EQ(EmojisUnder(emotes->emotEmojiParentThisPlayerCard), 0);
  EXPECT_FALSE(emotes->emotTextObjOtherPlayerCard->activeSelf());
  EXPECT_EQ(emotes->currentObj.get(), nullptr) << "the local side forgets its emote";
}

TEST_F(Emotes, ASecondEmoteFromASideReplacesTheFirstAndKeepsItsOwnTime) {
  Start(OpponentType::vsAI, GameType::Dice);
  emotes->ShowEmote("Hurry up!", kOpponentEmoteSide);
  world.Seconds(2);
  emotes->ShowEmote("Oops!", kOpponentEmoteSide);
  EXPECT_EQ(emotes->emotTextMsgOtherPlayerDice->text, "Oops!");
  // Now 3.5 s after the first text and 1.5 s after the second. The first timer would have ended at
  // 3 s, while the second bubble lasts until 5 s.
  world.Seconds(1.5f);
  EXPECT_TRUE(emotes->emotTextObjOtherPlayerDice->activeSelf()) << "the first bubble's timer must not hide the second";
  // Replacement works across kinds: an emoji hides the side's text bubble at once, and a second
  // emoji then leaves a single one under the spot.
  emotes->ShowEmote("1", kOpponentEmoteSide);
  EXPECT_FALSE(emotes->emotTextObjOtherPlayerDice->activeSelf());
  emotes->ShowEmote("2", kOpponentEmoteSide);
  world.Frames(1);
  EXPECT_EQ(EmojisUnder(emotes->emotEmojiParentOtherPlayerDice), 1);
}

TEST_F(Emotes, WhatAPeerSendsIsBoundedAndAnUnknownEmojiIsIgnored) {
  Start(OpponentType::vsPlayer);
  const std::size_t recorded = emotes->historyData.items.size();
  // Just outside the emoji range at either end. Both are numbers, so they must not turn into text
  // bubbles either, and neither is recorded.
  for (const char* index : {"6", "-1"}) {
    emotes->ShowEmote(index, kOpponentEmoteSide);
    EXPECT_EQ(emotes->currentObjEnemy.get(), nullptr) << index;
  }
  EXPECT_EQ(emotes->historyData.items.size(), recorded);
  struct Case {
    std::string sent, shown;
  };
  const std::string longText(200, 'a');
  // Tags stay as plain text, a line break or tab becomes one space, and long text is cut at the
  // limit. Sixty lone lead bytes are not valid UTF-8 and leave nothing, while complete two-byte
  // letters pass unchanged.
  for (const Case& c : std::vector<Case>{{"<b>hi</b>", "<b>hi</b>"},
                                         {"two\nlines\t", "two lines "},
                                         {longText, longText.substr(0, core::kMaxEmoteTextChars)},
                                         {std::string(60, '\xC3'), ""},
                                         {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"}}) {
    EXPECT_EQ(core::BubbleText(c.sent), c.shown) << c.sent;
  }
  // The same limit seen through the real display path. The text is plain ASCII, so its byte count
  // equals its character count.
  emotes->ShowEmote(longText, kOpponentEmoteSide);
  EXPECT_EQ(emotes->emotTextMsgOtherPlayerCard->text.size(), core::kMaxEmoteTextChars);
}

TEST_F(Emotes, WithTheSettingOffATapShowsAToastAndTheComputersEmoteIsOnlyRecorded) {
  Start(OpponentType::vsPlayer);
  world.socket->isSocketConnected = true;
  // A toggle: the setup turned emotes on, so one call turns them off.
  emotes->ChangeEmoteSetting();
  EXPECT_EQ(world.data->GetEmotesOn(), 0);
  EXPECT_EQ(emotes->emoteButton->sprite, emotes->disableSp);
  // Both the panel button and an emote button are tried. Neither opens the panel, sends to the
  // peer or adds to the record.
  emotes->MainEmotButtonClick();
  emotes->EmotButtonClick("2");
  EXPECT_EQ(world.ToastText(), core::kEmotesOffToast);
  EXPECT_TRUE(world.socket->emotes.empty());
  EXPECT_TRUE(emotes->historyData.items.empty());
  EXPECT_FALSE(emotes->IsChatPanelOpen());

  // A second match with the setting still off. The opponent's emote enters the record, yet no
  // emoji object is made for it.
  Start(OpponentType::vsAI);
  emotes->ShowEmote("1", kOpponentEmoteSide);
  EXPECT_EQ(emotes->historyData.items.size(), 1u);
  EXPECT_EQ(emotes->currentObjEnemy.get(), nullptr);
}

TEST_F(Emotes, OnlineAnEmoteIsSentAndOnlyTheLocalTurnsAreRecorded) {
  Start(OpponentType::vsPlayer);
  world.socket->isSocketConnected = true;
  emotes->EmotButtonClick("Good game!");
  EXPECT_EQ(world.socket->emotes, std::vector<std::string>{"Good game!"});
  ASSERT_EQ(emotes->historyData.items.size(), 1u);
  EXPECT_EQ(emotes->historyData.items.front().es, "Good game!");
  // Only the turn changes, so it alone decides that the peer's emote is shown without being
  // recorded.
  world.match->isMyTurn = false;
  emotes->ShowEmote("4", kOpponentEmoteSide);
  EXPECT_NE(emotes->currentObjEnemy.get(), nullptr) << "shown";
  EXPECT_EQ(emotes->historyData.items.size(), 1u) << "not recorded";

  // With the socket down nothing more is sent, so the list keeps the single entry from before.
  world.socket->isSocketConnected = false;
  emotes->EmotButtonClick("Thanks!");
  EXPECT_EQ(world.socket->emotes.size(), 1u);
}

TEST_F(Emotes, TheEmoteChallengeCountsOncePerMatchOnlyOnADayThatHasIt) {
  Start(OpponentType::vsComputer);
  world.match->SetEmoteChallengeCounted(0);
  emotes->EmotButtonClick("1");
  // No challenge is set for today yet, so the emote must leave the match's counted flag at 0.
  // Otherwise a later one could not count.
  EXPECT_TRUE(world.challenges->added.empty());
  EXPECT_EQ(world.match->GetEmoteChallengeCounted(), 0);

  world.challenges->today = {lobby::ChallangeType::ExploreEmotions};
  // Emojis and a text alike, three in all, add the challenge once. The flag going from 0 to 1 is
  // what stops the second and third.
  for (const char* emote : {"1", "Nice move!", "2"}) emotes->EmotButtonClick(emote);
  EXPECT_EQ(world.challenges->added, std::vector{lobby::ChallangeType::ExploreEmotions});
  EXPECT_EQ(world.match->GetEmoteChallengeCounted(), 1);
}

TEST_F(Emotes, TheResultScreenClearsThePanelAndTheEmojis) {
  Start(OpponentType::vsComputer);
  emotes->MainEmotButtonClick();
  emotes->ShowEmote("0", kLocalEmoteSide);
  emotes->ShowEmote("5", kOpponentEmoteSide);
  // The emojis are far from their three seconds, so it is the result screen that removes them and
  // not their own timers.
  world.ui->ShowWin();
  world.Frames(1);
  EXPECT_FALSE(emotes->IsChatPanelOpen());
  EXPECT_EQ(EmojisUnder(emotes->emotEmojiParentThisPlayerCard), 0);
  EXPECT_EQ(EmojisUnder(emotes->emotEmojiParentOtherPlayerCard), 0);
}

}  // namespace
