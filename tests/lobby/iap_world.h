#pragma once
// The shop on the shipped scene with its store sheet: taps on the shop page
// and on the sheet's answers, and a look at what the store confirmed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wiring/game_runtime.h"
#include "core/player_data/player_data_manager.h"
#include "lobby/monetisation/iap_manager.h"
#include "lobby/screens/coin_effects.h"
#include "lobby/screens/ui_manager.h"
#include "platform/engine/scene.h"
#include "platform/services/store.h"

namespace iaptest {

inline constexpr const char* kShopList = "/LobbyCanvas/Home/Pages/Content/0/Stack/List";
inline constexpr const char* kAnswers = "/Store/Sheet/Panel/Answers/";

inline std::string PackButton(int index) { return std::string(kShopList) + "/Packs/Pack" + std::to_string(index) + "/Buy"; }
inline std::string NoAdsButton() { return std::string(kShopList) + "/NoAds/Buy"; }

// Every order the store reported as confirmed, in order, before the game heard of it.
struct ConfirmWatch {
  void Attach(services::StoreController& store) {
    auto forward = store.OnPurchaseConfirmed;
    store.OnPurchaseConfirmed = [this, forward](const services::Order& order) {
      orders.push_back(order);
      if (forward) forward(order);
    };
  }
  std::vector<services::Order> orders;
};

inline std::vector<unsigned char> StoreKey() {
  auto* sheet = services::StoreSheet::instance;
  auto key = sheet ? services::StoreKeyFromHex(sheet->receiptKey) : std::nullopt;
  return key ? *key : std::vector<unsigned char>{};
}

// The shop page shown, ready for taps.
inline void OpenShop(wiring::GameRuntime& game) {
  auto* ui = lobby::UiManager::instance;
  ASSERT_TRUE(ui && ui->footerScript);
  ui->footerScript->GoToPanel(0);
  game.Advance(0.5f);
}

// A tap on the sheet's answer (Pay, Decline, Disconnect, Cancel).
inline void Answer(wiring::GameRuntime& game, const std::string& button) {
  ASSERT_TRUE(services::StoreSheet::instance && services::StoreSheet::instance->IsOpen()) << "no sheet for " << button;
  game.Advance(0.05f);  // laid out, as the player sees it
  ASSERT_TRUE(game.TapPath(kAnswers + button)) << button;
}

}  // namespace iaptest
