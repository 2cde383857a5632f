#pragma once
// The remote advertising configuration the game fetches by GET after
// sign-in. Tests set its members (or a raw text, to serve a broken one)
// through /control/ad-config; a reset brings back the starting document.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace testserver {

inline constexpr std::string_view kAdConfigPath = "/ads/config";

class AdConfig {
 public:
  // With adsOn the starting document turns advertising on with the test
  // units; otherwise it selects no network, so games against this server
  // show no advertisement unless a test asks for one.
  explicit AdConfig(bool adsOn);

  // The text served at kAdConfigPath.
  std::string Text() const;
  // {"set": {member: value, ...}} merges members (a null is served as null),
  // {"raw": "text"} serves that text as it is, {"reset": true} starts over.
  nlohmann::json Control(const nlohmann::json& body);
  void Reset();

 private:
  bool adsOn_;
  nlohmann::json document_;
  std::optional<std::string> raw_;
};

}  // namespace testserver
