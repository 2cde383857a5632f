/*
 * Builds a card match scene in memory and lets a test drive it frame by frame. The constructor
 * sets up the services, then the scene, then the managers and screen objects, and assigns the
 * references between them by hand. StartPractice and StartOnline write the match state first and
 * call StartGame last. After that, Frames and RunUntil move time on, and the hand can be read from
 * two sides: HandFaces from the controller's list, RowCards from the objects under the row.
 */
#include "cardmode/card_match_fixture.h"

#include "platform/scene/scene_loader.h"
#include "platform/ui/selectable.h"
#include "support/match_reports.h"
#include "wiring/game_components.h"

namespace cardtest {

namespace {

// Ace first, so that a face's position within its suit, counted from 0, is the index here.
const char* const kRanks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};

// A rect object under parent, laid out like a scene file would lay it out.
engine::GameObject* Rect(engine::Scene& scene, const char* name, engine::GameObject* parent) {
  engine::GameObject* go = scene.CreateObject(name, parent);
  go->transform().isRect = true;
  return go;
}

// The object is created without a parent. The world keeps just the raw pointer and never deletes
// it, so it must not be used once the scene is gone.
template <typename T>
T* Manager(engine::Scene& scene, const char* name) {
  return scene.CreateObject(name)->AddComponent<T>();
}

}  // namespace

// Faces count from 1 and repeat the ranks every thirteen: face 14 gives 13 % 13 = 0, "A", and face
// 52 gives 51 % 13 = 12, "K". The face must be at least 1, since 0 would give index -1.
std::string FaceLabelOf(int face) { return kRanks[(face - 1) % 13]; }

CardMatchWorld::CardMatchWorld(unsigned long long seed) : random(seed) {
  // Card views are cloned from a template, which needs every type registered.
  scene::RegisterPlatformComponents();
  wiring::RegisterGameComponents();
  prefs.OpenInMemory();
  // The scene gets pointers to members of this world, so they have to outlive it.
  scene = std::make_unique<engine::Scene>(engine::SceneServices{&audio, &prefs, &random});
  engine::Scene& s = *scene;

  match = Manager<core::GameManager>(s, "GameManager");
  fakes::AddMatchReports(*match->gameObject());
  data = Manager<core::PlayerDataManager>(s, "PlayerData");
  // StartOnline puts this same id into the local player's slot of the match record; change both
  // together.
  data->userDetailData.id = "me";
  table = Manager<core::CardValueTable>(s, "CardValues");
  // This entry takes up index 0, so that the loop below puts face f at index f.
  table->CardsValuestring.push_back("");
  for (int f = 1; f <= core::kFaceCount; ++f) table->CardsValuestring.push_back(FaceLabelOf(f));

  // The countdown and the effects get a source each, so a test can look at the countdown source
  // without effect clips mixed in.
  engine::GameObject* soundObject = s.CreateObject("Sound");
  countdownSource = s.CreateObject("Countdown", soundObject)->AddComponent<engine::AudioSource>();
  engine::AudioSource* effects = s.CreateObject("Effects", soundObject)->AddComponent<engine::AudioSource>();
  sound = soundObject->AddComponent<core::SoundManager>();
  sound->countDownAu = countdownSource;
  sound->auReward = effects;
  sound->countDownClip = "tick";
  sound->countDownLastClip = "lastTick";
  sound->uiCardTap = "cardTap";
  sound->clipDeadCard = "deadCard";

  computer = Manager<Bot>(s, "Bot");
  tutorial = Manager<Tutorial>(s, "Tutorial");
  socket = Manager<Socket>(s, "Socket");
  analytics = Manager<Analytics>(s, "Analytics");
  ads = Manager<Ads>(s, "Ads");
  emotes = Manager<Emotes>(s, "Emotes");

  // The match screen: a canvas with the turn display and the hand row.
  engine::GameObject* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<ui::Canvas>();
  engine::GameObject* screen = Rect(s, "CardScreen", canvas);
  engine::GameObject* countdown = Rect(s, "Countdown", screen);
  countdown->SetActive(false);
  counter = s.CreateObject("Counter", countdown)->AddComponent<ui::Text>();
  playerShine = s.CreateObject("PlayerShine", screen)->AddComponent<ui::Image>();
  opponentShine = s.CreateObject("OpponentShine", screen)->AddComponent<ui::Image>();
  playerRing = s.CreateObject("PlayerRing", screen)->AddComponent<ui::Image>();
  opponentRing = s.CreateObject("OpponentRing", screen)->AddComponent<ui::Image>();
  disconnectBanner = &Rect(s, "Disconnected", screen)->transform();
  reconnectBanner = &Rect(s, "Reconnected", screen)->transform();
  addFriend = Rect(s, "AddFriend", screen);
  // The two children below are not kept in any field, so they can be reached only through this
  // object. Keep their names and order.
  addFriend->AddComponent<ui::Button>();
  Rect(s, "Send", addFriend);
  Rect(s, "Sent", addFriend);
  engine::GameObject* opponentDisplay = Rect(s, "OpponentCard", screen);
  s.CreateObject("Label", opponentDisplay)->AddComponent<ui::Text>();
  s.CreateObject("Suit", opponentDisplay)->AddComponent<ui::Image>();
  // Label and image are not assigned here, unlike on the hand card, so both children are made
  // before the view is added. It must also stay the first CardFaceView created, because a test
  // expects CardFaceView::Instance to be this one.
  opponentCard = opponentDisplay->AddComponent<core::CardFaceView>();

  engine::GameObject* rowObject = Rect(s, "HandRow", screen);
  rowObject->AddComponent<cardmode::HandRowLayout>();
  handRow = &rowObject->transform();
  staging = &Rect(s, "HandStart", screen)->transform();

  // The template hangs under the prefab root and not under the row, so RowCards doesn't count it.
  engine::GameObject* card = Rect(s, "HandCard", s.PrefabRoot());
  auto* view = card->AddComponent<cardmode::UiCardProperty>();
  view->cardImage = s.CreateObject("Suit", card)->AddComponent<ui::Image>();
  view->cardStringText = s.CreateObject("Label", card)->AddComponent<ui::Text>();
  engine::GameObject* marker = Rect(s, "Dead", card);
  // The marker is hidden by its alpha; the object itself stays active.
  marker->AddComponent<ui::CanvasGroup>()->alpha = 0;
  view->deadCardObject = marker;

  row = Manager<cardmode::BottomCard>(s, "BottomCard");
  row->cardPrefab = card;
  row->CardsParent = handRow;
  row->cardParentStart = staging;
  // Indexed by suit group, 0 to 3: face 14 is in group 1 and shows "suit:1".
  row->CardTypeSprite = {"suit:0", "suit:1", "suit:2", "suit:3"};

  screens = Manager<Screens>(s, "Screens");
  screens->gameplayCardScreen = screen;
  screens->homeScreen = s.CreateObject("Home");
  screens->headerObject = s.CreateObject("Header");
  screens->matchmakingScreen = s.CreateObject("Matchmaking");
  screens->opponentInfoBtnCardObj = Rect(s, "OpponentInfoButton", screen);
  screens->cardGameStartCounterText = counter;
  screens->doubleEyeJoker = "joker:double";
  screens->singleEyeJoker = "joker:single";
  screens->timerGreenSprite = "ring:green";
  screens->timerRedSprite = "ring:red";

  cards = Manager<Cards>(s, "CardGameManager");
  // These are the four jacks: 11, 24, 37 and 50 each leave 10 from (face - 1) % 13, which is "J"
  // in kRanks. They are face numbers, so one entry stands for both copies of a card.
  cards->doubleEyeCardIndex = {11, 37};
  cards->singleEyeCardIndexes = {24, 50};
  cards->playerShineImage = playerShine;
  cards->opponentShineImage = opponentShine;
  cards->playerTimerImage = playerRing;
  cards->opponentTimerImage = opponentRing;
  cards->playerSequenceText = s.CreateObject("PlayerSequences", screen)->AddComponent<ui::Text>();
  cards->opponentSequenceText = s.CreateObject("OpponentSequences", screen)->AddComponent<ui::Text>();
  cards->opponentDisconnectRt = disconnectBanner;
  cards->opponentReconnectRt = reconnectBanner;
  cards->opponentAddFriendObj = addFriend;
  cards->lobbyImage = s.CreateObject("TableEmblem", screen)->AddComponent<ui::Image>();
  cards->gameContainerObject = Rect(s, "GameControls", screen);
  cards->replayContainerObject = Rect(s, "ReplayControls", screen);
}

