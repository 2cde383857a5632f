#include "lobby/progression/statistic_screen_script.h"

namespace lobby {

StatisticScreenScript* StatisticScreenScript::instance = nullptr;

void StatisticScreenScript::Awake() { instance = this; }

void StatisticScreenScript::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void StatisticScreenScript::LoadStatistics() {}

}  // namespace lobby
