/*
 * Builds the advertising document and lets tests change it: Text serves the raw text while one is
 * set and the JSON document otherwise.
 */
#include "ad_config.h"

namespace testserver {

AdConfig::AdConfig(bool adsOn) : adsOn_(adsOn) { Reset(); }

void AdConfig::Reset() {
  raw_.reset();
  document_ = {{"banner_Admob", "chiprow/banner"},
               {"interstitial_Admob", "chiprow/interstitial"},
               {"rewardedVideo_Admob", "chiprow/rewarded"},
               {"appOpen_Admob", "chiprow/app-open"},
               {"adPriority", adsOn_ ? 1 : 2},
               {"isAppOpenEnable", adsOn_},
               {"app_remove", false},
               {"isTestMode", true},
               {"isAppRemoved", false},
               {"newStoreUrl", ""}};
}

std::string AdConfig::Text() const { return raw_ ? *raw_ : document_.dump(); }

nlohmann::json AdConfig::Control(const nlohmann::json& body) {
  // Runs first, so raw or set in the same request applies to the starting document. The member's
  // presence counts, not its value.
  if (body.contains("reset")) Reset();
  const auto raw = body.find("raw");
  if (raw != body.end()) {
    if (!raw->is_string()) return {{"success", false}, {"error", "raw must be a text"}};
    raw_ = raw->get<std::string>();
  }
  const auto set = body.find("set");
  if (set != body.end()) {
    if (!set->is_object()) return {{"success", false}, {"error", "set must be an object"}};
    // Drops any raw text, which would otherwise hide the merged members; with both in one request,
    // set wins.
    raw_.reset();
    for (const auto& [name, value] : set->items()) document_[name] = value;
  }
  return {{"success", true}, {"document", Text()}};
}

}  // namespace testserver
