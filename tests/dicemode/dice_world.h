/*
 * Builds a whole dice match in memory and lets tests drive it frame by frame. The DiceWorld
 * constructor loads shared data, creates the scene, then the managers, chip templates and board,
 * and last the screen, which ties the board and the dice controller together. A test starts a
 * match with StartPractice or StartOnline, lets the roll-off run, then takes turns with Roll and
 * taps on cells. The small subclasses override the controller's outgoing calls and keep what they
 * were given in public fields, so assertions read plain data. The helpers advance time by ticking
 * the scene, never by waiting.
 */
#pragma once
// A dice match scene without a window: a small dice board built in code, the
// dice controller with its four dice, the match state, player data and
// neighbouring managers that record what the dice match asks of them.
// Header-only, so the bot's tests and benchmark build the same world.
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/recording_fakes.h"
#include "bot/bot_player.h"
#include "core/board/game_board.h"
#include "core/bording_handler.h"
#include "core/emot_manager.h"
#include "core/feedback/notification_handler.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/player_data/player_data_manager.h"
#include "dicemode/dice_game_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/progression/daily_challange_manager.h"
#include "lobby/screens/ui_manager.h"
#include "online/rest/api_manager.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/animator.h"
#include "platform/engine/audio_backend.h"
#include "platform/engine/physics.h"
#include "platform/engine/scene.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/scene/scene_loader.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/util/random.h"
#include "support/match_reports.h"
#include "wiring/game_components.h"
#include "wiring/game_runtime.h"

