// A tap on a board cell: its guards in order (which taps count, which reach
// the controller), the card-mode and dice-mode rules, and the chip put on or
// taken off a cell on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bot/bot_player.h"
#include "cardmode/bottom_card.h"
#include "cardmode/card_game_manager.h"
#include "core/board/bord_card.h"
#include "core/board/cell_tap.h"
#include "core/cards/card_face_view.h"
#include "core/cards/card_value_table.h"
#include "core/emot_manager.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/screens/ui_manager.h"
#include "online/rest/api_manager.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/animator.h"
#include "platform/engine/scene.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/scene/scene_loader.h"
#include "platform/storage/preference_store.h"
#include "support/match_reports.h"
#include "wiring/game_components.h"

namespace {

using core::BordCard;
using core::GameStatus;
using core::GameType;
using core::JokerState;
using core::OpponentType;

// One call that reached a controller. The owner depends on the kind: for a card placement it is
// the owner passed in, for a card removal 0, and for dice moves 1 when the move is local and 0
// otherwise.
struct Move {
  std::string kind;  // "place", "remove", "dicePlace", "diceRemove"
  // Used only to compare identity with the tapped cell; it is never dereferenced.
  const void* cell;
  int owner;
};

// Records calls and leaves the board as it is. A tap test thus sees exactly what the tap rules
// passed on, and can tap the same cell repeatedly without an earlier move having changed it.
class TapCards : public cardmode::CardGameManager {
 public:
  void PlaceChip(BordCard* cell, int owner) override { moves->push_back({"place", cell, owner}); }
  void RemoveChip(engine::GameObject* cellObject) override {
    // The controller receives the object and not the cell, so the component is looked up to make
    // the entry comparable with a placement.
    moves->push_back({"remove", cellObject->GetComponent<BordCard>(), 0});
  }
  // Borrowed from the fixture and used without a null check, so SetUp connects it before the first
  // tap.
  std::vector<Move>* moves = nullptr;
};

class TapDice : public dicemode::DiceGameManager {
 public:
  void PlaceChip(BordCard* cell, bool isMine, bool remote) override {
    // Folds both flags into one number: 1 only for a move that is the player's own and not remote,
    // so a wrong value in either flag shows up as 0.
    moves->push_back({"dicePlace", cell, isMine && !remote ? 1 : 0});
  }
  void RemoveChip(BordCard* cell, bool remote) override { moves->push_back({"diceRemove", cell, remote ? 0 : 1}); }
  std::vector<Move>* moves = nullptr;
};

// Replaces the real panel state with a plain flag, so a test can open the panel without building
// any of its interface.
class ChatPanel : public core::EmotManager {
 public:
  bool IsChatPanelOpen() const override { return open; }
  bool open = false;
};

// Keeps the requested reactions in a list, so tests can tell which moves ask the computer for an
// emote.
class Bot : public bot::BotPlayer {
 public:
  void TryReactionEmote(const std::string& mood) override { reactions.push_back(mood); }
  std::vector<std::string> reactions;
};

// Collects counter names in place of sending them. Value and game type are checked inside the
// call, which covers every test that triggers a statistic.
class Stats : public online::ApiManager {
 public:
  void IncrementStatistic(const std::string& counter, int value, GameType type) override {
    counters.push_back(counter);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(type, GameType::Cards);
  }
  std::vector<std::string> counters;
};

// Lets a test report an open pause screen by setting a flag, without touching the match status.
class Screens : public lobby::UiManager {
 public:
  bool IsPauseOpen() const override { return pauseOpen; }
  bool pauseOpen = false;
};

// The members are public because the refusal lambdas reach them through a CellTapTest reference.
// From a derived test class, protected access would not allow that.
class CellTapTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Chips and effects are cloned from templates, which needs the types registered.
    scene::RegisterPlatformComponents();
    wiring::RegisterGameComponents();
    prefs.OpenInMemory();
    scene = std::make_unique<engine::Scene>(engine::SceneServices{&audio, &prefs, nullptr});
    engine::Scene& s = *scene;
    match = Add<core::GameManager>("GameManager");
    fakes::AddMatchReports(*match->gameObject());
    cards = Add<TapCards>("Cards");
    cards->moves = &moves;
    // The first index of each list is the one the tests expect on the played card: 11 for the
    // two-eyed jack and 24 for the one-eyed.
    cards->doubleEyeCardIndex = {11, 37};
    cards->singleEyeCardIndexes = {24, 50};
    dice = Add<TapDice>("Dice");
    dice->moves = &moves;
    chat = Add<ChatPanel>("Emotes");
    computer = Add<Bot>("Bot");
    stats = Add<Stats>("Api");
    socket = Add<online::WebSocketHandler>("Socket");
    screens = Add<Screens>("Screens");
    screens->opponentInfoScript = s.CreateObject("OpponentInfo");
    // An active opponent info panel refuses taps, so it has to start hidden.
    screens->opponentInfoScript->SetActive(false);
    screens->doubleEyeJoker = "joker:double";

