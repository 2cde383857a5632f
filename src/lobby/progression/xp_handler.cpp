#include "lobby/progression/xp_handler.h"

namespace lobby {

XPHandler* XPHandler::instance = nullptr;

void XPHandler::Awake() { instance = this; }

void XPHandler::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void XPHandler::InitXp(int, float) {}
void XPHandler::AddXp(int) {}
int XPHandler::GetLevel() const { return 0; }

}  // namespace lobby
