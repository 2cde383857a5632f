/*
 * Runs one game client that takes line commands on standard input and reports events as JSON lines
 * on standard output. Each pass of the loop reads waiting commands, ticks the game and then lets
 * AfterFrame act on what the tick changed. A "move" command does not play at once: it sets a
 * phase, and later frames carry the move out when the turn allows and answer with a "moved" event.
 * The commands and reports work on the game's own singletons, while the match counters are fed by
 * its log lines.
 */
#include "duel_client.h"

#include <malloc.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "cardmode/card_game_manager.h"
#include "core/board/cell_tap.h"
#include "core/cards/card_value_table.h"
#include "core/feedback/notification_handler.h"
#include "core/match/game_manager.h"
#include "core/match/reconnect_rebuild.h"
#include "core/player_data/player_data_manager.h"
#include "dicemode/dice_game_manager.h"
#include "online/rest/api_manager.h"
#include "online/social/friend_lists.h"
#include "online/social/friend_panel_handler.h"
#include "online/social/friendly_battle_screen_handler.h"
#include "online/social/private_room_handler.h"
#include "online/socket/web_socket_handler.h"
#include "platform/engine/scene.h"
#include "platform/engine/tween.h"
#include "platform/util/log.h"
#include "platform/util/random.h"
#include "wiring/game_runtime.h"

namespace duel {

namespace {

using core::BordCard;
using core::GameManager;
using core::GameStatus;
using nlohmann::json;

// Scene time runs ahead of the wall clock so that countdowns and the
// roll-off pass quickly; the network keeps its own pace.
constexpr float kFrameSeconds = 1.0f / 30.0f;
// A roll's highlight comes 1.8 s after it; this much later it has run.
constexpr double kHighlightWaitSeconds = 2.0;
// In scene time, so at 1/30 s a frame the pause lasts about nine frames however fast they run.
constexpr double kReconnectPauseSeconds = 0.3;

// Milliseconds on the steady clock. On Linux it counts from a start common to the machine's
// processes, so the stamps of two clients can be compared.
double Now() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What the allocator hands out now: unlike the resident size, it does not
// keep pages that freed memory left behind.
long HeapInUseKb() {
  // Large blocks are mapped on their own and counted in hblkhd, not in uordblks, so the sum needs
  // both.
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

// Reads the first word of each line and skips the rest of it until the VmRSS line, whose value is
// already in kB. Returns -1 when the file or the line is not there.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
    status.ignore(4096, '\n');
  }
  return -1;
}

// Objects under root, root included: what a match leaves behind shows here first.
std::size_t CountObjects(const engine::GameObject* root) {
  std::size_t n = 1;
  for (const auto& child : root->children()) n += CountObjects(child.get());
  return n;
}

// Flushes each line so that a reader on a pipe gets the event now, not when a buffer fills. dump()
// escapes line breaks inside strings, so one event stays one line.
void Emit(const json& line) {
  std::cout << line.dump() << '\n';
  std::cout.flush();
}

// How long a run of the side's chips (free cells count for both) a chip on
// cell would make along its best line: the greedy player's measure.
int RunThrough(const core::GameBoard& board, const BordCard* cell, int side) {
  // The cell itself is not counted, and the best single line wins, not the sum. In a line own,
  // own, cell, own, other, the step to the left counts 2 and the step to the right 1 before the
  // other side's chip stops it, which gives 3.
  int best = 0;
  for (const auto* lines : {&board.horizontalLine, &board.verticleLine, &board.diagonalLine}) {
    for (const core::EachLine& each : *lines) {
      const auto at = std::find_if(each.line.begin(), each.line.end(), [cell](const auto& r) { return r.get() == cell; });
      if (at == each.line.end()) continue;
      // Signed, because the walk to the left ends when the index reaches -1.
      const auto p = static_cast<std::ptrdiff_t>(at - each.line.begin());
      int run = 0;
      for (const int step : {-1, +1}) {
        for (std::ptrdiff_t i = p + step; i >= 0 && i < static_cast<std::ptrdiff_t>(each.line.size()); i += step) {
          const BordCard* c = each.line[static_cast<std::size_t>(i)].get();
          if (!c || (c->usedByMain != side && !(c->usedByMain == 0 && c->CardIndex == 0))) break;
          ++run;
        }
      }
      best = std::max(best, run);
    }
  }
  return best;
}

// Holds the game and what the client remembers between frames: the phase of the move in progress,
// the times it waits for and the counters for the state report.
class Client {
 public:
  Client(const ClientOptions& options) : options_(options), choices_(options.seed) {}

