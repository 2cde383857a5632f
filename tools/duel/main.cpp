// chiprow_duel: online matches between two headless games (see duel_client.h).
//   chiprow_duel --mode cards|dice [--matches N] [--drop-every K] [--seed S] [--social] [--verbose]
#include <cstdlib>
#include <iostream>
#include <string>

#include "duel_client.h"

// Parses one option set for both roles, filling the client's and the driver's options side by
// side, then runs the role that --client selects.
int main(int argc, char** argv) {
  duel::ClientOptions client;
  duel::DriverOptions driver;
  bool asClient = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument and moves i past it, so the loop does not read the value as an
    // option. Exits with 2 when there is none.
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << arg << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--client") {
      asClient = true;
    } else if (arg == "--server") {
      client.serverUrl = value();
    } else if (arg == "--user") {
      client.userId = value();
    } else if (arg == "--mode") {
      const std::string mode = value();
      if (mode != "cards" && mode != "dice") {
        std::cerr << "--mode is cards or dice\n";
        return 2;
      }
      client.dice = driver.dice = mode == "dice";
    } else if (arg == "--matches") {
      // atoi gives 0 for text that is not a number, which the check before RunDriver refuses.
      driver.matches = std::atoi(value().c_str());
    } else if (arg == "--drop-every") {
      // Zero or less means no connection is cut.
      driver.dropEvery = std::atoi(value().c_str());
    } else if (arg == "--seed") {
      client.seed = driver.seed = std::strtoull(value().c_str(), nullptr, 10);
    } else if (arg == "--social") {
      driver.social = true;
    } else if (arg == "--verbose") {
      client.verbose = driver.verbose = true;
    } else {
      std::cerr << "unknown option " << arg << '\n';
      return 2;
    }
  }
  if (asClient) {
    // The driver hands the access token over by the environment.
    if (const char* token = std::getenv("CHIPROW_DUEL_TOKEN")) client.token = token;
    return duel::RunClient(client);
  }
  if (driver.matches < 1) {
    std::cerr << "--matches must be 1 or more\n";
    return 2;
  }
  // The driver starts its clients by running this same program again with --client, so it needs
  // the program's path.
  return duel::RunDriver(driver, argv[0]);
}
