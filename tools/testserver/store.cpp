#include "store.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "identity_token.h"

namespace testserver {

using nlohmann::json;

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> KeyBytes(std::string_view hex) {
  while (!hex.empty() && std::isspace(static_cast<unsigned char>(hex.front()))) hex.remove_prefix(1);
  while (!hex.empty() && std::isspace(static_cast<unsigned char>(hex.back()))) hex.remove_suffix(1);
  if (hex.size() != 64) return std::nullopt;
  std::string key;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexValue(hex[i]), lo = HexValue(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    key += static_cast<char>(hi * 16 + lo);
  }
  return key;
}

// The first StoreSheet component in an object tree of a scene file.
const json* FindStoreSheet(const json& objects) {
  if (!objects.is_array()) return nullptr;
  for (const json& object : objects) {
    if (!object.is_object()) continue;
    if (const auto components = object.find("components"); components != object.end() && components->is_array()) {
      for (const json& component : *components) {
        if (component.is_object() && component.value("type", "") == "StoreSheet") return &component;
      }
    }
    if (const auto children = object.find("children"); children != object.end()) {
      if (const json* found = FindStoreSheet(*children)) return found;
    }
  }
  return nullptr;
}

std::string Mac(std::string_view key, std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
            data.size(), digest, &length)) {
    throw std::runtime_error("HMAC-SHA256 failed");
  }
  return std::string(reinterpret_cast<const char*>(digest), length);
}

}  // namespace

const StoreProduct* FindStoreProduct(std::string_view id) {
  for (const StoreProduct& product : kStoreProducts)
    if (product.id == id) return &product;
  return nullptr;
}

std::string StoreKeyFromScene(const std::string& sceneFile) {
  std::ifstream in(sceneFile);
  if (!in) throw std::runtime_error("cannot read the store scene " + sceneFile);
  std::stringstream text;
  text << in.rdbuf();
  const json scene = json::parse(text.str(), nullptr, false);
  const auto objects = scene.is_object() ? scene.find("objects") : scene.end();
  const json* sheet = objects != scene.end() ? FindStoreSheet(*objects) : nullptr;
  if (!sheet) throw std::runtime_error(sceneFile + " has no StoreSheet");
  const auto key = KeyBytes(sheet->value("receiptKey", ""));
  if (!key) throw std::runtime_error("the receiptKey in " + sceneFile + " must be 64 hex digits");
  return *key;
}

std::string StoreKeyFromFile(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read the store key file " + file);
  std::stringstream text;
  text << in.rdbuf();
  const auto key = KeyBytes(text.str());
  if (!key) throw std::runtime_error("the store key file " + file + " must hold 64 hex digits");
  return *key;
}

std::string ShippedStoreScene() {
#ifdef CHIPROW_ASSET_DIR
  return std::string(CHIPROW_ASSET_DIR) + "/scene/79_store.json";
#else
  return {};
#endif
}

std::optional<StoreReceipt> PurchaseLedger::Verify(std::string_view receipt) const {
  if (key_.empty()) return std::nullopt;
  const auto dot = receipt.find('.');
  if (dot == std::string_view::npos || receipt.find('.', dot + 1) != std::string_view::npos) return std::nullopt;
  const std::string_view body = receipt.substr(0, dot);
  const auto signature = Base64UrlDecode(receipt.substr(dot + 1));
  const std::string expected = Mac(key_, body);
  if (!signature || signature->size() != expected.size() ||
      CRYPTO_memcmp(signature->data(), expected.data(), expected.size()) != 0) {
    return std::nullopt;
  }
  const auto payloadText = Base64UrlDecode(body);
  if (!payloadText) return std::nullopt;
  const json payload = json::parse(*payloadText, nullptr, false);
  if (!payload.is_object()) return std::nullopt;
  const auto orderId = payload.find("orderId");
  const auto productId = payload.find("productId");
  const auto time = payload.find("purchaseTime");
  if (orderId == payload.end() || !orderId->is_string() || productId == payload.end() || !productId->is_string() ||
      time == payload.end() || !time->is_number_integer()) {
    return std::nullopt;
  }
  StoreReceipt verified{orderId->get<std::string>(), productId->get<std::string>(), time->get<long long>()};
  if (verified.orderId.empty() || verified.productId.empty()) return std::nullopt;
  return verified;
}

std::optional<std::string> PurchaseLedger::CreditedTo(const std::string& orderId) const {
  const auto it = credited_.find(orderId);
  if (it == credited_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> PurchaseLedger::CreditPack(const std::string& userId, long long coins,
                                                      std::string_view receipt, bool* already) {
  const auto verified = Verify(receipt);
  if (!verified) return "the receipt is not signed by the store";
  const StoreProduct* product = FindStoreProduct(verified->productId);
  if (!product || product->coins == 0) return "the receipt is not for a coin pack";
  if (product->coins != coins) return "the receipt's pack does not hold " + std::to_string(coins) + " coins";
  const auto owner = CreditedTo(verified->orderId);
  if (owner && *owner != userId) return "the order was already credited";
  if (already) *already = owner.has_value();
  credited_[verified->orderId] = userId;
  return std::nullopt;
}

std::optional<std::string> PurchaseLedger::CreditNoAds(const std::string& userId, std::string_view receipt,
                                                       std::string* orderId) {
  const auto verified = Verify(receipt);
  if (!verified) return "the receipt is not signed by the store";
  if (verified->productId != kNoAdsProductId) return "the receipt is not for the ad removal";
  const auto owner = CreditedTo(verified->orderId);
  if (owner && *owner != userId) return "the order was already credited";
  credited_[verified->orderId] = userId;
  if (orderId) *orderId = verified->orderId;
  return std::nullopt;
}

}  // namespace testserver
