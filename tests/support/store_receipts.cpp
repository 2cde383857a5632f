/*
 * Reads the receipt key out of the scene asset once and signs test receipts with it, so that they
 * match the key the scene itself holds.
 */
#include "support/store_receipts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/services/store.h"

namespace testsupport {

const std::vector<unsigned char>& ShippedStoreKey() {
  static const std::vector<unsigned char> key = [] {
    std::ifstream in(std::string(CHIPROW_ASSET_DIR) + "/scene/79_store.json");
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, a missing or malformed file parses to a discarded value, which is not
    // an object and so ends in the failure below.
    const auto scene = nlohmann::json::parse(text.str(), nullptr, false);
    if (scene.is_object()) {
      for (const auto& component : scene.at("objects").at(0).at("components")) {
        if (component.value("type", "") != "StoreSheet") continue;
        if (auto found = services::StoreKeyFromHex(component.value("receiptKey", ""))) return *found;
      }
    }
    ADD_FAILURE() << "the shipped store scene has no store key";
    return std::vector<unsigned char>{};
  }();
  return key;
}

std::string StoreReceipt(const std::string& productId, const std::vector<unsigned char>& key, std::string orderId) {
  static int orders = 0;
  // The process id keeps ids apart between test processes, the counter between calls in one.
  if (orderId.empty()) orderId = "order-test-" + std::to_string(getpid()) + "-" + std::to_string(++orders);
  return services::SignReceipt(key, {orderId, productId, 1767000000});
}

}  // namespace testsupport