namespace dicetest {

// Layers of the two sides' chips, as the bot's masks name them.
inline constexpr int kPlayerChipLayer = 8;
// The same number goes on the opponent chip template and into the bot's enemyLayer mask, so both
// follow this constant. It must differ from the player's layer, or the masks could not tell the
// two sides apart.
inline constexpr int kComputerChipLayer = 9;

// A 5 x 5 dice board, numbered row by row, free corners:
//    0  2  3  4  0
//    5  6  7  8  9
//   10 11 12  2  3
//    4  5  6  7  8
//    0  9 10 12  0
inline std::vector<int> SmallDiceLayout() {
  // Index i is row i / 5, column i % 5, so index 13 is row 2, column 3 and shows a 2. The numbers
  // 2 to 10 and 12 appear twice, 11 once, at index 11. Tests name cells by index, so a reordered
  // list changes which rolls fit their taps.
  return {0, 2, 3, 4, 0, 5, 6, 7, 8, 9, 10, 11, 12, 2, 3, 4, 5, 6, 7, 8, 0, 9, 10, 12, 0};
}

// Counts the result screens instead of drawing them, and answers the lobby and pause queries from
// fields a test can set.
class Screens : public lobby::UiManager {
 public:
  // A counter rather than a flag, so a match that ended twice would show as 2.
  void ShowWin() override { ++wins; }
  void ShowLose() override { ++losses; }
  void ShowOpponentInfo() override { ++opponentInfo; }
  core::LobbyClass GetCurrentLobby() const override { return table; }
  // Setting table alone is not enough: the lobby stays unknown until knownTable is set too.
  bool IsLobbyUnknown() const override { return !knownTable; }
  bool IsPauseOpen() const override { return paused; }
  int wins = 0, losses = 0, opponentInfo = 0;
  bool knownTable = false, paused = false;
  core::LobbyClass table;
};

// Every message the dice match hands to the socket, in order.
class Socket : public online::WebSocketHandler {
 public:
  // The kind is a tag chosen here to tell which method was called; the text is the message exactly
  // as it was handed over.
  struct Sent {
    std::string kind, text;
  };
  // The four senders share one list, so the order between different kinds is kept, such as rolled,
  // turn, gameOver.
  void SendTurn(const std::string& t) override { sent.push_back({"turn", t}); }
  void SendDiceRolled(const std::string& t) override { sent.push_back({"rolled", t}); }
  void SendBonusMove(const std::string& t) override { sent.push_back({"bonus", t}); }
  void SendGameOver(const std::string& t) override { sent.push_back({"gameOver", t}); }
  // Drops the texts so that a test can compare the whole sequence of messages in one expectation.
  std::vector<std::string> Kinds() const {
    std::vector<std::string> k;
    for (const auto& s : sent) k.push_back(s.kind);
    return k;
  }
  // Grows until a test clears it, which is how the messages of the roll-off are kept out of later
  // checks.
  std::vector<Sent> sent;
};

// The tutorial overlay as the dice match drives it; its OK buttons are
// pressed by the tests as a player would.
class Tutorial : public core::BordingHandler {
 public:
  // Keeps the title and the OK flag; the other two texts are ignored. The flag describes the
  // latest popup and is not reset when the popup is hidden.
  void ShowTutorialPopup(const std::string& title, const std::string&, bool showOk, const std::string&) override {
    popups.push_back(title);
    okShown = showOk;
  }
  void HideTutorialPopup() override { ++hides; }
  // Replaces the previous pointers, while popups and layers keep their whole history.
  void ShowHandPointers(const std::vector<engine::Vec3>& at) override { pointers = at; }
  void UpdateDiceTutorialLayers(core::GameStatus status) override { layers.push_back(status); }
  // The roll-off popup's OK: step 2, the roll-off goes on.
  void PressRollOffOk() {
    // The step is stored before the flag is cleared, so the roll-off resumes with step 2 in place.
    // Without a controller in the scene only the step changes.
    SetDiceTutorialStep(2);
    if (auto* dice = dicemode::DiceGameManager::instance) dice->isTurnDecideBordingShow = false;
  }
  std::vector<std::string> popups;
  bool okShown = false;
  int hides = 0;
  std::vector<engine::Vec3> pointers;
  std::vector<core::GameStatus> layers;
};

// Counts turn starts instead of playing them, for tests of the controller alone.
class IdleBot : public bot::BotPlayer {
 public:
  // Does not call the base class, so the computer makes no move here and the test places its chips
  // itself.
  void StartBotTurn() override { ++turns; }
  int turns = 0;
};

using Challenges = fakes::Challenges;

using Api = fakes::Api;

using Ads = fakes::Ads;

// The animator library is global, so one load serves all worlds in the process. The flag is set
// before reading, which means a failed load is not tried again.
inline void LoadShippedAnimators() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  std::ifstream in(wiring::ShippedAssetDir() + "/animators.json");
  std::stringstream text;
  text << in.rdbuf();
  // The false argument makes the JSON parser return a discarded value for unreadable text instead
  // of throwing.
  engine::AnimatorLibrary::Global().Load(nlohmann::json::parse(text.str(), nullptr, false), nullptr);
}

// The layout is read row by row. Its length should be a multiple of columns, which must not be
// zero: with 7 cells and 5 columns there is one row, and cells 5 and 6 would exist but belong to
// no line.
struct WorldOptions {
  std::vector<int> layout = SmallDiceLayout();
  int columns = 5;
  float pitch = 1.6f;   // world units between neighbouring cells
  bool realBot = false;  // the computer plays its turns; otherwise IdleBot counts them
  bool tutorial = false; // a tutorial overlay in the scene (without one the tutorial counts as done)
  // Fixed, so the world's random source starts from the same point in every run.
  unsigned long long seed = 7;
};

