#pragma once
#include <string>

#include "platform/engine/game_object.h"

namespace lobby {

// The front through which the game uses advertising.
// Operations other subsystems call are virtual so tests can observe them.
class MainAdManager : public engine::Component {
 public:
  static MainAdManager* instance;
  const char* TypeName() const override { return "MainAdManager"; }
  void Awake() override;
  void OnDestroy() override;

  // Gets the advertisements of a match ready; called at every match start.
  virtual void PrepareAdsForMatch();
  virtual void ShowBanner();
  virtual void HideBanner();
  // Fetches the remote advertising configuration; advertising starts with it.
  virtual void FetchAdConfig();
  virtual void ShowInterstitial();
  virtual bool IsRewardedVideoReady() const;
  // A rewarded video; its placement tells which reward it pays.
  virtual void ShowRewardedVideo(const std::string& placement);
  // Forgets the player's advertising consent, so it is asked again.
  virtual void ResetConsent();

  // A full-screen show or a provider's sign-in dialog is taking the app
  // away; its return shows no app-open advertisement.
  bool isShowingAd = false;
};

}  // namespace lobby
