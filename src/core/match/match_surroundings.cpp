#include "core/match/match_surroundings.h"

namespace core {

MatchScreens* MatchScreens::instance = nullptr;
MatchLink* MatchLink::instance = nullptr;

}  // namespace core
