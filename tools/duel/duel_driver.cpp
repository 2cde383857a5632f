/*
 * Runs two clients as child processes and referees their matches by writing commands to their
 * standard input and reading events from their standard output. RunDriver sends a command through
 * a Child, then WaitFor polls until the answering event turns up in that Child's queue. Old state,
 * turn and restored events are dropped before the command that brings a new one, so a stale answer
 * is not taken for a fresh one. After a move, StateOf reads both sides and Disagreement compares
 * them. Problems are counted as they occur, and the counts decide the exit code after the JSON
 * summary is printed.
 */
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "duel_client.h"
#include "support/testserver_process.h"

namespace duel {

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Status numbers as the clients' state events carry them; Ended treats the first two as finished.
constexpr int kWin = 4, kOver = 5, kPlaying = 2;
constexpr int kVsPlayer = 2;
// More moves than any match takes: a match past it is stuck.
constexpr int kMoveLimit = 400;
// Limit for one wait, not for a whole match.
constexpr auto kStepTimeout = std::chrono::seconds(20);

// One client process with its pipes.
class Child {
 public:
  Child(const std::string& self, const std::vector<std::string>& args, const std::string& token) {
    // In each pair, index 0 is the read end and index 1 the write end.
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      dup2(toChild[0], STDIN_FILENO);
      dup2(fromChild[1], STDOUT_FILENO);
      close(toChild[1]);
      close(fromChild[0]);
      // The token goes by the environment, not the command line others can read.
      setenv("CHIPROW_DUEL_TOKEN", token.c_str(), 1);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(self.c_str()));
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      // execv finds the end of the argument list by this null pointer.
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
      // from the parent; the parent then sees the output end and marks the client as not alive.
      _exit(127);
    }
    close(toChild[0]);
    // While the parent held this write end open, read on the other end would never report that the
    // client had closed its output.
    close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
  }
  ~Child() {
    // Asks the client to leave, gives it about two seconds (200 waits of 10 ms), then kills it.
    // The final waitpid leaves no zombie behind.
    Send("quit");
    close(in_);
    int status = 0;
    for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i) usleep(10000);
    // Returns 0 only if the process is still running. If the loop above already reaped it, the
    // call gives -1 and nothing is killed.
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    close(out_);
  }

  void Send(const std::string& line) {
    const std::string text = line + "\n";
    if (write(in_, text.data(), text.size()) < 0) alive_ = false;
  }

  // Reads what the client wrote, keeping whole lines.
  void Pump() {
    pollfd p{out_, POLLIN, 0};
    // A zero timeout makes this a check, not a wait: it drains what is there and returns, so
    // callers can poll two clients in turn.
    while (poll(&p, 1, 0) > 0) {
      char buffer[65536];
      const ssize_t n = read(out_, buffer, sizeof buffer);
      // End of output or a read error. Events queued earlier can still be taken.
      if (n <= 0) {
        alive_ = false;
        return;
      }
      partial_.append(buffer, static_cast<std::size_t>(n));
      // One read may hold several lines or end inside one; the unfinished tail stays in partial_
      // until its newline arrives.
      for (auto nl = partial_.find('\n'); nl != std::string::npos; nl = partial_.find('\n')) {
        const std::string line = partial_.substr(0, nl);
        partial_.erase(0, nl + 1);
        // With exceptions off, a line that is not JSON gives a discarded value, which is_object
        // rejects, so stray output is ignored.
        json event = json::parse(line, nullptr, false);
        if (event.is_object()) events_.push_back(std::move(event));
      }
    }
  }

  // The oldest unread event of this kind, removed from the queue.
  std::optional<json> Take(const std::string& kind) {
    Pump();
    // Events of other kinds stay queued in their order, so waiting for one kind loses none of the
    // others.
    const auto it = std::find_if(events_.begin(), events_.end(), [&](const json& e) { return e.value("ev", "") == kind; });
    if (it == events_.end()) return std::nullopt;
    json e = *it;
    events_.erase(it);
    return e;
  }
  void Forget(const std::string& kind) {
    Pump();
    std::erase_if(events_, [&](const json& e) { return e.value("ev", "") == kind; });
  }

  bool alive() const { return alive_; }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  bool alive_ = true;
  std::string partial_;
  std::deque<json> events_;
};

