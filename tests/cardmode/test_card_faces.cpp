// Card numbers to faces: labels, suit groups and the joker images of the
// jacks, on both last-card displays; numbers out of range are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cardmode/card_match_fixture.h"
#include "platform/util/log.h"

namespace {

using cardtest::FaceLabelOf;

// Puts a player's last-card display beside the world's opponent display, so that one card number
// can be shown on both and compared. GoogleTest makes a new fixture for each test, so a changed
// face table doesn't carry over.
class CardFacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Scene& s = *world.scene;
    engine::GameObject* display = s.CreateObject("PlayerCard");
    // This display has its label and image assigned by hand; the opponent's are read through
    // labelText() and suitImage().
    mine = display->AddComponent<core::PlayerCardDataScript>();
    mine->cardtext = s.CreateObject("Label", display)->AddComponent<ui::Text>();
    mine->cardTypeImage = s.CreateObject("Suit", display)->AddComponent<ui::Image>();
    theirs = world.opponentCard;
  }

  cardtest::CardMatchWorld world;
  core::PlayerCardDataScript* mine = nullptr;
  core::CardFaceView* theirs = nullptr;
};

// The second copy of a card lies 52 higher: 63 becomes (63 - 1) % 52 + 1 = 11, a two-eyed jack. A
// jack keeps its "J" label, and just the image changes. Card 12 checks that the neighbour of a
// jack still shows its suit.
TEST_F(CardFacesTest, BothCopiesOfACardShowOneFaceAndJacksShowTheirJoker) {
  const struct {
    int card;
    int face;
    const char* sprite;
  } cases[] = {
      {5, 5, "suit:0"},          {57, 5, "suit:0"},         {14, 14, "suit:1"},
      {27, 27, "suit:2"},        {52, 52, "suit:3"},        {104, 52, "suit:3"},
      {11, 11, "joker:double"},  {63, 11, "joker:double"},  {37, 37, "joker:double"},
      {89, 37, "joker:double"},  {24, 24, "joker:single"},  {76, 24, "joker:single"},
      {50, 50, "joker:single"},  {102, 50, "joker:single"}, {12, 12, "suit:0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.card);
    mine->ShowCard(c.card);
    theirs->ShowCard(c.card);
    EXPECT_EQ(mine->cardtext->text, FaceLabelOf(c.face));
    EXPECT_EQ(mine->cardTypeImage->sprite, c.sprite);
    EXPECT_EQ(theirs->labelText()->text, FaceLabelOf(c.face));
    EXPECT_EQ(theirs->suitImage()->sprite, c.sprite);
  }
}

// The cases sit on both sides of each group border, then go into the second copy: 66 gives (65 %
// 52) / 13 = 1.
TEST_F(CardFacesTest, SuitGroupsSplitTheFacesInThirteens) {
  const struct {
    int card, suit;
  } cases[] = {{1, 0}, {13, 0}, {14, 1}, {26, 1}, {27, 2}, {39, 2}, {40, 3}, {52, 3}, {53, 0}, {66, 1}, {104, 3}};
  for (const auto& c : cases) EXPECT_EQ(core::CardValueTable::SuitOf(c.card), c.suit) << c.card;
}

TEST_F(CardFacesTest, NumbersOutOfRangeAreRefusedWithALogLineAndChangeNothing) {
  std::vector<std::string> lines;
  // The sink holds a reference to the local vector, so it must be reset before the test returns.
  util::Log::SetSink([&lines](util::LogLevel, const std::string& line) { lines.push_back(line); });
  // A valid card first, so that a refused number has a known face to leave unchanged.
  mine->ShowCard(9);
  theirs->ShowCard(9);
  for (int bad : {0, -1, 105, 1000}) {
    SCOPED_TRACE(bad);
    lines.clear();
    mine->ShowCard(bad);
    theirs->ShowCard(bad);
    EXPECT_EQ(core::CardValueTable::SuitOf(bad), -1);
    EXPECT_EQ(mine->cardtext->text, FaceLabelOf(9));
    EXPECT_EQ(theirs->suitImage()->sprite, "suit:0");
    // Two ShowCard calls and one SuitOf call, with at least one line expected for each.
    EXPECT_GE(lines.size(), 3u);
  }
  // FaceLabel takes a face, so 53 is out of range here although it is a valid card number.
  EXPECT_EQ(world.table->FaceLabel(53), nullptr);
  EXPECT_EQ(world.table->FaceLabel(0), nullptr);
  // Indexes 0 to 9 remain, so face 10 is the first without a label.
  world.table->CardsValuestring.resize(10);
  EXPECT_EQ(world.table->FaceLabel(10), nullptr) << "a short table is not read past its end";
  lines.clear();
  // Card 62 is valid but has face 10, now without a label: the display keeps showing 9 and a line
  // is logged.
  mine->ShowCard(62);
  EXPECT_EQ(mine->cardtext->text, FaceLabelOf(9));
  EXPECT_FALSE(lines.empty());
  util::Log::ResetSink();
}

// A view created later must not take over Instance.
TEST_F(CardFacesTest, TheOpponentDisplayIsTheFirstOneCreated) {
  engine::GameObject* second = world.scene->CreateObject("Second");
  second->AddComponent<core::CardFaceView>();
  EXPECT_EQ(core::CardFaceView::Instance, theirs);
}

}  // namespace