    auto* table = Add<core::CardValueTable>("Values");
    // 53 entries let card numbers 1 to 52 be used directly as indexes, with entry 0 left blank.
    // Card 17 reads "face17", so a label shows at once which card was looked up.
    table->CardsValuestring.assign(53, "");
    for (int f = 1; f <= 52; ++f) table->CardsValuestring[static_cast<size_t>(f)] = "face" + std::to_string(f);
    engine::GameObject* display = s.CreateObject("PlayerCard");
    playedCard = display->AddComponent<core::PlayerCardDataScript>();
    playedCard->cardtext = s.CreateObject("Label", display)->AddComponent<ui::Text>();
    playedCard->cardTypeImage = s.CreateObject("Suit", display)->AddComponent<ui::Image>();
    screens->_playerCardDataScript = playedCard;

    engine::GameObject* soundObject = s.CreateObject("Sound");
    effects = s.CreateObject("Effects", soundObject)->AddComponent<engine::AudioSource>();
    auto* sound = soundObject->AddComponent<core::SoundManager>();
    // Every effect runs through this one source, and the recording audio notes the clip names.
    // That is how Effects() can tell the moves apart.
    sound->auReward = effects;
    sound->clipPutCard = "putCard";
    sound->clipPutAnywhere = "putAnywhere";
    sound->clipDestroyAny = "destroyAny";

    match->playerPuk = Template("PlayerChip");
    match->opponentPuk = Template("OtherChip");
    match->putParticle = Template("PutEffect");
    match->removeParticle = Template("RemoveEffect");

    cell = Cell(17);
    // Every test starts in a practice card match in which taps are accepted. Tests for other modes
    // or opponents call StartPlaying again.
    StartPlaying(OpponentType::vsComputer, GameType::Cards);
  }

  template <typename T>
  T* Add(const char* name) {
    return scene->CreateObject(name)->AddComponent<T>();
  }

  // Templates hang below the prefab root and not the scene root. A count of effects among the
  // scene root's children therefore finds only the clones.
  engine::GameObject* Template(const char* name) {
    engine::GameObject* t = scene->CreateObject(name, scene->PrefabRoot());
    t->AddComponent<engine::SpriteRenderer>();
    return t;
  }

  // The position (2, 3) is what the effect test later compares with. The animator starts disabled
  // because an enabled one stands for the highlight that the jacks require.
  BordCard* Cell(int cardIndex) {
    engine::GameObject* go = scene->CreateObject("Cell");
    go->transform().localPosition = {2, 3, 0};
    go->AddComponent<engine::SpriteRenderer>();
    auto* c = go->AddComponent<BordCard>();
    c->CardIndex = cardIndex;
    c->anim = go->AddComponent<engine::Animator>();
    c->anim->SetEnabled(false);
    return c;
  }

  // Opens the guards that depend on match and socket. It also clears isWePlacedCard and marks the
  // socket as connected, so a test that wants one of these closed must set it after this call.
  void StartPlaying(OpponentType opponent, GameType type) {
    match->currentOpponentType = opponent;
    match->gameType = type;
    match->Status = GameStatus::PLAYING;
    match->isMyTurn = true;
    match->isWePlacedCard = false;
    socket->isSocketConnected = true;
  }

  // The match's own move counter. It tells a tap refused by a guard, which is not counted, from
  // one refused by the card rules, which is.
  int Taps() const { return match->GetMatchMoveCount(); }
  std::vector<std::string> Effects() const {
    std::vector<std::string> clips;
    for (const auto& c : audio.calls) clips.push_back(c.clip);
    return clips;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene->Tick(1.0f / 60.0f);
  }

  // Audio and preferences are declared before the scene, which holds pointers to both, so they are
  // destroyed after it.
  engine::RecordingAudio audio;
  storage::PreferenceStore prefs;
  std::unique_ptr<engine::Scene> scene;
  std::vector<Move> moves;
  core::GameManager* match = nullptr;
  TapCards* cards = nullptr;
  TapDice* dice = nullptr;
  ChatPanel* chat = nullptr;
  Bot* computer = nullptr;
  Stats* stats = nullptr;
  online::WebSocketHandler* socket = nullptr;
  Screens* screens = nullptr;
  core::PlayerCardDataScript* playedCard = nullptr;
  engine::AudioSource* effects = nullptr;
  BordCard* cell = nullptr;
};