// Tests the condition before the clock, so one that already holds succeeds at once. A condition
// that calls StateOf can overrun the deadline by that call's own wait.
bool WaitFor(const std::function<bool()>& done) {
  const auto deadline = Clock::now() + kStepTimeout;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    usleep(200);
  }
  return true;
}

// Asks for a fresh state and waits for it; empty when the client has died or does not answer in
// time.
std::optional<json> StateOf(Child& c) {
  c.Forget("state");
  c.Send("state");
  std::optional<json> s;
  WaitFor([&] { return (s = c.Take("state")).has_value() || !c.alive(); });
  return s;
}

bool Ended(const json& s) { return s.at("status") == kWin || s.at("status") == kOver; }

// What both devices must agree on after a move: the board, and in card
// matches the pile and each side's hand as the other knows it.
std::string Disagreement(const json& a, const json& b, bool dice) {
  if (a.at("board") != b.at("board")) return "boards differ";
  // Each device counts from its own side, so the fields are compared crosswise: mine 1, theirs 0
  // on one must be mine 0, theirs 1 on the other.
  if (a.at("mine") != b.at("theirs") || a.at("theirs") != b.at("mine")) return "sequence counts differ";
  if (a.at("isThisPlayer") == b.at("isThisPlayer")) return "both devices claim the same side";
  if (!dice) {
    if (a.at("pile") != b.at("pile")) return "piles differ";
    if (a.at("hand") != b.at("opponentHand") || b.at("hand") != a.at("opponentHand")) return "hands differ";
  }
  return {};
}

// Nearest-rank percentile on a sorted copy; 0 for no samples. With 10 values, p 0.5 gives 0.5 * 9
// + 0.5 = 5, the sixth smallest, and p 0.99 gives 9.41, cut to 9, the largest.
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

}  // namespace

