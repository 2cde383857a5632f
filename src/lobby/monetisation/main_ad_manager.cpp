#include "lobby/monetisation/main_ad_manager.h"

namespace lobby {

MainAdManager* MainAdManager::instance = nullptr;

void MainAdManager::Awake() { instance = this; }

void MainAdManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void MainAdManager::PrepareAdsForMatch() {}
void MainAdManager::ShowBanner() {}
void MainAdManager::HideBanner() {}
void MainAdManager::FetchAdConfig() {}
void MainAdManager::ShowInterstitial() {}
bool MainAdManager::IsRewardedVideoReady() const { return false; }
void MainAdManager::ShowRewardedVideo(const std::string&) {}
void MainAdManager::ResetConsent() {}

}  // namespace lobby