TEST_F(CellTapTest, RefusedTapsChangeNothingAndDoNotCount) {
  const struct {
    const char* why;
    void (*refuse)(CellTapTest&);
  } cases[] = {
      {"emote panel open", [](CellTapTest& t) { t.chat->open = true; }},
      {"opponent info showing", [](CellTapTest& t) { t.screens->opponentInfoScript->SetActive(true); }},
      {"opponent's turn", [](CellTapTest& t) { t.match->isMyTurn = false; }},
      {"countdown still running", [](CellTapTest& t) { t.match->Status = GameStatus::Matched; }},
      {"paused", [](CellTapTest& t) { t.match->Status = GameStatus::PAUSE; }},
      {"match won", [](CellTapTest& t) { t.match->Status = GameStatus::WIN; }},
      {"online move already sent", [](CellTapTest& t) {
         // StartPlaying comes first because it clears the flag that the next line sets.
         t.StartPlaying(OpponentType::vsPlayer, GameType::Cards);
         t.match->isWePlacedCard = true;
       }},
      {"online with the socket down", [](CellTapTest& t) {
         t.StartPlaying(OpponentType::vsPlayer, GameType::Cards);
         t.socket->isSocketConnected = false;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // Panel and opponent info are not reset by StartPlaying, so they are closed here. Otherwise an
    // earlier row would go on refusing taps for the later ones.
    chat->open = false;
    screens->opponentInfoScript->SetActive(false);
    StartPlaying(OpponentType::vsComputer, GameType::Cards);
    // The cell is marked, so a normal card could be placed on it. Only the guard under test is
    // left to stop the tap.
    cell->isColorBlue = true;
    c.refuse(*this);
    cell->OnMouseDown();
    // The counter is not reset between rows, so it must still be 0 after each of them.
    EXPECT_EQ(Taps(), 0);
    EXPECT_TRUE(moves.empty());
    EXPECT_TRUE(audio.calls.empty());
    EXPECT_EQ(playedCard->cardtext->text, "");
  }
}

TEST_F(CellTapTest, ANormalCardPlacesOnlyOnAMarkedCell) {
  cell->OnMouseDown();
  EXPECT_EQ(Taps(), 1) << "a tap the rules refuse still counts";
  EXPECT_TRUE(moves.empty());

  cell->isColorBlue = true;
  cell->OnMouseDown();
  EXPECT_EQ(Taps(), 2);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].kind, "place");
  EXPECT_EQ(moves[0].cell, cell);
  // Owner 1 is the local player.
  EXPECT_EQ(moves[0].owner, 1);
  EXPECT_EQ(playedCard->cardtext->text, "face17");
  EXPECT_EQ(Effects(), std::vector<std::string>{"putCard"});
  // An ordinary placement gets neither an emote nor a statistic; those belong to the jacks.
  EXPECT_TRUE(computer->reactions.empty());
  EXPECT_TRUE(stats->counters.empty());
}

TEST_F(CellTapTest, OnlineWithTheSocketUpATapReachesTheController) {
  // Same opponent type as in the refused online cases, but with the socket up and no move sent
  // yet, which shows that being online does not refuse a tap by itself.
  StartPlaying(OpponentType::vsPlayer, GameType::Cards);
  cell->isColorBlue = true;
  cell->OnMouseDown();
  EXPECT_EQ(Taps(), 1);
  EXPECT_EQ(moves.size(), 1u);
}

