#pragma once
// The screens that block the app: the forced update, the maintenance notice
// and the app-removed popup. None of them can be closed.
#include <string>

#include "platform/engine/game_object.h"
#include "platform/ui/graphics.h"

namespace online {

class ForceUpdateScript : public engine::Component {
 public:
  const char* TypeName() const override { return "ForceUpdateScript"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("androidTextObj", androidTextObj);
    r.Field("iosTextObj", iosTextObj);
  }
  void OnEnable() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;
  void DownloadNowButtonClick();

  engine::Ref<engine::GameObject> androidTextObj;
  engine::Ref<engine::GameObject> iosTextObj;
  // The store address the splash hands over when it creates the screen.
  std::string storeUrl;
};

class MaintenanceScript : public engine::Component {
 public:
  const char* TypeName() const override { return "MaintenanceScript"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("titleText", titleText);
    r.Field("descriptionText", descriptionText);
  }
  void SetTexts(const std::string& title, const std::string& text);

  engine::Ref<ui::Text> titleText;
  engine::Ref<ui::Text> descriptionText;
};

// Created by the advertising front when its remote configuration says the
// app was removed from the store, with the new store address.
class AppRemovedPopUp : public engine::Component {
 public:
  const char* TypeName() const override { return "AppRemovedPopUp"; }
  void Reflect(engine::Reflector& r) override { r.Field("appUrl", appUrl); }
  bool CallMethod(std::string_view name, bool dryRun = false) override;
  void SetAppUrl(const std::string& text) { appUrl = text; }
  // Opens appUrl, only when it is https: it comes from a remote
  // configuration, not from the app.
  void DownloadNowClick();

  std::string appUrl;
};

}  // namespace online