class DiceWorld {
 public:
  // The options are moved in first because that member is declared before random; the seed is
  // therefore read from the member and not from the moved-from parameter.
  explicit DiceWorld(WorldOptions o = {}) : options(std::move(o)), random(options.seed) {
    scene::RegisterPlatformComponents();
    wiring::RegisterGameComponents();
    LoadShippedAnimators();
    // Each world has its own store, so a tutorial step set in one test does not reach the next.
    prefs.OpenInMemory();
    scene = std::make_unique<engine::Scene>(engine::SceneServices{&audio, &prefs, &random});
    engine::Scene& s = *scene;

    match = Manager<core::GameManager>("GameManager");
    fakes::AddMatchReports(*match->gameObject());
    data = Manager<core::PlayerDataManager>("PlayerData");
    // StartOnline writes this same id into the match record to say which side is local; the two
    // must stay equal.
    data->userDetailData.id = "me";
    data->userDetailData.name = "Me";
    data->opponentName = "Computer";
    data->allProfileSprites = {"avatar:0", "avatar:1", "avatar:2"};
    data->opponentSprite = "avatar:2";
    core::DateTime serverTime;
    // A fixed moment, so the server time given to the player data does not depend on the day the
    // tests run.
    core::ParseDateTime("2026-12-30T10:00:00Z", serverTime);
    data->SetServerTime(serverTime);

    engine::GameObject* soundObject = s.CreateObject("Sound");
    sound = soundObject->AddComponent<core::SoundManager>();
    sound->auReward = s.CreateObject("Effects", soundObject)->AddComponent<engine::AudioSource>();
    sound->diceRollClip = "diceRoll";
    sound->specialDiceClip = "specialDice";
    sound->clipPutCard = "putCard";
    sound->clipDestroyAny = "destroy";

    toasts = Manager<core::NotificationHandler>("Toasts");
    engine::GameObject* toastCanvas = s.CreateObject("ToastCanvas");
    toastCanvas->AddComponent<ui::Canvas>();
    toasts->text = Rect("ToastText", toastCanvas)->AddComponent<ui::Text>();

    screens = Manager<Screens>("Screens");
    socket = Manager<Socket>("Socket");
    challenges = Manager<Challenges>("Challenges");
    api = Manager<Api>("Api");
    ads = Manager<Ads>("Ads");
    Manager<core::EmotManager>("Emotes");
    // The pointer stays null unless the option is set, so tests that use the overlay must ask for
    // it.
    if (options.tutorial) tutorial = Manager<Tutorial>("Tutorial");
    // Both branches fill computer, so the masks below are set for either bot. The idleBot pointer
    // stays null when the real one plays.
    if (options.realBot) {
      computer = Manager<bot::BotPlayer>("Bot");
    } else {
      idleBot = Manager<IdleBot>("Bot");
      computer = idleBot;
    }
    computer->playerLayer = engine::LayerMask(kPlayerChipLayer);
    computer->enemyLayer = engine::LayerMask(kComputerChipLayer);

    // Chip templates: active objects under an inactive holder, so clones
    // on the board are active and their colliders count.
    engine::GameObject* templates = s.CreateObject("Templates");
    templates->SetActive(false);
    match->playerPuk = Chip("PlayerChip", templates, kPlayerChipLayer);
    match->opponentPuk = Chip("OpponentChip", templates, kComputerChipLayer);

    // The board has to come first, because BuildScreen hands its pointer to the dice controller.
    BuildBoard();
    BuildScreen();
  }

  // Creates an object of that name with one component. The scene owns both, so the returned
  // pointer must not be deleted or used after the scene is gone.
  template <typename T>
  T* Manager(const char* name) {
    return scene->CreateObject(name)->AddComponent<T>();
  }

  // Marks the transform as a rectangle, for the objects that BuildScreen lays out by anchored
  // position.
  engine::GameObject* Rect(const char* name, engine::GameObject* parent) {
    engine::GameObject* go = scene->CreateObject(name, parent);
    go->transform().isRect = true;
    return go;
  }

