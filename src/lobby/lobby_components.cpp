/*
 * Puts the component types of the lobby into the engine's global registry, from screens and
 * progression to advertising and notifications. It holds no state of its own; each type is named
 * once in a single function, and its header has to be included above for the template call.
 */
#include "lobby/lobby_components.h"

#include "lobby/screens/animator_bool_toggle.h"
#include "lobby/screens/footer_navigation.h"
#include "lobby/screens/scale_to_fit.h"
#include "lobby/screens/support_screen_handler.h"
#include "lobby/screens/ui_manager.h"
#include "lobby/screens/update_lobby_script.h"
#include "lobby/monetisation/ad_match_reports.h"
#include "lobby/monetisation/iap_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "lobby/progression/challenge_match_reports.h"
#include "lobby/progression/daily_challange_manager.h"
#include "lobby/progression/daily_reward_manager.h"
#include "lobby/progression/spin_wheel_manager.h"
#include "lobby/progression/statistic_screen_script.h"
#include "lobby/progression/wheel_controller.h"
#include "lobby/progression/xp_handler.h"
#include "lobby/screens/coin_effects.h"
#include "lobby/notify/analytics_manager.h"
#include "lobby/notify/analytics_match_reports.h"
#include "lobby/notify/notification_console.h"
#include "lobby/notify/push_notification_manager.h"
#include "platform/engine/scene.h"

namespace lobby {

void RegisterLobbyComponents() {
  // Taken by reference, so that the types land in the shared registry and not in a local copy.
  auto& r = engine::ComponentRegistry::Global();
  r.Register<UiManager>();
  r.Register<FooterNavigation>();
  r.Register<UpdateLobbyScript>();
  r.Register<ScaleToFit>();
  r.Register<MainAdManager>();
  // A component of its own beside MainAdManager: its Awake subscribes to match events and its
  // handlers reach the manager through the static instance. Registering the manager alone would
  // not register these handlers.
  r.Register<AdMatchReports>();
  r.Register<DailyChallangeManager>();
  r.Register<ChallengeMatchReports>();
  r.Register<XPHandler>();
  r.Register<XpFlyIcon>();
  r.Register<VFX_Coins>();
  r.Register<WinVfxCoins>();
  r.Register<FlyingCoin>();
  r.Register<AnalyticsManager>();
  r.Register<AnalyticsMatchReports>();
  r.Register<NotificationConsole>();
  r.Register<PushNotificationManager>();
  r.Register<DailyRewardManager>();
  r.Register<SpinWheelManager>();
  r.Register<StatisticScreenScript>();
  r.Register<SupportScreenHandler>();
  r.Register<AnimatorBoolToggle>();
  r.Register<IAPManager>();
  r.Register<DailyChallengeItemView>();
  r.Register<WheelController>();
  r.Register<Sector>();
}

}  // namespace lobby
