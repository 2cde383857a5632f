/*
 * Starts push notifications once, from the instance that Awake kept. Start reads the API level,
 * requests the notification permission if it is needed and not yet granted, and then initialises
 * the push service with the configured app id.
 */
#include "lobby/notify/push_notification_manager.h"

#include "platform/engine/scene.h"
#include "platform/services/push.h"
#include "platform/util/log.h"

namespace lobby {

PushNotificationManager* PushNotificationManager::Instance = nullptr;

void PushNotificationManager::Awake() {
  if (Instance && Instance != this) {
    scene().Destroy(gameObject());
    return;
  }
  Instance = this;
  scene().DontDestroyOnLoad(gameObject());
}

void PushNotificationManager::Start() {
  if (Instance != this) return;
  // With the limit at 32, level 33 asks a player who has not yet granted the permission, while
  // level 32 skips the request.
  const int level = GetAndroidApiLevel();
  const std::string permission(services::kPostNotificationsPermission);
  // The start-up goes on without waiting for the player's answer.
  if (level > kLastApiLevelWithoutNotificationPermission && !services::Permission::HasUserAuthorizedPermission(permission))
    services::Permission::RequestUserPermission(permission);
  services::PushService::Initialize(OneSignalAppId);
}

void PushNotificationManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

int PushNotificationManager::GetAndroidApiLevel() const {
  const int level = services::PlatformClass::GetStaticInt(services::kVersionClass, services::kVersionSdkField);
  util::LogInfo("PushNotificationManager: API level ", level);
  return level;
}

}  // namespace lobby
