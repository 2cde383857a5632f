#include "platform/services/push.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/services/device.h"
#include "platform/services/system_ui.h"
#include "platform/util/log.h"

namespace services {

namespace {

constexpr const char* kPermissionFile = "permissions.json";

struct PermissionState {
  bool loaded = false;
  std::string loadedFrom;  // the data directory the grants were read from
  std::set<std::string, std::less<>> granted;
  int requests = 0;
};

PermissionState& Permissions() {
  static PermissionState state;
  return state;
}

std::filesystem::path PermissionFile() { return std::filesystem::path(DataDirectory()) / kPermissionFile; }

// Reads the grants again whenever the data directory changed.
PermissionState& Loaded() {
  PermissionState& state = Permissions();
  if (state.loaded && state.loadedFrom == DataDirectory()) return state;
  state.loaded = true;
  state.loadedFrom = DataDirectory();
  state.granted.clear();
  if (DataDirectory().empty()) return state;
  std::ifstream in(PermissionFile());
  if (!in) return state;
  std::stringstream text;
  text << in.rdbuf();
  const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (!doc.is_object() || !doc.contains("granted") || !doc["granted"].is_array()) {
    util::LogWarning("permissions: ", PermissionFile().string(), " is not readable; no permission is granted");
    return state;
  }
  for (const auto& p : doc["granted"])
    if (p.is_string()) state.granted.insert(p.get<std::string>());
  return state;
}

void StoreGrants(const PermissionState& state) {
  if (DataDirectory().empty()) return;
  nlohmann::json doc = {{"granted", nlohmann::json::array()}};
  for (const auto& p : state.granted) doc["granted"].push_back(p);
  std::error_code ec;
  std::filesystem::create_directories(DataDirectory(), ec);
  std::ofstream out(PermissionFile(), std::ios::trunc);
  out << doc.dump() << "\n";
  if (!out) util::LogError("permissions: cannot write ", PermissionFile().string());
}

std::string PromptTitle(std::string_view permission) {
  if (permission == kPostNotificationsPermission) return "Allow chiprow to send you notifications?";
  return "Allow chiprow to use " + std::string(permission) + "?";
}

struct PushState {
  bool initialized = false;
  std::string appId;
};

PushState& Push() {
  static PushState state;
  return state;
}

}  // namespace

int PlatformClass::GetStaticInt(std::string_view className, std::string_view field) {
  if (className == kVersionClass && field == kVersionSdkField) return PlatformApiLevel();
  util::LogWarning("platform bridge: no static field ", className, ".", field);
  return 0;
}

bool Permission::HasUserAuthorizedPermission(std::string_view permission) {
  const auto& granted = Loaded().granted;
  return granted.find(permission) != granted.end();
}

void Permission::RequestUserPermission(std::string_view permission, std::function<void(bool)> done) {
  ++Permissions().requests;
  util::LogInfo("permission requested: ", permission);
  SystemUi* ui = SystemUi::instance;
  if (!ui) {
    util::LogWarning("permission ", permission, " refused: no system prompt can show");
    if (done) done(false);
    return;
  }
  ui->ShowPrompt(PromptTitle(permission),
                 [name = std::string(permission), done = std::move(done)](bool allowed) {
                   util::LogInfo("permission ", name, allowed ? " granted" : " refused");
                   if (allowed) {
                     PermissionState& state = Loaded();
                     state.granted.insert(name);
                     StoreGrants(state);
                   }
                   if (done) done(allowed);
                 });
}

int Permission::RequestsMade() { return Permissions().requests; }

void Permission::Reset() { Permissions() = PermissionState{}; }

void PushService::Initialize(const std::string& appId) {
  if (appId.empty()) {
    util::LogError("push service: no app id; push notifications stay off");
    return;
  }
  Push() = PushState{true, appId};
  util::LogInfo("push service started for app ", appId);
}

bool PushService::IsInitialized() { return Push().initialized; }

const std::string& PushService::AppId() { return Push().appId; }

void PushService::Reset() { Push() = PushState{}; }

}  // namespace services
