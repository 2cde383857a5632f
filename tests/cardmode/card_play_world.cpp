/*
 * Sets up a card match that is already being played, on a board drawn from a text picture, and
 * gives tests the moves of the local player. The constructor builds services, managers, hand row,
 * board and controller, puts the match into play through Play and runs one frame. A test then
 * usually calls GiveHand, Select and TapCell in that order, and reads the outcome from the match
 * state, the recording managers or the cell lists. StartGame is never called here, so hands come
 * from GiveHand.
 */
#include "cardmode/card_play_world.h"

#include "core/board/bord_card.h"
#include "core/board/cell_tap.h"
#include "core/cards/card_value_table.h"
#include "platform/engine/physics.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "support/match_reports.h"
#include "wiring/game_components.h"

namespace playtest {

namespace {

template <typename T>
T* Manager(engine::Scene& scene, const char* name) {
  return scene.CreateObject(name)->AddComponent<T>();
}

// The chips of the two sides are built alike and differ in name and layer. They sit under the
// prefab root as templates, apart from the board in play.
engine::GameObject* ChipTemplate(engine::Scene& scene, const char* name, int layer) {
  engine::GameObject* chip = scene.CreateObject(name, scene.PrefabRoot());
  chip->layer = layer;
  chip->AddComponent<engine::SpriteRenderer>();
  chip->AddComponent<engine::CircleCollider2D>()->radius = 0.6f;
  return chip;
}

}  // namespace

CardPlayWorld::CardPlayWorld(const std::vector<std::string>& picture, unsigned long long seed) : random(seed) {
  scene::RegisterPlatformComponents();
  wiring::RegisterGameComponents();
  prefs.OpenInMemory();
  scene = std::make_unique<engine::Scene>(engine::SceneServices{&audio, &prefs, &random});
  engine::Scene& s = *scene;

  match = Manager<core::GameManager>(s, "GameManager");
  fakes::AddMatchReports(*match->gameObject());
  match->playerPuk = ChipTemplate(s, "ChipBlue", bottest::kPlayerChipLayer);
  match->opponentPuk = ChipTemplate(s, "ChipRed", bottest::kComputerChipLayer);
  match->SelectedCardColor = {0.6f, 0.85f, 1, 1};
  data = Manager<core::PlayerDataManager>(s, "PlayerData");
  data->userDetailData.id = "me";
  data->userDetailData.name = "Ann";
  data->userDetailData.level = 3;
  data->userDetailData.profile = 2;
  // A profile number is an index into this list: the local player's 2 means "avatar:2". The
  // opponent's sprite below equals entry 3, and the record test expects profile 3 for the
  // computer.
  data->allProfileSprites = {"avatar:0", "avatar:1", "avatar:2", "avatar:3"};
  data->opponentName = "Computer";
  data->opponentSprite = "avatar:3";

  computer = Manager<Bot>(s, "Bot");
  screens = Manager<Screens>(s, "Screens");
  tutorial = Manager<Tutorial>(s, "Tutorial");
  socket = Manager<Socket>(s, "Socket");
  challenges = Manager<Challenges>(s, "Challenges");
  api = Manager<Api>(s, "Api");
  emotes = Manager<Emotes>(s, "Emotes");
  // Past the card tutorial unless a test sets the step back.
  prefs.SetInt(core::kCardTutorialStepKey, core::kCardTutorialDoneStep);

  engine::GameObject* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<ui::Canvas>();
  engine::GameObject* handRow = s.CreateObject("HandRow", canvas);
  handRow->transform().isRect = true;
  engine::GameObject* staging = s.CreateObject("HandStart", canvas);
  staging->transform().isRect = true;
  engine::GameObject* card = s.CreateObject("HandCard", s.PrefabRoot());
  card->transform().isRect = true;
  // The template has no image or label, because the hand is read here through CardIndex alone.
  card->AddComponent<cardmode::UiCardProperty>();
  row = Manager<cardmode::BottomCard>(s, "BottomCard");
  row->cardPrefab = card;
  row->CardsParent = &handRow->transform();
  row->cardParentStart = &staging->transform();

  board = bottest::BuildCardBoard(s, picture);
  cards = Manager<cardmode::CardGameManager>(s, "CardGameManager");
  cards->board = board;
  cards->doubleEyeCardIndex = bottest::kDoubleEye;
  cards->singleEyeCardIndexes = bottest::kSingleEye;
  cards->playerSequenceText = s.CreateObject("PlayerSequences", canvas)->AddComponent<ui::Text>();
  cards->opponentSequenceText = s.CreateObject("OpponentSequences", canvas)->AddComponent<ui::Text>();
  // Tests dereference this record after their moves, so it has to hold a value before the first
  // one.
  cards->currentGameHistoryData = core::GameHistoryDataCard{};
  // The deck holds card numbers in ascending order, unshuffled. They are not faces: cards 5 and 57
  // both show face 5.
  for (int n = 1; n <= core::kCardNumberCount; ++n) cards->deskCards.push_back(n);
  Play(core::OpponentType::vsComputer);
  s.Tick(1.0f / 60.0f);  // colliders register as their objects wake
}

// The scene is declared after the services it points to, and is therefore destroyed before them.
CardPlayWorld::~CardPlayWorld() = default;

void CardPlayWorld::Frames(int n, float dt) {
  for (int i = 0; i < n; ++i) scene->Tick(dt);
}

// Writes the state directly, so it can be called again during a test to change opponent or turn;
// the constructor has already called it once. Both clocks go back to their full values each time.
// The socket counts as connected for vsPlayer and is set to disconnected for the other opponent
// types. Board, hand and deck are left alone.
void CardPlayWorld::Play(core::OpponentType opponent, bool myTurn) {
  match->currentOpponentType = opponent;
  match->gameType = core::GameType::Cards;
  match->isThisPlayer = true;
  match->isWePlacedCard = false;
  match->isMyTurn = myTurn;
  match->Status = core::GameStatus::PLAYING;
  match->dummyTime = core::GameManager::kMainTurnSeconds;
  match->bufferTime = core::GameManager::kExtraTurnSeconds;
  socket->isSocketConnected = opponent == core::OpponentType::vsPlayer;
}

// The list is emptied first, so the new faces replace the previous hand instead of joining it.
void CardPlayWorld::GiveHand(const std::vector<int>& faces) {
  cards->playerHandCards.clear();
  row->RestoreHand(faces);
}

// Views whose object is already destroyed are left out too, so a card just played doesn't count
// while its entry lingers.
std::vector<int> CardPlayWorld::HandFaces() const {
  std::vector<int> faces;
  for (const auto& view : cards->playerHandCards)
    if (view && !view->gameObject()->IsDestroyed()) faces.push_back(view->CardIndex);
  return faces;
}

// The clicked face is stored before the call, so the controller already finds it there. Pass a
// face and not a card number: for card 57, pass 5.
void CardPlayWorld::Select(int face) {
  cards->currentClickedCardIndex = face;
  cards->SelectHandCard(face);
}

// Cells count from 0, ten to a row, so 35 is row 3, column 5. The number isn't range-checked and
// must exist on the board.
void CardPlayWorld::TapCell(int number) { core::TapCell(Cell(number)); }

// The index in allCards is the cell number, so the result is in ascending order.
std::vector<int> CardPlayWorld::BlueCells() const {
  std::vector<int> out;
  for (std::size_t n = 0; n < board->allCards.size(); ++n)
    if (board->allCards[n]->isColorBlue) out.push_back(static_cast<int>(n));
  return out;
}

// A cell may have no animator; it is tested for that before enabled() is asked.
std::vector<int> CardPlayWorld::AnimatedCells() const {
  std::vector<int> out;
  for (std::size_t n = 0; n < board->allCards.size(); ++n)
    if (const auto& anim = board->allCards[n]->anim; anim && anim->enabled()) out.push_back(static_cast<int>(n));
  return out;
}

}  // namespace playtest
