/*
 * Sends the game's REST requests and sorts their outcomes into success, a marker text or the
 * server's own failure body. SendJson builds the request, hands it to the HTTP client and
 * remembers its id until the reply arrives; OnDestroy cancels the ids that are left. The free
 * functions at the end turn a failed reply into a toast, and callers pass them the text their
 * callback received.
 */
#include "online/rest/api_endpoints.h"

#include <utility>

#include "core/feedback/notification_handler.h"
#include "core/player_data/player_data_manager.h"
#include "online/messages/read_record.h"
#include "online/messages/rest_records.h"
#include "online/messages/wire_texts.h"
#include "platform/engine/scene.h"
#include "platform/net/http_client.h"
#include "platform/util/json_util.h"
#include "platform/util/log.h"

namespace online {

ApiEndpoints* ApiEndpoints::instance = nullptr;

// A duplicate returns before it touches the shared pointers or the address, and the checks in
// OnDestroy keep its removal from clearing those of the first instance.
void ApiEndpoints::Awake() {
  if (instance && instance != this) {
    scene().Destroy(gameObject());
    return;
  }
  instance = this;
  core::MatchServer::instance = this;
  scene().DontDestroyOnLoad(gameObject());
  if (isTestMode) baseUrl = testUrl;
}

void ApiEndpoints::OnDestroy() {
  // A reply must not reach callers after the client that sent it is gone.
  if (http_) {
    for (int id : inFlight_) http_->Cancel(id);
  }
  inFlight_.clear();
  if (instance == this) instance = nullptr;
  if (core::MatchServer::instance == this) core::MatchServer::instance = nullptr;
}

void ApiEndpoints::SetLoader(bool on) {
  if (auto* loader = loaderObj.get()) loader->SetActive(on);
}

void ApiEndpoints::SendJson(const std::string& url, const std::string& body, bool withToken, bool showLoader,
                            std::function<void(bool, const std::string&)> callback) {
  if (!http_) {
    util::LogError("REST: no HTTP client; ", url, " reports a connection error");
    // Even without a client the callback runs later and not inside SendJson, so callers see one
    // order of events. The loader has not been switched on yet at this point.
    Invoke("NoHttpClient", 0, [callback = std::move(callback)] {
      if (callback) callback(false, std::string(kConnectionErrorMarker));
    });
    return;
  }
  if (showLoader) SetLoader(true);

  net::HttpRequest request;
  request.method = std::string(kRestMethod);
  request.url = url;
  request.body = body;
  request.headers.push_back({std::string(kContentTypeHeader), std::string(kJsonContentType)});
  request.headers.push_back({std::string(kAcceptHeader), std::string(kJsonContentType)});
  if (withToken) {
    // Without player data the header still goes out, with an empty token after the prefix.
    const auto* data = core::PlayerDataManager::Instance;
    const std::string token = data ? data->GetAccessToken() : std::string();
    request.headers.push_back({std::string(kAuthHeader), std::string(kAuthPrefix) + token});
  }
  request.timeoutSeconds = requestTimeoutSeconds;

  // The id is known only once Send returns, after the callback has been built, so both share it
  // through this pointer. This relies on the callback running after Send has returned.
  auto id = std::make_shared<int>(0);
  request.callback = [this, id, url, showLoader, callback = std::move(callback)](const net::HttpResult& result) {
    inFlight_.erase(*id);
    // Hidden before the callback runs: a callback may start another request with the loader, as a
    // sign-in does with the account fetch, and hiding it afterwards would uncover the screen
    // during that request.
    if (showLoader) SetLoader(false);
    bool ok = false;
    std::string text;
    switch (result.kind) {
      case net::HttpResultKind::Success:
        ok = true;
        text = result.body;
        break;
      case net::HttpResultKind::ConnectionError:
        util::LogError("REST: ", url, " got no answer: ", result.error);
        text = std::string(kConnectionErrorMarker);
        break;
      case net::HttpResultKind::HttpError:
        // Status 408 becomes the time-out marker; another error status, such as 500, passes the
        // server's body on.
        text = result.status == 408 ? std::string(kTimeoutMarker) : result.body;
        break;
    }
    if (callback) callback(ok, text);
  };
  *id = http_->Send(std::move(request));
  inFlight_.insert(*id);
}

void ApiEndpoints::RequestFriendStatus(const std::string& opponentId, std::function<void(bool show)> onChecked) {
  util::Json body = util::Json::object();
  // data() serves as a C string here because the constant views a whole literal, which ends in a
  // null character.
  util::Write(body, kFriendStatusOpponentMember.data(), opponentId);
  SendJson(baseUrl + friendStatusUrl, body.dump(), true, false,
           [onChecked = std::move(onChecked)](bool success, const std::string& reply) {
             if (!success) {
               // Other failures leave both add-friend buttons hidden, silently.
               ShowMarkerToast(reply);
               return;
             }
             util::Json j;
             if (!util::ParseJson(reply, j) || !j.is_object()) {
               util::LogWarning("dropped a friend-status reply that is not a JSON object");
               return;
             }
             bool ok = false, alreadyFriends = false, friendRequestSent = false;
             util::Read(j, "success", ok);
             util::Read(j, "alreadyFriends", alreadyFriends);
             util::Read(j, "friendRequestSent", friendRequestSent);
             // With alreadyFriends false and friendRequestSent true this reports false. A reply
             // without success reports nothing at all.
             if (ok && onChecked) onChecked(!alreadyFriends && !friendRequestSent);
           });
}

void ShowToastText(std::string_view text) {
  if (auto* toast = core::NotificationHandler::Instance) toast->ShowToast(std::string(text));
}

bool ShowMarkerToast(const std::string& reply) {
  if (reply == kConnectionErrorMarker) {
    ShowToastText(kConnectionErrorToast);
    return true;
  }
  if (reply == kTimeoutMarker) {
    ShowToastText(kTimeoutToast);
    return true;
  }
  return false;
}

bool ShowReplyFailure(const std::string& reply) {
  // Markers go first, since they are not JSON and would otherwise be logged and dropped as
  // unreadable replies.
  if (ShowMarkerToast(reply)) return true;
  ApiErrorReceiveDataData record;
  if (!ReadRecord(reply, record)) {
    util::LogWarning("REST: a failure reply that is not a JSON object was dropped");
    return false;
  }
  if (record.error.empty()) return false;
  ShowToastText(record.error);
  return true;
}

}  // namespace online
