#pragma once
#include <string>

#include "platform/engine/reflect.h"

namespace core {

// One stake table; a table button's index is its index in the configured list.
struct LobbyClass {
  int lobbyAmount = 0;  // entry fee in coins
  std::string lobbyName;  // compared ignoring letter case
  int winAmount = 0;      // the prize
  std::string lobbyCityIcon;  // sprite name

  void Reflect(engine::Reflector& r) {
    r.Field("lobbyAmount", lobbyAmount);
    r.Field("lobbyName", lobbyName);
    r.Field("winAmount", winAmount);
    r.Field("lobbyCityIcon", lobbyCityIcon);
  }
};

}  // namespace core