  // Returns 2 when the game or its server link cannot start, and 0 after "quit" or the end of the
  // input. The log sink is set before the start so that start-up lines pass through it as well.
  int Run() {
    util::Log::SetSink([this](util::LogLevel level, const std::string& line) { OnLog(level, line); });
    wiring::RuntimeOptions ro;
    ro.seed = options_.seed;
    ro.serverUrl = options_.serverUrl;
    std::vector<std::string> errors;
    if (!game_.Start(ro, errors)) {
      for (const auto& e : errors) std::cerr << e << '\n';
      return 2;
    }
    auto* data = core::PlayerDataManager::Instance;
    auto* account = online::ApiManager::instance;
    auto* socket = online::WebSocketHandler::instance;
    if (!data || !account || !socket) {
      std::cerr << "the shipped scene lacks the server link\n";
      return 2;
    }
    // The identity comes from the options and not from a login screen, and it is in place before
    // the socket connects.
    data->SetAccessToken(options_.token);
    data->SetIsLoggedIn(1);
    data->userDetailData.id = options_.userId;
    account->isUserLoggedIn = true;
    socket->Connect();
    bool ready = false;

    std::string pending;
    for (;;) {
      // A zero timeout only looks whether input is there, so frames go on while no command waits.
      pollfd in{STDIN_FILENO, POLLIN, 0};
      if (poll(&in, 1, 0) > 0) {
        char buffer[4096];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        // The end of the input counts as "quit", so the client does not outlive the program that
        // drives it.
        if (n <= 0) return 0;
        pending.append(buffer, static_cast<std::size_t>(n));
        // One read may bring several commands or only part of one. After "mo" nothing runs; when
        // "ve", a line break and "state" follow, "move" runs and "state" is kept until its own
        // line break comes.
        for (auto nl = pending.find('\n'); nl != std::string::npos; nl = pending.find('\n')) {
          const std::string command = pending.substr(0, nl);
          pending.erase(0, nl + 1);
          if (!Command(command)) return 0;
        }
      }
      game_.Tick(kFrameSeconds);
      AfterFrame();
      // Sent once in a run; a later reconnect does not repeat it.
      if (!ready && socket->isSocketConnected) {
        ready = true;
        Emit({{"ev", "ready"}});
      }
      // Sleeps only when no work is queued, so messages are handled without delay and an idle
      // client does not take a whole core.
      if (game_.dispatcher().Pending() == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  }

 private:
  // Card and Roll wait for the turn, WaitHighlight for the result of a roll, Reconnect for its
  // time. There is one phase at a time, so a new command replaces a waiting one. The state report
  // sends the phase as a number, so a change of order here changes what its readers see.
  enum class Phase { Idle, Card, Roll, WaitHighlight, Reconnect };

  // Returns false for "quit" alone. Anything it does not know goes on to SocialCommand, which
  // ignores a line that matches none of its commands.
  bool Command(const std::string& line) {
    auto* match = GameManager::instance;
    auto* socket = online::WebSocketHandler::instance;
    if (line.rfind("find ", 0) == 0) {
      NewMatch();
      match->gameType = options_.dice ? core::GameType::Dice : core::GameType::Cards;
      socket->SendFindMatch(line.substr(5));
    } else if (line == "move") {
      // Rooms and friendly battles pick the mode; the server's start names it.
      phase_ = match->gameType == core::GameType::Dice ? Phase::Roll : Phase::Card;
    } else if (line == "drop") {
      // This replaces a move that was still waiting. After the reconnect the phase is Idle, so the
      // driver has to send "move" again.
      socket->Disconnect();
      phase_ = Phase::Reconnect;
      reconnectAt_ = game_.scene().time().time + kReconnectPauseSeconds;
    } else if (line == "state") {
      Emit(State());
    } else if (line == "quit") {
      return false;
    } else {
      SocialCommand(line);
    }
    return true;
  }

  // Only these two counters are kept per match; dropped_ goes on counting over the whole run.
  void NewMatch() {
    completes_ = 0;
    restores_ = 0;
  }

  // The friends page, rooms and battles, driven as their buttons drive them.
  // Rows are the list's live rows, so a missing row is reported, not faked.
  void SocialCommand(const std::string& line) {
    auto* panel = online::FriendPanelHandler::instance;
    auto* rooms = online::PrivateRoomHandler::instance;
    auto* battles = online::FriendlyBattleScreenHandler::instance;
    // The word after the given space, counted from 0: in "battle u7 dice 500", arg(0) is "u7",
    // arg(1) "dice" and arg(2) "500". A word that is not there comes back empty.
    const auto arg = [&](std::size_t index) {
      std::size_t at = 0;
      for (std::size_t i = 0; i <= index; ++i) {
        at = line.find(' ', at);
        if (at == std::string::npos) return std::string();
        ++at;
      }
      return line.substr(at, line.find(' ', at) - at);
    };
    const auto missing = [](const std::string& what) { Emit({{"ev", "missing"}, {"what", what}}); };
    if (!panel || !rooms || !battles) return missing("friends page");
    if (line.rfind("coins ", 0) == 0) {
      core::PlayerDataManager::Instance->SetCoins(std::atoi(arg(0).c_str()));
    } else if (line.rfind("search ", 0) == 0) {
      panel->HeaderSearchFriendBtnClick();
      panel->searchFriendInput->text = arg(0);
      panel->SearchFriendClick();
    } else if (line.rfind("add ", 0) == 0) {
      // The row is looked up when the command runs, so "add" needs the results of an earlier
      // "search" to be on the list already.
      auto* row = RowOf<online::FindFriendCellView>(panel->findFriendScrollController.get(),
                                                    [&](const auto& r) { return r.data.id == arg(0); });
      if (!row) return missing("search row");
      row->OnClickAddFriend();
    } else if (line == "inbox") {
      panel->HeaderInboxBtnClick();
    } else if (line.rfind("accept ", 0) == 0) {
      auto* row = RowOf<online::InboxCellView>(panel->inboxController.get(),
                                               [&](const auto& r) { return r.data.userid == arg(0); });
      if (!row) return missing("request row");
      row->AcceptClick();
    } else if (line == "friends") {
      panel->HeaderFriendListBtnClick();
    } else if (line.rfind("room ", 0) == 0) {
      NewMatch();
      panel->FriendListCreateRoomClick();
      (arg(0) == "dice" ? rooms->toggleDice : rooms->toggleCard)->SetIsOn(true);
      rooms->CreateRoomButtonClick();
    } else if (line.rfind("join ", 0) == 0) {
      NewMatch();
      panel->FriendListJoinRoomClick();
      rooms->joinRoomInput->text = arg(0);
      rooms->JoinRoomButtonClick();
    } else if (line.rfind("battle ", 0) == 0) {
      NewMatch();
      auto* row = RowOf<online::FriendListCellView>(panel->friendScrollController.get(),
                                                    [&](const auto& r) { return r.data.friendId == arg(0); });
      if (!row) return missing("friend row");
      row->OnClickInfo();
      panel->FriendInfoFriendlyBattleClick();
      battles->SelectMode(arg(1) == "dice" ? "dice" : online::kCardModeText);
      battles->FriendlyBattleTableClick(std::atoi(arg(2).c_str()));
    } else if (line == "answer") {
      NewMatch();
      battles->FriendlyBattleAcceptClick();
    } else if (line == "social") {
      Emit(Social());
    }
  }

  // Null when there is no list, no scroller, or no row of this type that matches. The row still
  // belongs to the scroller, so callers use it at once and do not keep it.
  template <typename Row, typename Source, typename Match>
  static Row* RowOf(Source* source, const Match& wanted) {
    if (!source || !source->scroller) return nullptr;
    for (const auto& view : source->scroller->ActiveCellViews()) {
      auto* row = dynamic_cast<Row*>(view.get());
      if (row && wanted(*row)) return row;
    }
    return nullptr;
  }

  // Relies on SocialCommand having found the three handlers. The lists come from the controllers'
  // data, while the commands look for row views, so the two are separate sources.
  json Social() const {
    const auto* panel = online::FriendPanelHandler::instance;
    const auto* rooms = online::PrivateRoomHandler::instance;
    const auto* battles = online::FriendlyBattleScreenHandler::instance;
    json found = json::array(), requests = json::array(), friends = json::array();
    for (const auto& f : panel->findFriendScrollController->_data)
      found.push_back({{"id", f.id}, {"sent", f.friendRequestSent}, {"friends", f.alreadyFriends}});
    for (const auto& r : panel->inboxController->_data) requests.push_back(r.userid);
    for (const auto& f : panel->friendScrollController->_data)
      friends.push_back({{"id", f.friendId}, {"status", f.status}, {"coins", f.coins}});
    const auto* toasts = core::NotificationHandler::Instance;
    return {{"ev", "social"},
            {"found", found},
            {"requests", requests},
            {"friends", friends},
            {"room", rooms->currentRoomCode},
            {"invite", battles->incomingGameId},
            {"invited", battles->receiveScreen && battles->receiveScreen->activeSelf()},
            {"withFriend", GameManager::instance->isPlayingWithFriend},
            {"toast", toasts && toasts->text ? toasts->text->text : std::string()}};
  }

  // Events are recognised by the wording of the log lines. If one of these phrases changes in the
  // game, its counter stays at zero without any error.
  void OnLog(util::LogLevel level, const std::string& line) {
    if (line.find("the server ended the match") != std::string::npos) ++completes_;
    if (line.find("resumed after a reconnect") != std::string::npos) {
      ++restores_;
      Emit({{"ev", "restored"}});
    }
    if (level != util::LogLevel::Info && line.find("dropped") != std::string::npos) ++dropped_;
    // Log text goes to standard error, which leaves standard output to the JSON lines. The start
    // of the user id tells apart clients that share one terminal.
    if (level == util::LogLevel::Error || options_.verbose) std::cerr << options_.userId.substr(0, 6) << ": " << line << '\n';
  }

  void AfterFrame() {
    auto* match = GameManager::instance;
    // The turn came to us: the opponent's move is applied.
    if (match->isMyTurn && !wasMyTurn_ && match->currentOpponentType == core::OpponentType::vsPlayer)
      Emit({{"ev", "turn"}, {"at", Now()}});
    // Updated before the phase runs, so a turn that the client gives up below is noticed on the
    // next frame, and the next "turn" event needs a fresh change from false to true.
    wasMyTurn_ = match->isMyTurn;
    switch (phase_) {
      case Phase::Card:
        PlayCard();
        break;
      case Phase::Roll:
      case Phase::WaitHighlight:
        PlayDice();
        break;
      case Phase::Reconnect:
        if (game_.scene().time().time >= reconnectAt_) {
          // Connects once and goes idle; the "restored" event comes later, from the log.
          online::WebSocketHandler::instance->Connect();
          phase_ = Phase::Idle;
        }
        break;
      case Phase::Idle:
        break;
    }
  }

  // The turn can still be ours after a chip is placed, so isWePlacedCard is what prevents a second
  // card in the same turn.
  bool Playing(const GameManager& match) const {
    return match.Status == GameStatus::PLAYING && match.isMyTurn && !match.isWePlacedCard;
  }

  // Ends a "move" command. The time is added only when this client placed or removed a chip; a
  // passed turn is reported without "at".
  void Moved(bool timed) {
    phase_ = Phase::Idle;
    rolled_ = false;
    json line = {{"ev", "moved"}};
    if (timed) line["at"] = Now();
    Emit(line);
  }

  // A card with a cell to take, the best cell for it; or a dead card to
  // exchange when no card can be played.
  void PlayCard() {
    auto* match = GameManager::instance;
    auto* cards = cardmode::CardGameManager::instance;
    if (!Playing(*match)) return;
    const int own = core::LocalOwnerCode(*match), other = own == 1 ? 2 : 1;
    cardmode::UiCardProperty* bestView = nullptr;
    BordCard* bestCell = nullptr;
    int bestScore = -1;
    cardmode::UiCardProperty* dead = nullptr;
    for (const auto& ref : cards->playerHandCards) {
      cardmode::UiCardProperty* view = ref.get();
      if (!view || view->gameObject()->IsDestroyed()) continue;
      if (view->isMarkedDead) return;  // its exchange is under way
      const int face = view->CardIndex;
      const bool twoEyed = std::count(cards->doubleEyeCardIndex.begin(), cards->doubleEyeCardIndex.end(), face) > 0;
      const bool oneEyed = std::count(cards->singleEyeCardIndexes.begin(), cards->singleEyeCardIndexes.end(), face) > 0;
      bool any = false;
      for (const auto& cellRef : cards->board->allCards) {
        BordCard* cell = cellRef.get();
        if (!cell) continue;
        // A two-eyed jack takes a free cell except those with index 0, a one-eyed jack removes an
        // opposing chip outside a finished sequence, and any other card fits the two cells that
        // carry its face, the second one kFaceCount higher.
        bool legal;
        if (twoEyed)
          legal = !cell->isUsed && cell->CardIndex != 0 && !cell->isUsedInSequance;
        else if (oneEyed)
          legal = cell->isUsed && cell->usedByMain == other && !cell->isUsedInSequance;
        else
          legal = !cell->isUsed && (cell->CardIndex == face || cell->CardIndex == face + core::kFaceCount);
        if (!legal) continue;
        any = true;
        // Jacks wait for a cell worth them; a removal cuts the opponent's longest run.
        int score = oneEyed ? RunThrough(*cards->board, cell, other) : RunThrough(*cards->board, cell, own);
        if (twoEyed || oneEyed) score -= 2;
        // The random part stays below 100, so it settles ties but never outweighs a run longer by
        // one. A normal card with a run of 3 gets 300 to 399, a jack with a run of 4 gets 200 to
        // 299 and loses to it. A jack with a run of 0 or 1 ends at -1 or less, does not beat the
        // starting bestScore and is held back.
        score = score * 100 + choices_.Range(0, 100);
        if (score > bestScore) {
          bestScore = score;
          bestView = view;
          bestCell = cell;
        }
      }
      if (!any) dead = view;
    }
    if (bestView) {
      // The card has to be selected before the cell is tapped. If no chip was placed, the phase
      // stays Card and the next frame tries again.
      bestView->OnCardClick();
      core::TapCell(*bestCell);
      if (match->isWePlacedCard) Moved(true);
    } else if (dead) {
      // An exchange is not the move, so no event is sent. The phase stays Card, and later frames
      // play from the new hand once the marked card is gone.
      dead->OnCardClick();
    }
  }

  // Spread over several frames: press the roll button, wait for the highlights, tap a cell, and
  // start over when the game grants another roll. rolled_ tells a turn that passed after our roll
  // from one that has not come yet.
  void PlayDice() {
    auto* match = GameManager::instance;
    auto* dice = dicemode::DiceGameManager::instance;
    // A roll with no cell to take passes the turn by itself, and its echo
    // may be back before we look again.
    if (rolled_ && (!match->isMyTurn || match->Status != GameStatus::PLAYING)) {
      rolled_ = false;
      Moved(false);
      return;
    }
    if (match->Status != GameStatus::PLAYING || !match->isMyTurn) return;
    const double now = game_.scene().time().time;
    if (phase_ == Phase::Roll) {
      if (!dice->rollButton || !dice->rollButton->activeSelf()) return;
      dice->RollDice();
      rolled_ = true;
      rolledAt_ = now;
      phase_ = Phase::WaitHighlight;
      return;
    }
    // Scene time again: after a roll at 10.0 the highlights come at 11.8 and the cells are read
    // from 12.0 on. Read earlier, the board would look as if no cell were allowed.
    if (now < rolledAt_ + kHighlightWaitSeconds) return;
    const int own = core::LocalOwnerCode(*match), other = own == 1 ? 2 : 1;
    // This roll takes a chip away, so cells are rated by the opponent's run that the removal would
    // cut.
    const bool removal = dice->currentDiceType == dicemode::DiceType::Dice10;
    BordCard* best = nullptr;
    int bestScore = -1;
    for (const auto& ref : dice->diceBoard->allCards) {
      BordCard* cell = ref.get();
      // Here the game's own highlight decides which cells are allowed, unlike PlayCard, which
      // works them out from the board.
      if (!cell || !cell->isColorBlue) continue;
      const int score = RunThrough(*dice->diceBoard, cell, removal ? other : own) * 100 + choices_.Range(0, 100);
      if (score > bestScore) {
        bestScore = score;
        best = cell;
      }
    }
    if (!best) {
      // No cell for this roll: the game passed the turn by itself.
      Moved(false);
      return;
    }
    core::TapCell(*best);
    // rolled_ stays true for the extra roll, and "moved" is sent only after the last one, so a
    // single "move" covers the whole turn.
    if (dice->rollButton && dice->rollButton->activeSelf() && match->Status == GameStatus::PLAYING) {
      phase_ = Phase::Roll;  // a 2 or 12: roll again
    } else {
      Moved(true);
    }
  }

  // A snapshot taken between frames. Memory, object and tween counts are included so that the
  // driver can compare them from match to match and notice growth.
  json State() {
    const auto* match = GameManager::instance;
    json s = {{"ev", "state"},
              {"myTurn", match->isMyTurn},
              {"placed", match->isWePlacedCard},
              {"status", static_cast<int>(match->Status)},
              {"opponentType", static_cast<int>(match->currentOpponentType)},
              {"gameType", static_cast<int>(match->gameType)},
              {"isThisPlayer", match->isThisPlayer},
              {"mine", match->mySequences.size()},
              {"theirs", match->opponentSequences.size()},
              {"dummy", match->dummyTime},
              {"buffer", match->bufferTime},
              {"completes", completes_},
              {"restores", restores_},
              {"dropped", dropped_},
              {"connected", online::WebSocketHandler::instance->isSocketConnected},
              {"phase", static_cast<int>(phase_)},
              {"rss", ResidentKb()},
              {"heap", HeapInUseKb()},
              {"objects", CountObjects(game_.scene().Root())},
              {"tweens", game_.scene().tweens().Count()}};
    const core::GameBoard* board = nullptr;
    if (match->gameType == core::GameType::Dice) {
      const auto* dice = dicemode::DiceGameManager::instance;
      board = dice->diceBoard.get();
      s["roll"] = dice->rollButton && dice->rollButton->activeSelf();
    } else {
      const auto* cards = cardmode::CardGameManager::instance;
      board = cards->board.get();
      std::vector<int> hand, opponent;
      for (const auto& view : cards->playerHandCards)
        if (view && !view->gameObject()->IsDestroyed()) hand.push_back(view->CardIndex);
      // Both hands are reported as sorted faces, so they can be compared whatever order the cards
      // are held in.
      for (const int n : cards->opponentHandCards) opponent.push_back(core::FaceOfCard(n));
      std::sort(hand.begin(), hand.end());
      std::sort(opponent.begin(), opponent.end());
      s["pile"] = cards->deskCards;
      s["hand"] = hand;
      s["opponentHand"] = opponent;
    }
    std::vector<int> owners;
    // Missing cells are written as -1 and not skipped, so a position in the list means the same
    // cell in each report.
    for (const auto& cell : board->allCards) owners.push_back(cell ? cell->usedByMain : -1);
    s["board"] = owners;
    return s;
  }

  ClientOptions options_;
  // Breaks ties between equally good cells; it is seeded from the options, like the game itself.
  util::Random choices_;
  wiring::GameRuntime game_;
  Phase phase_ = Phase::Idle;
  // Both are moments in scene time, not on the clock that Now() reads.
  double rolledAt_ = 0, reconnectAt_ = 0;
  // Whose turn it was at the end of the previous frame's check.
  bool wasMyTurn_ = false;
  bool rolled_ = false;  // this turn's dice are thrown
  int completes_ = 0, restores_ = 0, dropped_ = 0;
};

}  // namespace

// Blocks until the client is told to quit or its input ends; the result is meant as the exit code.
int RunClient(const ClientOptions& options) {
  Client client(options);
  return client.Run();
}

}  // namespace duel
