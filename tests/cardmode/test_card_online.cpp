// Online card turns: the snapshot record, relayed turns (the opponent's move
// and the echo of ours), records dropped as a whole, and the rebuild of a
// running match after a lost connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bot/card_board_script.h"
#include "cardmode/board_socket_data.h"
#include "cardmode/card_play_world.h"
#include "core/cards/card_face_view.h"
#include "core/cards/card_value_table.h"
#include "core/match/reconnect_rebuild.h"
#include "online/messages/wire_texts.h"
#include "platform/engine/scene.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/util/json_util.h"
#include "support/recording_fakes.h"

namespace {

using core::GameManager;
using core::GameStatus;
using core::OpponentType;
using playtest::CardPlayWorld;

// Feeds online turn and reconnect records into the card manager as text and checks board, pile,
// hands, clocks and turn afterwards. OnlineCards sets up the match, and its Snapshot and Relay
// make and deliver what the opponent's device would send, so parsing and validation run as well.
// Records name two fixed sides, player and opponent, with owner codes 1 and 2; isThisPlayer says
// which of them is us. A relayed message's turn is the user id of the side that moves next: "me"
// after the opponent's move, "them" for the echo of ours.
constexpr const char* kRanks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};

// An online match on CardPlayWorld's board with the opponent's card display,
// the face table and both connection banners.
struct OnlineCards : CardPlayWorld {
  // Builds the display, face table and banners before Play, so they are in place when the match
  // starts. The match begins on the opponent's turn with us as the player side, and the
  // card-placed flag is set so that a test can see it cleared when our turn comes.
  explicit OnlineCards(const std::vector<std::string>& picture = {}) : CardPlayWorld(picture) {
    engine::Scene& s = *scene;
    auto* table = s.CreateObject("Faces")->AddComponent<core::CardValueTable>();
    // Fills index 0, so that face f is found at index f.
    table->CardsValuestring.push_back("");
    // Ranks repeat every 13 faces: face 17 gives (17 - 1) % 13 = 3, which is "4".
    for (int f = 1; f <= core::kFaceCount; ++f) table->CardsValuestring.push_back(kRanks[(f - 1) % 13]);
    engine::GameObject* canvas = s.CreateObject("MatchCanvas");
    canvas->AddComponent<ui::Canvas>();
    engine::GameObject* display = Rect("OpponentCard", canvas);
    s.CreateObject("Label", display)->AddComponent<ui::Text>();
    s.CreateObject("Suit", display)->AddComponent<ui::Image>();
    face = display->AddComponent<core::CardFaceView>();
    cards->opponentDisconnectRt = &Rect("Disconnected", canvas)->transform();
    cards->opponentReconnectRt = &Rect("Reconnected", canvas)->transform();
    cards->opponentDisconnectRt->gameObject()->SetActive(false);
    cards->opponentReconnectRt->gameObject()->SetActive(false);
    data->SetServerTime(core::DateTime(std::chrono::seconds(1'800'000'000)));
    screens->doubleEyeJoker = "jack:two-eyed";
    screens->singleEyeJoker = "jack:one-eyed";
    Play(OpponentType::vsPlayer, false);
    match->isWePlacedCard = true;
  }

  engine::GameObject* Rect(const char* name, engine::GameObject* parent) {
    engine::GameObject* go = scene->CreateObject(name, parent);
    go->transform().isRect = true;
    return go;
  }

  // What the opponent's device would relay: the board as it is here with
  // one change, the given pile and hands.
  cardmode::BoardSocketData Snapshot(int lastPutCard, bool joker, int newOwner) const {
    cardmode::BoardSocketData d;
    d.lastPutCard = lastPutCard;
    d.isJokerUsed = joker;
    // Starts from the owners on this board, so the record differs from it in the moved cell alone.
    d.boardPucks = Owners();
    // A negative lastPutCard means a chip was removed, so the cell is its absolute value: -2
    // changes cell 2.
    d.boardPucks[static_cast<std::size_t>(lastPutCard < 0 ? -lastPutCard : lastPutCard)] = newOwner;
    d.remainingDeckCards = {30, 31, 32};
    d.playerHandCards = {1, 2, 3, 4, 5};
    d.opponentHandCards = {40, 41, 42, 43, 44};
    return d;
  }
  // Goes through the JSON text rather than handing over the struct, so the manager reads it as it
  // would read a message from the server.
  void Relay(const cardmode::BoardSocketData& d, const std::string& turn) { RelayText(util::WriteObject(d).dump(), turn); }
  void RelayText(const std::string& text, const std::string& turn) {
    online::TurnReceiveData message;
    message.turn = turn;
    message.gameData = text;
    cards->ApplyTurnMessage(message);
  }

  // Owner codes by cell number, 0 for none, in the same layout as boardPucks.
  std::vector<int> Owners() const {
    std::vector<int> owners;
    for (const auto& cell : board->allCards) owners.push_back(cell->usedByMain);
    return owners;
  }
  // Counts live chip objects rather than trusting usedByMain, which could be right while two chips
  // lie on a cell. Destroyed children are skipped because they can stay in the list until the
  // frame ends.
  int ChipsOn(int number) const {
    int chips = 0;
    for (const auto& child : Cell(number).gameObject()->children())
      if (!child->IsDestroyed() && child->name.find(core::kChipNameMark) != std::string::npos) ++chips;
    return chips;
  }
  // The label and the suit or jack sprite of the opponent's card display.
  std::string FaceShown() const { return face->labelText()->text + "/" + face->suitImage()->sprite; }
  bool Showing(const engine::Ref<engine::Transform>& banner) const { return banner->gameObject()->activeSelf(); }

  core::CardFaceView* face = nullptr;
};

TEST(CardSnapshot, WritesEveryMemberInOrderAndReadsBack) {
  cardmode::BoardSocketData d;
  d.lastPutCard = -7;
  d.isJokerUsed = true;
  d.remainingDeckCards = {3, 104};
  d.boardPucks = {0, 2, 1};
  d.playerHandCards = {5, 17};
  d.opponentHandCards = {60};
  core::SequenceIndexes s;
  s.indexes = {1, 2, 3, 4, 5};
  s.turnIndex = 4;
  s.id = 1;
  d.opponentSequences = {s};
  d.turnTime = "2026-12-30 10:00:00";
  // Member names and their order are part of the format shared between devices. Empty lists are
  // written as [], not left out.
  const std::string golden =
      R"({"lastPutCard":-7,"isJokerUsed":true,"remainingDeckCards":[3,104],"boardPucks":[0,2,1],)"
      R"("playerHandCards":[5,17],"opponentHandCards":[60],"playerSequences":[],)"
      R"("opponentSequences":[{"indexes":[1,2,3,4,5],"turnIndex":4,"id":1}],"turnTime":"2026-12-30 10:00:00"})";
  EXPECT_EQ(util::WriteObject(d).dump(), golden);

  cardmode::BoardSocketData back;
  util::Json j;
  ASSERT_TRUE(util::ParseJson(golden, j));
  ASSERT_TRUE(util::ReadObject(j, back));
  // Writing the read record again covers all the members at once; one that was not read back would
  // come out with its default.
  EXPECT_EQ(util::WriteObject(back).dump(), golden);
}

TEST(CardSnapshot, TheMoverWritesItsSideAsThePlayerOrTheOpponent) {
  for (const bool playerSide : {true, false}) {
    SCOPED_TRACE(playerSide ? "player side" : "opponent side");
    OnlineCards w({"H.B......."});
    // Changed after setup, so the same board and hands are written once from each side.
    w.match->isThisPlayer = playerSide;
    w.GiveHand({5, 6});
    w.cards->opponentHandCards = {70, 71};
    w.cards->deskCards = {9, 10};
    core::SequenceIndexes mine;
    mine.indexes = {1, 11, 21, 31, 41};
    w.match->mySequences = {mine};
    const cardmode::BoardSocketData d = cardmode::BuildTurnSnapshot(*w.cards, 12, false);
    EXPECT_EQ(d.lastPutCard, 12);
    EXPECT_EQ(d.remainingDeckCards, (std::vector<int>{9, 10}));
    EXPECT_EQ(d.boardPucks, w.Owners());
    // Our hand goes under our side's name, so it lands in opponentHandCards when we are the
    // opponent side.
    EXPECT_EQ(playerSide ? d.playerHandCards : d.opponentHandCards, (std::vector<int>{5, 6}));
    EXPECT_EQ(playerSide ? d.opponentHandCards : d.playerHandCards, (std::vector<int>{70, 71}));
    EXPECT_EQ((playerSide ? d.playerSequences : d.opponentSequences).size(), 1u);
    EXPECT_TRUE((playerSide ? d.opponentSequences : d.playerSequences).empty());
    EXPECT_FALSE(d.turnTime.empty());
  }
}

// The sign of lastPutCard and the joker flag together decide the face shown: no joker shows the
// cell's own card, a joker with a positive cell a two-eyed jack, and one with a negative cell a
// one-eyed jack.
struct OpponentMoveCase {
  const char* name;
  int lastPutCard;  // 0 stands for "a cell showing card 17"
  bool joker;
  std::string face;  // the opponent's card display afterwards
  int owner;         // of the cell afterwards
};

TEST(CardRelayedTurn, TheOpponentsMoveIsShownAndOurTurnStarts) {
  // A throwaway world used just to look up a cell; the number stays valid because the worlds share
  // one board layout.
  const int card17 = bottest::CellsShowing(*OnlineCards().board, 17).front();
  const std::vector<OpponentMoveCase> cases = {
      {"a card placement", card17, false, "4/", 2},  // card 17 is the four of the second suit
      {"a two-eyed jack placement", 33, true, "J/jack:two-eyed", 2},
      {"a one-eyed jack removal", -2, true, "J/jack:one-eyed", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OnlineCards w({"..H......."});
    // Partly used clocks, so that the return to full time for our turn can be seen.
    w.match->dummyTime = 3;
    w.match->bufferTime = 20;
    w.Relay(w.Snapshot(c.lastPutCard, c.joker, c.owner), "me");
    // Same sign rule as in Snapshot: the third case removes our chip from cell 2.
    const int cell = c.lastPutCard < 0 ? -c.lastPutCard : c.lastPutCard;
    EXPECT_EQ(w.Cell(cell).usedByMain, c.owner);
    EXPECT_EQ(w.ChipsOn(cell), c.owner == 0 ? 0 : 1);
    EXPECT_EQ(w.Cell(cell).isUsed, c.owner != 0);
    EXPECT_EQ(w.FaceShown(), c.face);
    EXPECT_TRUE(w.match->isMyTurn);
    EXPECT_FALSE(w.match->isWePlacedCard);
    EXPECT_EQ(w.match->dummyTime, GameManager::kMainTurnSeconds);
    EXPECT_EQ(w.match->bufferTime, GameManager::kExtraTurnSeconds);
    EXPECT_EQ(w.cards->deskCards, (std::vector<int>{30, 31, 32}));
    EXPECT_EQ(w.cards->opponentHandCards, (std::vector<int>{40, 41, 42, 43, 44})) << "we are the player side";
    if (c.owner != 0) {
      // The last-placed chip must be the new chip object on this cell, not one left from an
      // earlier move.
      EXPECT_EQ(w.match->lastPutPuck.get(), w.Cell(cell).coin.get());
    }
  }
}

TEST(CardRelayedTurn, TheEchoOfOurOwnMoveChangesNoCellAndHandsTheTurnOver) {
  OnlineCards w({"..H..B...."});
  w.match->isMyTurn = true;
  // We become the opponent side, so our code in the record is 2.
  w.match->isThisPlayer = false;
  w.match->dummyTime = 2;
  const std::vector<int> before = w.Owners();
  // Our snapshot as the server returns it: the move is already on our board.
  cardmode::BoardSocketData echo = w.Snapshot(2, false, 2);
  // The record gives cell 2 to side 2 while the board here has side 1 on it. If the echo were
  // applied like an opponent's move, the owners would change; only pile, hands, clocks and turn
  // may be taken from it.
  w.Relay(echo, "them");
  EXPECT_EQ(w.Owners(), before);
  EXPECT_EQ(w.ChipsOn(2), 1);
  EXPECT_FALSE(w.match->isMyTurn);
  EXPECT_EQ(w.match->dummyTime, GameManager::kMainTurnSeconds);
  EXPECT_EQ(w.match->bufferTime, GameManager::kExtraTurnSeconds);
  EXPECT_EQ(w.cards->deskCards, echo.remainingDeckCards);
  EXPECT_EQ(w.cards->opponentHandCards, echo.playerHandCards) << "we are the opponent side";
}

TEST(CardRelayedTurn, APlacementOnAnOccupiedCellLeavesOneChip) {
  OnlineCards w({"..H......."});
  // Cell 2 already carries our chip. The relayed placement has to replace it, not add a second one
  // on top.
  w.Relay(w.Snapshot(2, true, 2), "me");
  // Lets a frame pass so that objects marked for destruction are gone before counting.
  w.Frames(1);
  EXPECT_EQ(w.ChipsOn(2), 1);
  EXPECT_EQ(w.Cell(2).usedByMain, 2);
  EXPECT_EQ(w.Cell(2).coin->name, core::kOtherChipName);
}

TEST(CardRelayedTurn, TheOpponentsWinningMoveEndsTheMatchHereWithoutASend) {
  // The opponent holds one sequence and four of the next on row 2.
  OnlineCards w({"..........", "..........", "bbbbb.....", "..........", "BBBB......"});
  // The sequence on 20 to 24 is already on record; cell 44 completes 40 to 44, the second one,
  // which ends the match.
  w.match->opponentSequences.push_back({{20, 21, 22, 23, 24}, 0, 1});
  w.Relay(w.Snapshot(44, false, 2), "me");
  EXPECT_EQ(w.match->Status, GameStatus::OVER);
  // The losing side reports nothing; in the reconnect tests below it is the winner that sends the
  // result.
  EXPECT_TRUE(w.socket->sent.empty());
}

TEST(CardRelayedTurn, AMoveWhileTheOpponentIsAwayBringsTheBackBannerForTwoSeconds) {
  OnlineCards w;
  // Puts up the lost banner first; the move itself is the sign that the opponent is back.
  w.cards->ShowConnectionBanner(true, true, false);
  w.Relay(w.Snapshot(12, false, 2), "me");
  EXPECT_FALSE(w.Showing(w.cards->opponentDisconnectRt));
  EXPECT_TRUE(w.Showing(w.cards->opponentReconnectRt));
  // 160 frames, about 2.7 seconds at 60 a second: two seconds shown plus half a second to slide
  // out, with some slack.
  w.Frames(60 * 2 + 40);
  EXPECT_FALSE(w.Showing(w.cards->opponentReconnectRt));
}

// Validation must finish before the first change. Cells run from 0 to 99 with corners barred,
// owner codes from 0 to 2, card numbers from 1 to 104, and a sequence has five cells and an id of
// 0 or 1. Each case breaks one of these in an otherwise good record.
TEST(CardRelayedTurn, ARecordOutOfRangeIsDroppedWhole) {
  struct Bad {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*spoil)(cardmode::BoardSocketData&);
  };
  const std::vector<Bad> cases = {
      {"cell past the board", [](auto& d) { d.lastPutCard = 100; }},
      {"removal past the board", [](auto& d) { d.lastPutCard = -100; }},
      {"a free corner", [](auto& d) { d.lastPutCard = 9; }},
      {"board too short", [](auto& d) { d.boardPucks.pop_back(); }},
      {"owner code 3", [](auto& d) { d.boardPucks[5] = 3; }},
      {"pile card 105", [](auto& d) { d.remainingDeckCards.push_back(105); }},
      {"hand card 0", [](auto& d) { d.opponentHandCards[0] = 0; }},
      {"sequence cell past the board", [](auto& d) { d.playerSequences.push_back({{1, 2, 3, 4, 100}, 0, 0}); }},
      {"sequence of four cells", [](auto& d) { d.opponentSequences.push_back({{1, 2, 3, 4}, 0, 1}); }},
      {"sequence of a third player", [](auto& d) { d.opponentSequences.push_back({{1, 2, 3, 4, 5}, 0, 2}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OnlineCards w({"..H......."});
    // A clock value no reset would give, so a turn change that slipped through shows.
    w.match->dummyTime = 4;
    cardmode::BoardSocketData d = w.Snapshot(12, false, 2);
    c.spoil(d);
    // Copies taken before the relay; the good parts of the record, such as its pile of 30, 31 and
    // 32, must not be applied either.
    const std::vector<int> pile = w.cards->deskCards, owners = w.Owners();
    w.Relay(d, "me");
    EXPECT_EQ(w.Owners(), owners);
    EXPECT_EQ(w.cards->deskCards, pile);
    EXPECT_FALSE(w.match->isMyTurn);
    EXPECT_EQ(w.match->dummyTime, 4);
  }
  OnlineCards w;
  w.RelayText("not a record", "me");
  cardmode::BoardSocketData longPile = w.Snapshot(12, false, 2);
  // 105 entries, one more than there are cards. The value 7 is in range, so checking values alone
  // would let this list through.
  longPile.remainingDeckCards.assign(core::kCardNumberCount + 1, 7);
  w.Relay(longPile, "me");
  EXPECT_FALSE(w.match->isMyTurn);
  EXPECT_EQ(w.Cell(12).usedByMain, 0);
}

TEST(CardRelayedTurn, ATurnOutsideARunningOnlineCardMatchIsDropped) {
  // The unary plus turns the lambdas into function pointers of one type, which the braced list
  // needs to deduce its element type. Each one breaks a single condition: game type, opponent type
  // or running status.
  for (const auto setUp : {+[](CardPlayWorld& w) { w.match->gameType = core::GameType::Dice; },
                           +[](CardPlayWorld& w) { w.match->currentOpponentType = OpponentType::vsComputer; },
                           +[](CardPlayWorld& w) { w.match->Status = GameStatus::WIN; }}) {
    OnlineCards w;
    setUp(w);
    w.Relay(w.Snapshot(12, false, 2), "me");
    EXPECT_EQ(w.Cell(12).usedByMain, 0);
    EXPECT_FALSE(w.match->isMyTurn);
  }
}

// The echo replaces the pile with the one in our snapshot. A card drawn after sending would then
// be in the hand and, once the echo arrives, in the pile again, so exchanging a dead card has to
// wait until the echo is in.
TEST(CardRelayedTurn, NoCardIsTakenFromThePileWhileOurMoveAwaitsItsEcho) {
  OnlineCards w;
  w.match->isMyTurn = true;
  w.match->isWePlacedCard = false;
  w.GiveHand({5, 6, 7, 8, 3});
  // Small numbers on purpose: up to 52 a card number equals its face, so pile and hand can be
  // compared in one list below.
  w.cards->deskCards = {20, 21, 22};
  // Both cells of face 3 are taken: a dead card.
  for (int n : bottest::CellsShowing(*w.board, 3)) {
    w.Cell(n).usedByMain = 2;
    w.Cell(n).isUsed = true;
  }
  w.Select(5);
  w.TapCell(bottest::CellsShowing(*w.board, 5).front());
  ASSERT_TRUE(w.match->isWePlacedCard);
  // Taken right after the placement, so it holds the pile as our device would have sent it.
  const cardmode::BoardSocketData sent = cardmode::BuildTurnSnapshot(*w.cards, 5, false);
  for (const auto& view : w.cards->playerHandCards)
    if (view && view->CardIndex == 3) view->OnCardClick();
  // Two seconds of frames give a delayed draw, if one was started, time to happen before the echo.
  w.Frames(120);
  w.Relay(sent, "them");
  std::vector<int> everywhere = w.cards->deskCards;
  for (int face : w.HandFaces()) everywhere.push_back(face);
  std::sort(everywhere.begin(), everywhere.end());
  // After sorting, a card present twice would give two equal neighbours.
  EXPECT_EQ(std::adjacent_find(everywhere.begin(), everywhere.end()), everywhere.end());
  EXPECT_EQ(w.cards->deskCards, sent.remainingDeckCards);
}

// ------------------------------------------------------------ reconnect

online::ReconnectData Reconnect(const std::string& turn, float remainingMs, const std::string& gameData = {}) {
  // We are "me" on the opponent side here, the reverse of the side the match was set up with, so
  // restoring has to flip isThisPlayer. Without gameData the record describes a match in which no
  // move has been made yet.
  online::ReconnectData r;
  r.player.userId = "them";
  r.player.cards = {1, 2, 3, 4, 5};
  r.player.profile = 1;
  r.player.name = "Bea";
  r.opponent.userId = "me";
  r.opponent.cards = {60, 61, 62, 63, 64};
  r.turn = turn;
  r.gameId = "g7";
  r.lobby = "Paris";
  r.gameType = "card";
  r.remainingTimeMS = remainingMs;
  r.gameData = gameData;
  return r;
}

// The last 60 seconds are the extra clock and whatever exceeds them is the main clock, capped at
// 15. So 70000 ms gives 10 and 60, 30000 gives 0 and 30, 130000 is held to 15 and 60, and a
// negative time counts as none. At exactly 60000 the main phase is already over.
TEST(CardReconnect, TheTimeLeftIsSplitIntoBothClocks) {
  struct Split {
    double ms;
    float main, extra;
    bool mainPhase;
  };
  const std::vector<Split> table = {
      {75000, 15, 60, true}, {70000, 10, 60, true}, {60000, 0, 60, false}, {30000, 0, 30, false},
      {130000, 15, 60, true}, {0, 0, 0, false},     {-5, 0, 0, false},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.ms);
    const core::TurnClocks clocks = core::SplitRemainingTurnTime(row.ms);
    EXPECT_FLOAT_EQ(clocks.dummyTime, row.main);
    EXPECT_FLOAT_EQ(clocks.bufferTime, row.extra);
    EXPECT_EQ(clocks.mainPhase, row.mainPhase);
  }
  // The same split must reach the match's own clocks through a full restore.
  OnlineCards w;
  w.cards->RestoreAfterReconnect(Reconnect("me", 70000));
  EXPECT_FLOAT_EQ(w.match->dummyTime, 10);
  EXPECT_FLOAT_EQ(w.match->bufferTime, 60);
}

TEST(CardReconnect, ABoardThatWasPutAwayComesBackWithTheBanner) {
  for (const bool boardShown : {true, false}) {
    SCOPED_TRACE(boardShown ? "board shown" : "board put away");
    OnlineCards w;
    // Counts banner requests. The ad is asked for again only when the board had been hidden; with
    // the board still up a second request would be wrong.
    auto* ads = w.scene->CreateObject("Ads")->AddComponent<fakes::Ads>();
    w.cards->board->gameObject()->SetActive(boardShown);
    w.cards->RestoreAfterReconnect(Reconnect("me", 60000));
    EXPECT_TRUE(w.cards->board->gameObject()->activeSelf());
    EXPECT_EQ(ads->banners, boardShown ? 0 : 1);
  }
}

TEST(CardReconnect, BeforeTheFirstMoveThePileIsWhatNoStartingHandHolds) {
  OnlineCards w({".H........"});
  // Not a running state, so the restore itself has to bring the match to PLAYING.
  w.match->Status = GameStatus::START;
  w.cards->RestoreAfterReconnect(Reconnect("them", 50000));
  // 104 less the ten cards of the two starting hands in the record.
  EXPECT_EQ(w.cards->deskCards.size(), 94u);
  EXPECT_EQ(w.HandFaces(), (std::vector<int>{8, 9, 10, 11, 12})) << "the opponent side's cards 60 to 64";
  EXPECT_EQ(w.cards->opponentHandCards, (std::vector<int>{1, 2, 3, 4, 5}));
  // Without a snapshot the board is cleared, including the chip that stood on cell 1 before.
  EXPECT_EQ(w.Cell(1).usedByMain, 0);
  EXPECT_FALSE(w.match->isThisPlayer);
  EXPECT_FALSE(w.match->isMyTurn);
  EXPECT_EQ(w.match->Status, GameStatus::PLAYING);
  EXPECT_EQ(w.data->currentGameid, "g7");
  EXPECT_EQ(w.data->opponentSprite, "avatar:1");
}

// The old board has chips on cells 0 and 2, neither of them in the record, so the restore has to
// clear as well as place.
TEST(CardReconnect, TheSnapshotRebuildsChipsSequencesPileHandsAndTurn) {
  OnlineCards w({"H.B......."});
  cardmode::BoardSocketData d;
  d.lastPutCard = 44;
  d.boardPucks.assign(100, 0);
  for (int n : {40, 41, 42, 43, 44}) d.boardPucks[static_cast<std::size_t>(n)] = 2;  // ours: we are the opponent side
  d.boardPucks[77] = 1;
  d.remainingDeckCards = {50, 51};
  d.playerHandCards = {7, 8, 9, 10, 12};
  d.opponentHandCards = {13, 14, 15, 16, 17};
  d.opponentSequences = {{{40, 41, 42, 43, 44}, 3, 0}};
  // Counts sequence events, which feed the statistics; restoring must fill the sequence lists
  // without raising them.
  int reports = 0;
  w.match->events.Subscribe<core::SequenceRecordedEvent>(core::MatchListener::Statistics,
                                                        [&reports](const auto&) { ++reports; });
  w.cards->RestoreAfterReconnect(Reconnect("them", 40000, util::WriteObject(d).dump()));
  // One frame, so that the old chips are really gone before they are counted.
  w.Frames(1);
  EXPECT_EQ(w.Owners(), d.boardPucks);
  EXPECT_EQ(w.ChipsOn(2), 0) << "the old board is gone";
  // Chip names are relative to the viewer: code 1 is the other side's chip here because we are the
  // opponent side, and our own code 2 gives the player chip.
  EXPECT_EQ(w.Cell(77).coin->name, core::kOtherChipName);
  EXPECT_EQ(w.Cell(40).coin->name, core::kPlayerChipName);
  // The record's opponentSequences become mySequences for the same reason.
  ASSERT_EQ(w.match->mySequences.size(), 1u);
  EXPECT_TRUE(w.match->opponentSequences.empty());
  EXPECT_TRUE(w.Cell(42).isUsedInSequance);
  EXPECT_EQ(w.Cell(42).GetSpriteRenderer()->color, engine::Color::Green());
  EXPECT_EQ(reports, 0) << "a sequence played before the break is not reported again";
  // lastPutCard is 44, so the chip rebuilt on that cell is the last one placed.
  EXPECT_EQ(w.match->lastPutPuck.get(), w.Cell(44).coin.get());
  EXPECT_EQ(w.cards->deskCards, d.remainingDeckCards);
  EXPECT_EQ(w.HandFaces(), d.opponentHandCards);
  EXPECT_EQ(w.cards->opponentHandCards, d.playerHandCards);
  EXPECT_EQ(w.match->Status, GameStatus::PLAYING);
  EXPECT_EQ(w.cards->playerSequenceText->text, "1");
}

TEST(CardReconnect, ALastRemovalPulsesNoChipAndShowsItsFace) {
  OnlineCards w;
  cardmode::BoardSocketData d = w.Snapshot(-12, true, 0);
  w.cards->RestoreAfterReconnect(Reconnect("me", 40000, util::WriteObject(d).dump()));
  // A removal leaves no chip on its cell, so there is none to mark as the last placed.
  EXPECT_EQ(w.match->lastPutPuck.get(), nullptr);
  EXPECT_EQ(w.FaceShown(), "J/jack:one-eyed");
  EXPECT_TRUE(w.match->isMyTurn);
}

// The board holds two full rows of five but the record lists just 60 to 64. The restore has to
// find 40 to 44 itself, which makes two sequences and ends the match instead of resuming it. This
// covers a connection lost right after the winning move.
TEST(CardReconnect, AFinishedBoardStaysFinishedAndTheWinnerTellsTheServerAgain) {
  for (const bool weWon : {true, false}) {
    SCOPED_TRACE(weWon ? "we won" : "we lost");
    OnlineCards w;
    cardmode::BoardSocketData d;
    d.lastPutCard = 44;
    d.boardPucks.assign(100, 0);
    const int code = weWon ? 2 : 1;  // we are the opponent side
    for (int n : {40, 41, 42, 43, 44, 60, 61, 62, 63, 64}) d.boardPucks[static_cast<std::size_t>(n)] = code;
    (weWon ? d.opponentSequences : d.playerSequences) = {{{60, 61, 62, 63, 64}, 1, 0}};
    int reports = 0;
    w.match->events.Subscribe<core::SequenceRecordedEvent>(core::MatchListener::Statistics,
                                                          [&reports](const auto&) { ++reports; });
    // The made-sequences count must not grow either, or each reconnect to a finished board would
    // count the sequence again.
    const int made = w.data->GetSequencesMade();
    w.cards->RestoreAfterReconnect(Reconnect("them", 40000, util::WriteObject(d).dump()));
    EXPECT_EQ(w.match->Status, weWon ? GameStatus::WIN : GameStatus::OVER);
    EXPECT_EQ((weWon ? w.match->mySequences : w.match->opponentSequences).size(), 2u);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(w.data->GetSequencesMade(), made);
    // The winner sends the result again because the first report may not have got through; the
    // loser stays silent.
    EXPECT_EQ(w.socket->sent, weWon ? std::vector<std::string>{"over:me"} : std::vector<std::string>{});
  }
}

// The whole record is checked before anything is touched, so a bad avatar or hand leaves the
// board, the game id and the turn as they were, even though the other fields are good.
TEST(CardReconnect, AMalformedRecordChangesNothing) {
  const std::vector<std::pair<const char*, online::ReconnectData>> cases = [] {
    std::vector<std::pair<const char*, online::ReconnectData>> out;
    // Reset to a good record before each change, so a case does not inherit the fault of the one
    // before it.
    online::ReconnectData r = Reconnect("me", 40000);
    r.player.profile = 9;
    out.emplace_back("avatar past the avatars", r);
    r = Reconnect("me", 40000);
    r.opponent.cards = {0, 1, 2, 3, 4};
    out.emplace_back("a hand card 0", r);
    out.emplace_back("a snapshot that does not read", Reconnect("me", 40000, "{"));
    out.emplace_back("a snapshot past the board", Reconnect("me", 40000, R"({"lastPutCard":300,"boardPucks":[]})"));
    return out;
  }();
  for (const auto& [name, record] : cases) {
    SCOPED_TRACE(name);
    OnlineCards w({".H........"});
    w.cards->RestoreAfterReconnect(record);
    // The chip from before the reconnect is still there, so the board was not cleared ahead of the
    // check.
    EXPECT_EQ(w.Cell(1).usedByMain, 1);
    EXPECT_EQ(w.data->currentGameid, "");
    EXPECT_FALSE(w.match->isMyTurn);
  }
}

}  // namespace
