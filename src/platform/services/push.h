#pragma once
// Desktop stand-ins for the push start-up's platform calls: the bridge that
// reads a static field of a platform class, the runtime permission with the
// system's prompt, and the push-notification service. A granted permission
// is kept in the data directory, as the system would keep it for the app.
#include <functional>
#include <string>
#include <string_view>

namespace services {

inline constexpr std::string_view kVersionClass = "android.os.Build$VERSION";
inline constexpr std::string_view kVersionSdkField = "SDK_INT";
inline constexpr std::string_view kPostNotificationsPermission = "android.permission.POST_NOTIFICATIONS";

// The bridge's one known field is the version's level (the desktop setting);
// any other class or field reads as 0, as an absent one would fail.
class PlatformClass {
 public:
  static int GetStaticInt(std::string_view className, std::string_view field);
};

class Permission {
 public:
  static bool HasUserAuthorizedPermission(std::string_view permission);
  // Shows the system's prompt in the window and does not wait for it. An
  // allow is kept; a refusal is not, so a later start asks again. Without
  // a window's system layer the request is refused at once. done may be null.
  static void RequestUserPermission(std::string_view permission, std::function<void(bool granted)> done = {});
  // How many requests reached the system since the last Reset.
  static int RequestsMade();
  // Forgets the grants held in memory and the count (the file stays).
  static void Reset();
};

class PushService {
 public:
  // Starts the service for the app; an empty id is refused (and logged).
  static void Initialize(const std::string& appId);
  static bool IsInitialized();
  static const std::string& AppId();
  static void Reset();
};

}  // namespace services