TEST_F(CellTapTest, TheTwoEyedJackTakesOnlyAnEmptyHighlightedCell) {
  cards->jokerStatus = JokerState::DoubleEye;
  // First an occupied cell with a highlight, then an empty cell without one. Each tap fails on
  // exactly one condition, so both are shown to be needed.
  cell->isUsed = true;
  cell->anim->SetEnabled(true);
  cell->OnMouseDown();
  cell->isUsed = false;
  cell->anim->SetEnabled(false);
  cell->OnMouseDown();
  EXPECT_EQ(Taps(), 2);
  EXPECT_TRUE(moves.empty()) << "an occupied cell and an unhighlighted one take nothing";
  EXPECT_FALSE(cell->isJokerPlaced);

  // The cell is never marked blue in this test. For the two-eyed jack the running highlight
  // animator counts, not the mark a normal card needs.
  cell->anim->SetEnabled(true);
  cell->OnMouseDown();
  EXPECT_EQ(Taps(), 3);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].kind, "place");
  EXPECT_EQ(moves[0].owner, 1);
  EXPECT_TRUE(cell->isJokerPlaced);
  // The label comes from the first entry of doubleEyeCardIndex, not from the cell, whose own card
  // would read "face17".
  EXPECT_EQ(playedCard->cardtext->text, "face11") << "the first two-eyed jack is shown";
  EXPECT_EQ(playedCard->cardTypeImage->sprite, "joker:double");
  EXPECT_EQ(Effects(), std::vector<std::string>{"putAnywhere"});
  EXPECT_EQ(computer->reactions, std::vector<std::string>{std::string(bot::kHappyMood)});
  EXPECT_TRUE(stats->counters.empty()) << "practice sends no statistic";
}

TEST_F(CellTapTest, TheOneEyedJackRemovesAHighlightedChipOutsideSequences) {
  StartPlaying(OpponentType::vsAI, GameType::Cards);
  cards->jokerStatus = JokerState::SingleEye;
  cell->isUsed = true;
  // The chip belongs to the other side, and the cell is occupied and highlighted. The sequence
  // flag is then the only reason for the first refusal.
  cell->SetOwner(2);
  cell->isUsedInSequance = true;
  cell->anim->SetEnabled(true);
  cell->OnMouseDown();
  EXPECT_TRUE(moves.empty()) << "a chip in a sequence stays";

  cell->isUsedInSequance = false;
  cell->OnMouseDown();
  // Both taps count, although only the second one removed a chip.
  EXPECT_EQ(Taps(), 2);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].kind, "remove");
  EXPECT_EQ(moves[0].cell, cell);
  EXPECT_EQ(playedCard->cardtext->text, "face24");
  EXPECT_EQ(Effects(), std::vector<std::string>{"destroyAny"});
  EXPECT_EQ(computer->reactions.size(), 1u);
  EXPECT_EQ(stats->counters, std::vector<std::string>{std::string(core::kSingleEyeStatisticName)})
      << "against the computer shown as a player the statistic is sent";
}

TEST_F(CellTapTest, DiceTapsPlaceOrRemoveByTheRollOnMarkedCellsOnly) {
  StartPlaying(OpponentType::vsComputer, GameType::Dice);
  cell->OnMouseDown();
  EXPECT_EQ(Taps(), 1);
  EXPECT_TRUE(moves.empty());

  cell->isColorBlue = true;
  cell->OnMouseDown();
  // Only the roll changes between the two taps. The cell is still marked because the recording
  // controller does not clear it, so the switch from placing to removing comes from the dice type
  // alone.
  dice->currentDiceType = dicemode::DiceType::Dice10;
  cell->OnMouseDown();
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].kind, "dicePlace");
  EXPECT_EQ(moves[1].kind, "diceRemove");
  EXPECT_EQ(moves[0].owner, 1) << "the local player's move, not a remote one";
  EXPECT_EQ(moves[1].owner, 1);
  EXPECT_EQ(Effects(), (std::vector<std::string>{"putCard", "destroyAny"}));
  EXPECT_EQ(playedCard->cardtext->text, "") << "dice moves show no card";
}

TEST_F(CellTapTest, ACardChipGrowsIntoPlaceThenPulses) {
  // The second argument is the owner and the third says whether to remove. The chip is a child of
  // the cell, so the positions checked below are relative to the cell.
  core::PlaceOrRemovePuck(*cell, 1, false);
  engine::GameObject* chip = cell->coin.get();
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ(chip->parent(), cell->gameObject());
  EXPECT_EQ(chip->name, core::kPlayerChipName);
  EXPECT_NE(chip->name.find(core::kChipNameMark), std::string::npos);
  EXPECT_EQ(match->lastPutPuck.get(), chip);
  EXPECT_TRUE(cell->isUsed);
  EXPECT_EQ(cell->GetOwner(), 1);
  EXPECT_EQ(chip->transform().localPosition, (engine::Vec3{0, -0.4f, 0}));
  // The chip starts larger than its resting size: the scale eases from 1.3 down to 1.0 before the
  // pulse begins.
  EXPECT_FLOAT_EQ(chip->transform().localScale.x, 1.3f);
  // Six frames are 0.1 s. Half the time cubed is 1/8, so the scale has moved by 0.3 / 8 = 0.0375
  // and stands near 1.26.
  Frames(6);
  // Halfway through the 0.2 s grow an InCubic ease has covered an eighth of it.
  EXPECT_NEAR(chip->transform().localScale.x, 1.3f - 0.3f / 8, 0.02f);
  // Thirteen frames in all make about 0.217 s, just past the 0.2 s ease, so the samples below see
  // only the pulse.
  Frames(7);
  // Both start outside the possible range, so the first sample replaces them. One second of frames
  // then finds the limits 0.8 and 1.0.
  float low = 2, high = 0;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    low = std::min(low, chip->transform().localScale.x);
    high = std::max(high, chip->transform().localScale.x);
  }
  EXPECT_NEAR(low, 0.8f, 0.02f);
  EXPECT_NEAR(high, 1.0f, 0.02f);
}