int RunDriver(const DriverOptions& options, const std::string& selfPath) {
  // Pings come often: the clients' scene time, which their ping watchdog counts, runs ahead.
  testsupport::TestServerProcess server({"--ping-interval-ms", "50"});
  const testsupport::Guest guests[2] = {server.CreateGuest(), server.CreateGuest()};
  // Declared after the server, so on every return the clients are stopped before the server object
  // is destroyed.
  std::unique_ptr<Child> clients[2];
  for (int i = 0; i < 2; ++i) {
    std::vector<std::string> args = {"--client", "--server", server.BaseUrl(), "--user", guests[i].userId,
                                     "--mode", options.dice ? "dice" : "cards", "--seed",
                                     std::to_string(options.seed * 2 + static_cast<unsigned>(i))};
    if (options.verbose) args.push_back("--verbose");
    clients[i] = std::make_unique<Child>(selfPath, args, guests[i].token);
  }
  std::mt19937 random(static_cast<unsigned>(options.seed));

  int moves = 0, desyncs = 0, failures = 0, reconnects = 0, badReconnects = 0, doubleCompletes = 0;
  std::vector<double> latencies;
  long rssEarly[2] = {0, 0}, rssLast[2] = {0, 0}, heapEarly[2] = {0, 0}, heapLast[2] = {0, 0};
  std::vector<std::string> problems;
  const auto fail = [&](int match, const std::string& why) {
    ++failures;
    // All failures are counted, but only the first 20 are described.
    if (problems.size() < 20) problems.push_back("match " + std::to_string(match) + ": " + why);
  };
  for (auto& c : clients) {
    if (!WaitFor([&] { return c->Take("ready").has_value() || !c->alive(); }) || !c->alive()) {
      std::cerr << "a client did not start\n";
      return 2;
    }
  }

  for (int m = 0; m < options.matches; ++m) {
    for (auto& c : clients) c->Send("find Duel");
    std::optional<json> s[2];
    const bool started = WaitFor([&] {
      for (int i = 0; i < 2; ++i) s[i] = StateOf(*clients[i]);
      return s[0] && s[1] && s[0]->at("opponentType") == kVsPlayer && s[1]->at("opponentType") == kVsPlayer &&
             s[0]->at("status") == kPlaying && s[1]->at("status") == kPlaying;
    });
    if (!started) {
      fail(m, "the match did not start on both devices");
      // Ends the whole run, not just this match; the summary is still printed.
      break;
    }
    // With dropEvery 3, matches 0, 3 and 6 get a cut, after the move with index 2 to 6. The -1
    // never equals a move index, and a match that ends sooner gets no cut.
    const int dropAt = options.dropEvery > 0 && m % options.dropEvery == 0
                           ? std::uniform_int_distribution<int>(2, 6)(random)
                           : -1;
    bool stuck = false;
    for (int move = 0; move < kMoveLimit; ++move) {
      if (Ended(*s[0]) || Ended(*s[1])) break;
      const int mover = s[0]->at("myTurn") ? 0 : 1;
      const int other = 1 - mover;
      // Equal flags mean both or neither claim the turn, so nobody could be told to move.
      if (s[mover]->at("myTurn") == s[other]->at("myTurn")) {
        fail(m, "both devices think the turn is " + std::string(s[mover]->at("myTurn") ? "theirs" : "the other's"));
        stuck = true;
        break;
      }
      clients[other]->Forget("turn");
      clients[mover]->Send("move");
      std::optional<json> moved, turned;
      const bool done = WaitFor([&] {
        // The two events come through separate pipes in either order, so each is kept once taken
        // while the other is awaited.
        if (!moved) moved = clients[mover]->Take("moved");
        if (!turned) turned = clients[other]->Take("turn");
        return (moved && turned) || !clients[mover]->alive() || !clients[other]->alive();
      });
      // The wait also succeeds when a client dies, so both events are checked again.
      if (!done || !moved || !turned) {
        const auto brief = [](const std::optional<json>& st) {
          return st ? "turn " + st->at("myTurn").dump() + " status " + st->at("status").dump() + " placed " +
                          st->at("placed").dump() + " phase " + st->at("phase").dump() +
                          (st->contains("roll") ? " roll " + st->at("roll").dump() : std::string())
                    : std::string("no answer");
        };
        fail(m, "move " + std::to_string(move) + (moved ? " was made but" : " was not made and") +
                    " did not reach the other device (mover: " + brief(StateOf(*clients[mover])) +
                    "; other: " + brief(StateOf(*clients[other])) + ")");
        stuck = true;
        break;
      }
      if (moved->contains("at")) latencies.push_back(turned->at("at").get<double>() - moved->at("at").get<double>());
      ++moves;
      // The mover's own turn ends when its echo comes back.
      WaitFor([&] {
        s[mover] = StateOf(*clients[mover]);
        return s[mover] && (!s[mover]->at("myTurn") || Ended(*s[mover]));
      });
      s[other] = StateOf(*clients[other]);
      if (!s[mover] || !s[other]) {
        fail(m, "a client stopped answering");
        stuck = true;
        break;
      }
      if (const std::string why = Disagreement(*s[0], *s[1], options.dice); !why.empty()) {
        // A desync also counts as a failure, but the match plays on.
        ++desyncs;
        fail(m, "after move " + std::to_string(move) + ": " + why);
      }

      if (move == dropAt && !Ended(*s[0]) && !Ended(*s[1])) {
        const int cut = std::uniform_int_distribution<int>(0, 1)(random);
        // A copy, because s[cut] is overwritten after the reconnect.
        const json before = *s[cut];
        clients[cut]->Forget("restored");
        clients[cut]->Send("drop");
        ++reconnects;
        if (!WaitFor([&] { return clients[cut]->Take("restored").has_value(); })) {
          ++badReconnects;
          fail(m, "the cut client was not restored");
          stuck = true;
          break;
        }
        s[cut] = StateOf(*clients[cut]);
        // The next round picks the mover from s, so both states are refreshed.
        s[1 - cut] = StateOf(*clients[1 - cut]);
        const json& after = *s[cut];
        std::string why;
        for (const char* key : {"board", "myTurn", "status", "mine", "theirs", "pile", "hand", "opponentHand"})
          if (before.contains(key) && before.at(key) != after.at(key)) why += std::string(" ") + key;
        if (!why.empty()) {
          ++badReconnects;
          fail(m, "the reconnect changed" + why);
        }
      }
    }
    if (stuck) continue;
    // The server's game-complete reaches both devices, once.
    const bool completed = WaitFor([&] {
      for (int i = 0; i < 2; ++i) s[i] = StateOf(*clients[i]);
      return s[0] && s[1] && s[0]->at("completes") >= 1 && s[1]->at("completes") >= 1;
    });
    // Leaves a moment for a second game-complete to arrive before the counts are read again.
    usleep(2000);
    for (int i = 0; i < 2; ++i) s[i] = StateOf(*clients[i]);
    if (!completed || !s[0] || !s[1]) {
      fail(m, "the game-complete did not reach both devices");
      continue;
    }
    if (s[0]->at("completes") != 1 || s[1]->at("completes") != 1) ++doubleCompletes;
    const std::set<int> results = {s[0]->at("status").get<int>(), s[1]->at("status").get<int>()};
    // Two wins or two losses collapse to a set of one value and fail here too.
    if (results != std::set<int>{kWin, kOver}) fail(m, "the devices do not agree on who won");
    for (int i = 0; i < 2; ++i) {
      const long rss = s[i]->at("rss").get<long>(), heap = s[i]->at("heap").get<long>();
      // Early sample: the tenth match, or the last one in a shorter run. With 4 matches that is
      // index 3, so early and end figures are the same.
      if (m == std::min(9, options.matches - 1)) {
        rssEarly[i] = rss;
        heapEarly[i] = heap;
      }
      rssLast[i] = rss;
      heapLast[i] = heap;
    }
    if (options.verbose)
      std::cerr << "match " << m << " done after " << moves << " moves in all; objects " << s[0]->at("objects")
                << ", tweens " << s[0]->at("tweens") << ", rss " << s[0]->at("rss") << " kB, heap " << s[0]->at("heap") << " kB\n";
  }

  const json summary = {
      {"mode", options.dice ? "dice" : "cards"},
      {"matches", options.matches},
      {"moves", moves},
      {"desyncs", desyncs},
      {"failures", failures},
      {"reconnects", reconnects},
      {"badReconnects", badReconnects},
      {"doubleCompletes", doubleCompletes},
      {"clientsAlive", clients[0]->alive() && clients[1]->alive()},
      {"rssKbAfterMatch10", {rssEarly[0], rssEarly[1]}},
      {"rssKbAtEnd", {rssLast[0], rssLast[1]}},
      {"heapKbAfterMatch10", {heapEarly[0], heapEarly[1]}},
      {"heapKbAtEnd", {heapLast[0], heapLast[1]}},
      {"relayMsMedian", Percentile(latencies, 0.5)},
      {"relayMsP99", Percentile(latencies, 0.99)},
      {"relaySamples", latencies.size()},
      {"problems", problems},
  };
  std::cout << summary.dump() << std::endl;
  // Desyncs and bad reconnects are already in failures; double completes are not, so they are
  // tested separately.
  return failures == 0 && doubleCompletes == 0 && clients[0]->alive() && clients[1]->alive() ? 0 : 1;
}

}  // namespace duel
