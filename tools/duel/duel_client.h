#pragma once
// Two headless game processes playing online matches against each other
// through the local test server, move by move. The client is one game on
// the shipped scene, signed in as a guest, told what to do on its standard
// input and answering with one JSON line per event on its standard output;
// the driver starts the server and two clients and keeps them in step.
#include <string>

namespace duel {

struct ClientOptions {
  std::string serverUrl;
  std::string userId;
  std::string token;
  bool dice = false;
  unsigned long long seed = 1;
  bool verbose = false;
};

// Commands, one a line: "find TABLE", "move" (play the whole turn when it
// is ours), "drop" (cut the connection and reconnect a moment later),
// "state", "quit". Events: ready, moved (with the wall-clock time of the
// turn's last send), turn (the opponent's move reached us), restored, state.
// The friends page's buttons: "coins N", "search NAME", "add ID", "inbox",
// "accept ID", "friends", "room cards|dice", "join CODE",
// "battle ID cards|dice TABLE", "answer" (accept the shown invite), and
// "social", answered by a social event; "missing" when a row is not shown.
int RunClient(const ClientOptions& options);

struct DriverOptions {
  bool dice = false;
  // Befriend, meet in a private room (in the mode) and play it, then a
  // friendly battle in the other mode, in place of matchmade matches.
  bool social = false;
  int matches = 1;
  int dropEvery = 0;  // cut one client's connection once in every N matches; 0 never
  unsigned long long seed = 1;
  bool verbose = false;
};

// Plays the matches and prints a JSON summary; 0 when every board agreed
// after every move and every match ended once on both devices.
int RunDriver(const DriverOptions& options, const std::string& selfPath);

}  // namespace duel
