#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/game_object.h"

namespace online {

// What SendJson's callback receives in place of a reply when the request got
// no answer (including its own time-out) and when the server answered 408.
// The server answers JSON, so no reply of it equals either text.
inline constexpr std::string_view kConnectionErrorMarker = "#connection-error#";
inline constexpr std::string_view kTimeoutMarker = "#timed-out#";
// The toasts every caller shows for the two markers.
inline constexpr std::string_view kConnectionErrorToast = "No connection. Check your internet and try again.";
inline constexpr std::string_view kTimeoutToast = "The server took too long to answer. Try again.";

// The REST client: addresses, paths and SendJson.
// Operations other subsystems call are virtual so tests can observe them.
class ApiEndpoints : public engine::Component {
 public:
  static ApiEndpoints* instance;
  const char* TypeName() const override { return "ApiEndpoints"; }
  void Awake() override;
  void OnDestroy() override;

  void Reflect(engine::Reflector& r) override {
    r.Field("baseUrl", baseUrl);
    r.Field("friendStatusUrl", friendStatusUrl);
  }

  // Posts a JSON body to url and reports once, later, on the main thread:
  // (true, reply) on success, else (false, kConnectionErrorMarker),
  // (false, kTimeoutMarker) or (false, reply). The callback may be empty.
  virtual void SendJson(const std::string& url, const std::string& body, bool withToken, bool showLoader,
                        std::function<void(bool success, const std::string& reply)> callback);

  std::string baseUrl;
  std::string friendStatusUrl;  // friendship status of the current opponent
};

}  // namespace online
