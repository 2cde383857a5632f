#pragma once
// The match-event hub: what happened in the running match, told synchronously
// to the subsystems that report on it (statistics, challenges, the computer's
// emotes, ads, the mode's end check) without the rules knowing them. The hub
// is owned by GameManager; listeners subscribe in Awake and unsubscribe in
// OnDestroy. Each event lists the listeners it is told to, in the order they
// run: that order is the game's, not the order in which the scene loaded them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "core/match/game_enums.h"
#include "platform/engine/game_object.h"

namespace core {

// Everyone who listens to the hub. A listener subscribes under its own name;
// an event that does not list that name refuses the subscription.
enum class MatchListener : int {
  Statistics,      // the server's statistics counters
  Challenges,      // daily challenge progress
  ComputerEmotes,  // the computer opponent's emote reactions
  CardEndCheck,    // the card controller's end of match at two sequences
  DiceEndCheck,    // the dice controller's end of match at the first sequence
  DiceRollOff,     // the dice controller's first-turn roll-off
  Ads,             // the banner shown while a match is on
  Analytics,       // the analytics sender's match-start event
  // Hooks that coming work fills; nothing listens to them yet.
  Experience,
  Results,
  Emotes,
};

// An online match (or the computer seated as an online player) was made.
struct MatchMadeEvent {
  static constexpr std::array kOrder{MatchListener::Ads, MatchListener::Analytics};
  OpponentType opponent = OpponentType::None;
};

// A match with a friend starts, before its mode's StartGame.
struct FriendMatchStartedEvent {
  static constexpr std::array kOrder{MatchListener::Challenges, MatchListener::Analytics};
  GameType gameType = GameType::None;
};

// A mode's StartGame has set up the match and started its opening.
struct MatchStartedEvent {
  static constexpr std::array kOrder{MatchListener::Analytics, MatchListener::Ads, MatchListener::Emotes,
                                     MatchListener::Results};
  GameType gameType = GameType::None;
  OpponentType opponent = OpponentType::None;
};

// A chip went onto a cell (a replaced chip of the other side went first).
struct ChipPlacedEvent {
  static constexpr std::array kOrder{MatchListener::Challenges, MatchListener::Statistics,
                                     MatchListener::Experience, MatchListener::Analytics};
  GameType gameType = GameType::None;
  OpponentType opponent = OpponentType::None;
  int cell = -1;  // the cell's number on its board
  // The local player's own move in a match whose progress counts.
  bool countsForProgress = false;
  JokerState joker = JokerState::None;  // the jack the chip was placed with
  bool blocksFour = false;              // set only when countsForProgress
};

// A chip was taken off a cell.
struct ChipRemovedEvent {
  static constexpr std::array kOrder{MatchListener::Challenges, MatchListener::Analytics};
  GameType gameType = GameType::None;
  OpponentType opponent = OpponentType::None;
  int cell = -1;
  bool countsForProgress = false;
  JokerState joker = JokerState::None;  // the jack that took it
};

// The local player played a jack by a tap, after its chip move.
struct JackPlayedEvent {
  static constexpr std::array kOrder{MatchListener::ComputerEmotes, MatchListener::Statistics};
  OpponentType opponent = OpponentType::None;
  JokerState joker = JokerState::None;
};

// A sequence was recorded for one side. The mode's end check runs from here,
// once per sequence, so a move that makes two runs it twice.
struct SequenceRecordedEvent {
  static constexpr std::array kOrder{MatchListener::Statistics, MatchListener::Challenges,
                                     MatchListener::ComputerEmotes, MatchListener::CardEndCheck,
                                     MatchListener::DiceEndCheck};
  GameType gameType = GameType::None;
  OpponentType opponent = OpponentType::None;
  bool own = false;         // the local player's sequence
  int jokerCells = 0;       // cells of the run whose chip a two-eyed jack placed
  int matchMoveCount = 0;   // the local player's board taps this match
};

// A scan of the board after a move is done.
struct BoardScannedEvent {
  static constexpr std::array kOrder{MatchListener::Challenges};
  GameType gameType = GameType::None;
  OpponentType opponent = OpponentType::None;
  std::size_t ownSequencesMade = 0;  // by this scan
};

// Offline, the turn went to the other side.
struct TurnPassedEvent {
  static constexpr std::array kOrder{MatchListener::Emotes, MatchListener::Analytics};
  GameType gameType = GameType::None;
  bool localTurn = false;  // whose turn it is now
};

// The local player sent an emote while the match's emote challenge was not
// yet counted.
struct EmoteSentEvent {
  static constexpr std::array kOrder{MatchListener::Challenges};
  OpponentType opponent = OpponentType::None;
};

// The match was decided (GameManager::EndMatch's first true).
struct MatchEndedEvent {
  static constexpr std::array kOrder{MatchListener::Experience, MatchListener::Analytics, MatchListener::Results};
  GameType gameType = GameType::None;
  OpponentType opponent = OpponentType::None;
  GameStatus result = GameStatus::START;
};

// The tutorial's tip over the dice roll-off was closed; the roll-off goes on.
struct RollOffTipClosedEvent {
  static constexpr std::array kOrder{MatchListener::DiceRollOff};
};

class MatchEventHub {
 public:
  using Token = std::uint64_t;  // 0 is no subscription

  // Adds a listener of Event under `who`, in who's place of Event::kOrder
  // (after any earlier listener of the same name). 0 when Event does not
  // list who.
  template <typename Event>
  Token Subscribe(MatchListener who, std::function<void(const Event&)> fn) {
    const int rank = RankOf(Event::kOrder, who);
    if (rank < 0 || !fn) return Refused(static_cast<int>(who));
    return Add(typeid(Event), rank, [fn = std::move(fn)](const void* e) { fn(*static_cast<const Event*>(e)); });
  }
  // Removing twice, or a token of 0, is harmless.
  void Unsubscribe(Token token);

  // Tells every listener of Event, in order. A listener removed meanwhile
  // (by an earlier one) is not told; one added meanwhile waits for the next.
  template <typename Event>
  void Emit(const Event& event) {
    Dispatch(typeid(Event), &event);
  }

  std::size_t ListenerCount() const;

 private:
  struct Entry {
    Token token;
    int rank;
    std::function<void(const void*)> fn;
    bool live = true;
  };
  template <std::size_t N>
  static int RankOf(const std::array<MatchListener, N>& order, MatchListener who) {
    for (std::size_t i = 0; i < N; ++i)
      if (order[i] == who) return static_cast<int>(i);
    return -1;
  }
  static Token Refused(int who);
  Token Add(std::type_index kind, int rank, std::function<void(const void*)> fn);
  void Dispatch(std::type_index kind, const void* event);

  std::map<std::type_index, std::vector<std::shared_ptr<Entry>>> listeners_;
  Token next_ = 1;
};

// A component's subscriptions, dropped together. It holds the match state
// weakly: a hub destroyed first (its match object went before the listener's)
// is not touched again.
class MatchSubscriptions {
 public:
  // The hub of GameManager::instance; false without a match state.
  template <typename Event>
  bool Add(MatchListener who, std::function<void(const Event&)> fn) {
    MatchEventHub* hub = Hub();
    if (!hub) return false;
    const MatchEventHub::Token token = hub->Subscribe<Event>(who, std::move(fn));
    if (token != 0) tokens_.push_back(token);
    return token != 0;
  }
  void Clear();
  ~MatchSubscriptions() { Clear(); }

 private:
  MatchEventHub* Hub();
  engine::Ref<engine::Component> match_;  // the GameManager subscribed to
  std::vector<MatchEventHub::Token> tokens_;
};

}  // namespace core