  // The layer and the collider are what a layer mask query can find. Two radii add up to 1.0, or
  // 1.2 at the scale Put uses, which stays below the default pitch of 1.6, so chips on
  // neighbouring cells do not overlap.
  engine::GameObject* Chip(const char* name, engine::GameObject* parent, int layer) {
    engine::GameObject* chip = scene->CreateObject(name, parent);
    chip->layer = layer;
    chip->AddComponent<engine::SpriteRenderer>();
    chip->AddComponent<engine::CircleCollider2D>()->radius = 0.5f;
    return chip;
  }

  // Creates the cells in layout order, so a position in allCards is also the cell number used by
  // Cell, Put and the tests. The lines are built afterwards because they refer to those cells.
  void BuildBoard() {
    engine::GameObject* root = scene->CreateObject("DiceBoard");
    board = root->AddComponent<core::GameBoard>();
    engine::GameObject* cells = scene->CreateObject("Cells", root);
    const int n = static_cast<int>(options.layout.size());
    const int columns = options.columns;
    const int rows = n / columns;
    for (int i = 0; i < n; ++i) {
      engine::GameObject* go = scene->CreateObject("C" + std::to_string(i), cells);
      // Rows run downwards, hence the minus sign. With the default pitch cell 13 sits at x = 3 *
      // 1.6 = 4.8 and y = -2 * 1.6 = -3.2.
      go->transform().localPosition = {static_cast<float>(i % columns) * options.pitch,
                                       -static_cast<float>(i / columns) * options.pitch, 0};
      auto* cell = go->AddComponent<core::BordCard>();
      // This is the number shown on the cell, not its position: cell 13 gets 2, and a free corner
      // gets 0.
      cell->CardIndex = options.layout[static_cast<size_t>(i)];
      go->AddComponent<engine::SpriteRenderer>();
      auto* anim = go->AddComponent<engine::Animator>();
      anim->controller = "cell_highlight";
      // Starts switched off, so a cell has no highlight running before the match begins.
      anim->SetEnabled(false);
      cell->anim = anim;
      board->allCards.emplace_back(cell);
    }
    // Turns a list of cell numbers into one line of references to the existing cells; a number
    // outside the board is not checked.
    const auto add = [this](std::vector<core::EachLine>& lines, const std::vector<int>& at) {
      core::EachLine l;
      for (int i : at) l.line.emplace_back(board->allCards[static_cast<size_t>(i)].get());
      lines.push_back(std::move(l));
    };
    // Row 2 of the small board becomes 10, 11, 12, 13, 14.
    for (int r = 0; r < rows; ++r) {
      std::vector<int> at;
      for (int c = 0; c < columns; ++c) at.push_back(r * columns + c);
      add(board->horizontalLine, at);
    }
    // Column 3 of the small board becomes 3, 8, 13, 18, 23.
    for (int c = 0; c < columns; ++c) {
      std::vector<int> at;
      for (int r = 0; r < rows; ++r) at.push_back(r * columns + c);
      add(board->verticleLine, at);
    }
    // Corner-to-corner diagonals exist only on a square board. On the 5 x 5 one they are 0, 6, 12,
    // 18, 24 and 4, 8, 12, 16, 20, which share cell 12.
    if (rows == columns) {
      std::vector<int> down, up;
      for (int r = 0; r < rows; ++r) {
        down.push_back(r * columns + r);
        up.push_back(r * columns + (columns - 1 - r));
      }
      add(board->diagonalLine, down);
      add(board->diagonalLine, up);
    }
  }

