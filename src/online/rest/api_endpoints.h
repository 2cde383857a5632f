#pragma once
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "core/match/match_surroundings.h"
#include "platform/engine/game_object.h"

namespace net {
class HttpClient;
}

namespace online {

// What SendJson's callback receives in place of a reply when the request got
// no answer (including its own time-out) and when the server answered 408.
// The server answers JSON, so no reply of it equals either text.
inline constexpr std::string_view kConnectionErrorMarker = "#connection-error#";
inline constexpr std::string_view kTimeoutMarker = "#timed-out#";
// The toasts every caller shows for the two markers.
inline constexpr std::string_view kConnectionErrorToast = "No connection. Check your internet and try again.";
inline constexpr std::string_view kTimeoutToast = "The server took too long to answer. Try again.";

// The two content headers of every request; both carry this one value.
inline constexpr std::string_view kContentTypeHeader = "Content-Type";
inline constexpr std::string_view kAcceptHeader = "Accept";
inline constexpr std::string_view kJsonContentType = "application/json";

// The member of the friend-status request that names the opponent.
inline constexpr std::string_view kFriendStatusOpponentMember = "opponentId";

// The REST client: addresses, paths and SendJson.
// Operations other subsystems call are virtual so tests can observe them.
class ApiEndpoints : public engine::Component, public core::MatchServer {
 public:
  static ApiEndpoints* instance;
  static constexpr double kRequestTimeoutSeconds = 100;

  const char* TypeName() const override { return "ApiEndpoints"; }
  // The first instance stays across reloads; a later one removes itself.
  void Awake() override;
  void OnDestroy() override;

  void Reflect(engine::Reflector& r) override {
    r.Field("baseUrl", baseUrl);
    r.Field("testUrl", testUrl);
    r.Field("isTestMode", isTestMode);
    r.Field("versionUrl", versionUrl);
    r.Field("getPlayerDataUrl", getPlayerDataUrl);
    r.Field("manageCoinUrl", manageCoinUrl);
    r.Field("changeProfileUrl", changeProfileUrl);
    r.Field("noAdsPurchaseUrl", noAdsPurchaseUrl);
    r.Field("deleteAccpintUrl", deleteAccpintUrl);
    r.Field("manageXpUrl", manageXpUrl);
    r.Field("getRewardInboxUrl", getRewardInboxUrl);
    r.Field("claimInboxRewardUrl", claimInboxRewardUrl);
    r.Field("reportUserUrl", reportUserUrl);
    r.Field("suggestionSubmitUrl", suggestionSubmitUrl);
    r.Field("syncUserStatisticsUrl", syncUserStatisticsUrl);
    r.Field("getPlayerStatisticsUrl", getPlayerStatisticsUrl);
    r.Field("emailVerifyOtpSendUrl", emailVerifyOtpSendUrl);
    r.Field("emailVerifyOtpVerifyUrl", emailVerifyOtpVerifyUrl);
    r.Field("inboxRequestUrl", inboxRequestUrl);
    r.Field("inboxResponseUrl", inboxResponseUrl);
    r.Field("removeFriendUrl", removeFriendUrl);
    r.Field("findUsernameUrl", findUsernameUrl);
    r.Field("foundUserSendFriendRequestUrl", foundUserSendFriendRequestUrl);
    r.Field("friendStatusUrl", friendStatusUrl);
    r.Field("generateGuest", generateGuest);
    r.Field("upgradeAuth", upgradeAuth);
    r.Field("freshAuth", freshAuth);
    r.Field("emailLoginOtpSendUrl", emailLoginOtpSendUrl);
    r.Field("emailLoginOtpVerifyUrl", emailLoginOtpVerifyUrl);
    r.Field("logOutUrl", logOutUrl);
    r.Field("logOutAllDeviceUrl", logOutAllDeviceUrl);
    r.Field("loaderObj", loaderObj);
    r.Field("caFile", caFile);
  }

  // Posts a JSON body to url and reports once, later, on the main thread:
  // (true, reply) on success, else (false, kConnectionErrorMarker),
  // (false, kTimeoutMarker) or (false, reply). The callback may be empty.
  // Nothing is retried; with withToken the authorisation header carries the
  // access token stored at this moment.
  virtual void SendJson(const std::string& url, const std::string& body, bool withToken, bool showLoader,
                        std::function<void(bool success, const std::string& reply)> callback);

  // Posts the opponent's id to friendStatusUrl, with the token and no loader.
  void RequestFriendStatus(const std::string& opponentId, std::function<void(bool show)> onChecked) override;

  // The transport; the app's runtime (or a test) sets it once it exists.
  void SetHttpClient(net::HttpClient* client) { http_ = client; }

  std::string baseUrl;  // the game server
  std::string testUrl;  // the test server, used instead when isTestMode is set at creation
  bool isTestMode = false;
  std::string versionUrl;
  std::string getPlayerDataUrl;
  std::string manageCoinUrl;
  std::string changeProfileUrl;
  std::string noAdsPurchaseUrl;
  std::string deleteAccpintUrl;
  std::string manageXpUrl;
  std::string getRewardInboxUrl;
  std::string claimInboxRewardUrl;
  std::string reportUserUrl;
  std::string suggestionSubmitUrl;
  std::string syncUserStatisticsUrl;
  std::string getPlayerStatisticsUrl;
  std::string emailVerifyOtpSendUrl;
  std::string emailVerifyOtpVerifyUrl;
  std::string inboxRequestUrl;
  std::string inboxResponseUrl;
  std::string removeFriendUrl;
  std::string findUsernameUrl;
  std::string foundUserSendFriendRequestUrl;
  std::string friendStatusUrl;  // friendship status of the current opponent
  std::string generateGuest;
  std::string upgradeAuth;
  std::string freshAuth;  // the provider's name is appended
  std::string emailLoginOtpSendUrl;
  std::string emailLoginOtpVerifyUrl;
  std::string logOutUrl;
  std::string logOutAllDeviceUrl;
  // Blocks the screen while a request with the loader runs. Not counted:
  // the first of two overlapping requests to finish hides it.
  engine::Ref<engine::GameObject> loaderObj;
  // The PEM certificates https and wss trust; empty: the system's store.
  std::string caFile;

  // The time-out of every request; only tests shorten it.
  double requestTimeoutSeconds = kRequestTimeoutSeconds;

 private:
  void SetLoader(bool on);

  net::HttpClient* http_ = nullptr;
  std::set<int> inFlight_;  // request ids, dropped with this object
};

// The reply rule of a failed request: the toast of a marker, else the
// error member of the reply's error record as a toast when it has one.
// True when a toast was shown.
bool ShowReplyFailure(const std::string& reply);
// Only the two marker toasts; true when the reply was one of the markers.
bool ShowMarkerToast(const std::string& reply);
// Shows a toast through the toast handler, when there is one.
void ShowToastText(std::string_view text);

}  // namespace online
