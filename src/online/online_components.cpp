/*
 * Puts the component classes of the REST client, the socket, matchmaking, social play, sign-in and
 * start-up into the global component registry. The one function names each class as a template
 * argument, so the includes have to declare them all; a new component class needs both its include
 * and its line here.
 */
#include "online/online_components.h"

#include "online/matchmaking/matching_screen_manager.h"
#include "online/rest/api_endpoints.h"
#include "online/rest/api_manager.h"
#include "online/rest/statistic_match_reports.h"
#include "online/signin/apple_login_handler.h"
#include "online/signin/email_confirmation_screen.h"
#include "online/signin/facebook_login_handler.h"
#include "online/signin/google_login_handler.h"
#include "online/signin/otp_send_limiter.h"
#include "online/social/friend_panel_handler.h"
#include "online/social/friendly_battle_screen_handler.h"
#include "online/social/inbox_reward_manager.h"
#include "online/social/opponent_info_report_script.h"
#include "online/social/private_room_handler.h"
#include "online/socket/web_socket_handler.h"
#include "online/startup/blocking_screens.h"
#include "online/startup/connection_tester.h"
#include "online/startup/splash_manager.h"
#include "platform/engine/scene.h"

namespace online {

// Only types are named here. The objects come later: ApiManager and ApiEndpoints, for example, set
// their static instance pointer in Awake, so registering them does not yet give callers an
// instance to use.
void RegisterOnlineComponents() {
  auto& r = engine::ComponentRegistry::Global();
  r.Register<ApiManager>();
  r.Register<StatisticMatchReports>();
  r.Register<ApiEndpoints>();
  r.Register<WebSocketHandler>();
  r.Register<MatchingScreenManager>();
  r.Register<PrivateRoomHandler>();
  r.Register<FriendPanelHandler>();
  r.Register<FriendlyBattleScreenHandler>();
  r.Register<FriendScrollController>();
  r.Register<InboxScrollController>();
  r.Register<FindFriendScrollController>();
  r.Register<FriendListCellView>();
  r.Register<InboxCellView>();
  r.Register<FindFriendCellView>();
  r.Register<InboxRewardManager>();
  r.Register<InboxRewardItem>();
  r.Register<OpponentInfoReportScript>();
  r.Register<FacebookLoginHandler>();
  r.Register<GoogleLoginHandler>();
  r.Register<AppleLoginHandler>();
  r.Register<EmailConfirmationScreen>();
  r.Register<OtpSendLimiter>();
  r.Register<SplashManager>();
  r.Register<ConnectionTesterHost>();
  r.Register<ConnectionTester>();
  r.Register<ForceUpdateScript>();
  r.Register<MaintenanceScript>();
  r.Register<AppRemovedPopUp>();
}

}  // namespace online
