/*
 * Defines the static accessors of the five match interfaces, each null until an implementing
 * component sets it.
 */
#include "core/match/match_surroundings.h"

namespace core {

MatchScreens* MatchScreens::instance = nullptr;
MatchLink* MatchLink::instance = nullptr;
MatchmakingScreen* MatchmakingScreen::instance = nullptr;
RoomScreens* RoomScreens::instance = nullptr;
MatchServer* MatchServer::instance = nullptr;

}  // namespace core