  // Creates the controller and fills the references it works with. It uses board and screens, so
  // both must exist before it runs.
  void BuildScreen() {
    engine::GameObject* canvas = scene->CreateObject("Canvas");
    canvas->AddComponent<ui::Canvas>();
    screen = Rect("DiceScreen", canvas);
    dice = Manager<dicemode::DiceGameManager>("DiceGameManager");
    dice->diceBoard = board;
    dice->rollButton = Rect("RollButton", screen);
    dice->playerShineImage = Rect("PlayerShine", screen)->AddComponent<ui::Image>();
    dice->opponentShineImage = Rect("OpponentShine", screen)->AddComponent<ui::Image>();
    dice->playerTimerImage = Rect("PlayerRing", screen)->AddComponent<ui::Image>();
    dice->opponentTimerImage = Rect("OpponentRing", screen)->AddComponent<ui::Image>();
    dice->opponentDisconnectRt = &Rect("Away", screen)->transform();
    dice->opponentReconnectRt = &Rect("Back", screen)->transform();
    dice->lobbyImage = Rect("LobbyIcon", screen)->AddComponent<ui::Image>();
    // Builds one side's holder, its two dice and its marker. The last three parameters are
    // references to the controller's own fields, so the call fills them directly.
    const auto side = [this](const char* holderName, engine::Vec2 at, engine::Ref<engine::Animator>& d1,
                             engine::Ref<engine::Animator>& d2, engine::Ref<engine::Transform>& ref) {
      engine::GameObject* holder = Rect(holderName, screen);
      holder->transform().anchoredPosition = at;
      engine::GameObject* pair = Rect("Dice", holder);
      // Loops over the addresses so that the assignment at the end reaches the caller's fields and
      // not copies. Both dice start inactive.
      for (auto* die : {&d1, &d2}) {
        engine::GameObject* d = Rect("Die", pair);
        d->SetActive(false);
        auto* a = d->AddComponent<engine::Animator>();
        a->controller = "dice";
        *die = a;
      }
      engine::GameObject* marker = Rect("RefPos", screen);
      // The marker hangs on the screen, not on the holder, so its place is worked out from the
      // holder's: {0, -700} gives {40, -730}.
      marker->transform().anchoredPosition = {at.x + 40, at.y - 30};
      ref = &marker->transform();
    };
    side("PlayerHolder", {0, -700}, dice->dicePlayer1, dice->dicePlayer2, dice->dicePlayerRefPos);
    side("OpponentHolder", {0, 700}, dice->diceOpponent1, dice->diceOpponent2, dice->diceOpponentRefPos);
    screens->gameplayDiceScreen = screen;
    screens->homeScreen = scene->CreateObject("Home");
    screens->headerObject = scene->CreateObject("Header");
    screens->matchmakingScreen = scene->CreateObject("Matchmaking");
    screens->opponentInfoBtnDiceObj = Rect("OpponentInfo", screen);
    screens->timerGreenSprite = "ring:green";
    screens->timerRedSprite = "ring:red";
  }