// Members are destroyed in reverse order of declaration, so the scene goes before the random
// source, preferences and audio it points to.
CardMatchWorld::~CardMatchWorld() = default;

void CardMatchWorld::Frames(int n, float dt) {
  for (int i = 0; i < n; ++i) scene->Tick(dt);
}

// The target is a point in time and not a duration, so one already reached runs no frame. Frames
// are whole: a target of 0.99 takes 60 of them and ends near 1.0. The small tolerance avoids an
// extra frame when the summed steps fall a hair short.
void CardMatchWorld::RunUntil(double seconds) {
  while (Now() < seconds - 1e-9) scene->Tick(1.0f / 60.0f);
}

// Status is left as it was, whereas StartOnline sets it to Matched.
void CardMatchWorld::StartPractice(bool myTurn) {
  match->currentOpponentType = core::OpponentType::vsComputer;
  match->gameType = core::GameType::Cards;
  match->isThisPlayer = true;
  match->isWePlacedCard = false;
  match->isMyTurn = myTurn;
  cards->StartGame();
}

// The flag swaps the ids, while the cards stay with their slots: with isThisPlayer false, "me" is
// the record's opponent and so owns opponentCards. Whose turn it is isn't set here.
void CardMatchWorld::StartOnline(const std::vector<int>& playerCards, const std::vector<int>& opponentCards,
                                 bool isThisPlayer) {
  core::GameInitiateData record;
  record.player.userId = isThisPlayer ? "me" : "them";
  record.opponent.userId = isThisPlayer ? "them" : "me";
  record.player.cards = playerCards;
  record.opponent.cards = opponentCards;
  match->gameInitiateData = record;
  match->currentOpponentType = core::OpponentType::vsPlayer;
  match->gameType = core::GameType::Cards;
  match->isThisPlayer = isThisPlayer;
  match->Status = core::GameStatus::Matched;
  cards->StartGame();
}

// Faces come in list order, and empty entries are skipped, so the result can be shorter than the
// list.
std::vector<int> CardMatchWorld::HandFaces() const {
  std::vector<int> faces;
  for (const auto& c : cards->playerHandCards)
    if (c) faces.push_back(c->CardIndex);
  return faces;
}

// A destroyed card can still be listed among the row's children, hence the filter. The pointers
// are borrowed from the row and should be fetched again after running frames.
std::vector<engine::GameObject*> CardMatchWorld::RowCards() const {
  std::vector<engine::GameObject*> out;
  for (const auto& c : handRow->gameObject()->children())
    if (!c->IsDestroyed()) out.push_back(c.get());
  return out;
}

}  // namespace cardtest
