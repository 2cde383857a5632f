#include "lobby/progression/xp_handler.h"

namespace lobby {

XPHandler* XPHandler::instance = nullptr;

void XPHandler::Awake() { instance = this; }

void XPHandler::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void XPHandler::InitXp(int level, float xp) {
  data.currentLevel = level;
  data.currentXp = xp;
}

}  // namespace lobby