TEST_F(CellTapTest, PlacingReplacesTheChipAndRemovingTakesItOff) {
  core::PlaceOrRemovePuck(*cell, 1, false);
  // A Ref turns null once its object is destroyed, so it can be tested afterwards where a raw
  // pointer could not.
  engine::Ref<engine::GameObject> first = cell->coin;
  core::PlaceOrRemovePuck(*cell, 2, false);
  engine::Ref<engine::GameObject> second = cell->coin;
  EXPECT_EQ(second->name, core::kOtherChipName);
  EXPECT_EQ(cell->GetOwner(), 2);
  // Set by hand so that the removal below has a joker mark to clear.
  cell->isJokerPlaced = true;
  // The replaced chip is gone only after a frame, so the tick has to come before the check.
  Frames(1);
  EXPECT_FALSE(first) << "the earlier chip is destroyed";
  ASSERT_TRUE(second);

  core::PlaceOrRemovePuck(*cell, 0, true);
  EXPECT_FALSE(cell->isUsed);
  EXPECT_FALSE(cell->isJokerPlaced);
  EXPECT_EQ(cell->GetOwner(), 0);
  // The cell lets go of its chip at once, while the chip object itself lasts until the next frame.
  EXPECT_FALSE(cell->coin);
  Frames(1);
  EXPECT_FALSE(second);
}

TEST_F(CellTapTest, EffectsStandAtTheCellForTwoSecondsAndTheRemoveOneNotBehindThePause) {
  // Counts live effects by name and checks on the way that each stands at the cell. Objects
  // already marked as destroyed are skipped.
  const auto count = [this](const char* name) {
    int n = 0;
    for (const auto& root : scene->Root()->children())
      if (root->name == name && !root->IsDestroyed()) {
        ++n;
        EXPECT_EQ(root->transform().position(), (engine::Vec3{2, 3, 0}));
      }
    return n;
  };
  core::PlaceOrRemovePuck(*cell, 1, false);
  EXPECT_EQ(count("PutEffect"), 1);
  core::PlaceOrRemovePuck(*cell, 0, true);
  EXPECT_EQ(count("RemoveEffect"), 1);
  screens->pauseOpen = true;
  // The same removal with the pause screen open adds no second effect, so the count stays at the
  // one from before.
  core::PlaceOrRemovePuck(*cell, 0, true);
  EXPECT_EQ(count("RemoveEffect"), 1);
  // 125 frames are about 2.08 s, just beyond the two seconds an effect lives.
  Frames(125);
  EXPECT_EQ(count("PutEffect"), 0);
  EXPECT_EQ(count("RemoveEffect"), 0);
}

TEST_F(CellTapTest, ADiceChipSitsCentredAndPulsesLarger) {
  // The game type is read when the chip is placed, so it has to be set first. Dice chips get no
  // downward offset and other pulse limits than card chips.
  match->gameType = GameType::Dice;
  core::PlaceOrRemovePuck(*cell, 2, false);
  engine::Transform& t = cell->coin->transform();
  EXPECT_EQ(t.localPosition, (engine::Vec3{}));
  Frames(6);
  // From 1.3 to 1.2 the scale has 0.1 to cover, an eighth of it by half time: 1.3 - 0.0125 =
  // 1.2875.
  EXPECT_NEAR(t.localScale.x, 1.3f - 0.1f / 8, 0.01f);
  Frames(7);
  float high = 0, low = 2;
  // The pulse runs between 1.2 and 1.5, so it never falls below the size the chip settled at,
  // unlike the card chip, which shrinks to 0.8.
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    high = std::max(high, t.localScale.x);
    low = std::min(low, t.localScale.x);
  }
  EXPECT_NEAR(high, 1.5f, 0.02f);
  EXPECT_NEAR(low, 1.2f, 0.02f);
}

}  // namespace
