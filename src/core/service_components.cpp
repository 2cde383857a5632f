/*
 * Enters the player data, sound, haptics, notification, popup and fade components in the engine's
 * global registry. Register takes the class itself, so a further service needs its header included
 * and a line here.
 */
#include "core/game_components.h"

#include "core/feedback/commen_popup.h"
#include "core/feedback/fade_screen_script.h"
#include "core/feedback/haptics_manager.h"
#include "core/feedback/notification_handler.h"
#include "core/feedback/sound_manager.h"
#include "core/player_data/player_data_manager.h"
#include "platform/engine/scene.h"

namespace core {

void RegisterServiceComponents() {
  auto& r = engine::ComponentRegistry::Global();
  r.Register<PlayerDataManager>();
  r.Register<SoundManager>();
  r.Register<HapticsManager>();
  r.Register<NotificationHandler>();
  r.Register<CommenPopup>();
  r.Register<FadeScreenScript>();
}

}  // namespace core