  // ---------------------------------------------------------------- driving

  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) scene->Tick(dt);
  }
  void Advance(double seconds, float dt = 1.0f / 60.0f) {
    // Stops at the first frame that reaches the target, so it may run past it by less than one
    // frame. The small tolerance avoids an extra frame from rounding. A dt of zero would never
    // finish.
    const double until = scene->time().time + seconds;
    while (scene->time().time < until - 1e-9) scene->Tick(dt);
  }

  // Writes straight to the store under the key the game reads, without going through the overlay.
  void SetTutorialStep(int step) { prefs.SetInt(core::kDiceTutorialStepKey, step); }
  int TutorialStep() const { return prefs.GetInt(core::kDiceTutorialStepKey, 0); }

  // A practice match as the practice button starts it.
  void StartPractice() {
    // These fields are set before StartGame so that the controller finds a complete match when it
    // starts.
    match->currentOpponentType = core::OpponentType::vsComputer;
    match->gameType = core::GameType::Dice;
    match->isThisPlayer = true;
    match->isWePlacedCard = false;
    match->Status = core::GameStatus::START;
    dice->StartGame();
  }

  // An online match as the match-start record sets it up.
  void StartOnline(bool isThisPlayer, bool myTurn, std::vector<int> playerDice = {3, 4},
                   std::vector<int> opponentDice = {2, 2}) {
    // The record has fixed player and opponent sides, and isThisPlayer says which one is local.
    // When it is false, "them" is the player and "me" the opponent, and the default 3 and 4 belong
    // to "them".
    core::GameInitiateData record;
    record.player.userId = isThisPlayer ? "me" : "them";
    record.opponent.userId = isThisPlayer ? "them" : "me";
    record.player.diceValues = std::move(playerDice);
    record.opponent.diceValues = std::move(opponentDice);
    match->gameInitiateData = record;
    match->currentOpponentType = core::OpponentType::vsPlayer;
    match->gameType = core::GameType::Dice;
    match->isThisPlayer = isThisPlayer;
    match->isMyTurn = myTurn;
    match->Status = core::GameStatus::Matched;
    data->opponentData.userId = "them";
    dice->StartGame();
  }

  // Runs the roll-off to the start of play (and the second after it).
  void PlayRollOff() { Advance(4.2); }

  // The local roll with the given dice, then the highlight 1.8 s later.
  void Roll(int a, int b) {
    // The test flag stays set after the call, while the list is replaced each time. The extra 0.05
    // s, three frames at 60 per second, carries the clock past the delay so the cells are marked
    // on return.
    dice->isTestDice = true;
    dice->dummyDiceList = {a, b};
    dice->RollDice();
    Advance(dicemode::kHighlightDelaySeconds + 0.05);
  }

  // The number is not checked, so it must lie within the layout, 0 to 24 on the small board.
  core::BordCard* Cell(int i) const { return board->allCards[static_cast<size_t>(i)].get(); }

  // Cell numbers marked as taps the roll allows.
  std::set<int> Highlighted() const {
    // A set, so expectations can name the cells without caring about their order.
    std::set<int> out;
    for (size_t i = 0; i < board->allCards.size(); ++i)
      if (board->allCards[i]->isColorBlue) out.insert(static_cast<int>(i));
    return out;
  }

  // A chip of `owner` put on cell i as the board would hold it mid-match.
  void Put(int i, int owner) {
    // Writes the cell's fields directly instead of calling PlaceChip, so no message, history turn
    // or win check comes from it. Tests rely on this to lay out a position.
    core::BordCard* cell = Cell(i);
    cell->usedByMain = owner;
    cell->isUsed = true;
    // Code 1 takes the player's template and name, and other values take the opponent's.
    const bool local = owner == 1;
    engine::GameObject* chip =
        scene->Instantiate(local ? match->playerPuk.get() : match->opponentPuk.get(), cell->gameObject());
    chip->name = local ? "PlayerPuck" : "OpponentPuck";
    chip->transform().localPosition = {};
    chip->transform().localScale = {1.2f, 1.2f, 1.2f};
    // Links the chip to its cell, so that code reading the cell's coin finds it.
    cell->coin = chip;
  }

  // Gives an empty string when there is no text component to read.
  std::string LastToast() const { return toasts->text ? toasts->text->text : std::string(); }

  WorldOptions options;
  engine::RecordingAudio audio;
  storage::PreferenceStore prefs;
  util::Random random;
  // Declared after audio, prefs and random because it holds pointers to them: members are
  // destroyed in reverse order, so the scene goes first.
  std::unique_ptr<engine::Scene> scene;
  // The pointers from here on belong to the scene and are not deleted here.
  core::GameManager* match = nullptr;
  core::PlayerDataManager* data = nullptr;
  core::SoundManager* sound = nullptr;
  core::NotificationHandler* toasts = nullptr;
  Screens* screens = nullptr;
  Socket* socket = nullptr;
  Challenges* challenges = nullptr;
  Api* api = nullptr;
  Ads* ads = nullptr;
  Tutorial* tutorial = nullptr;
  bot::BotPlayer* computer = nullptr;
  IdleBot* idleBot = nullptr;
  core::GameBoard* board = nullptr;
  engine::GameObject* screen = nullptr;
  dicemode::DiceGameManager* dice = nullptr;
};

}  // namespace dicetest
