#pragma once
// Store receipts as the game's store signs them, for tests that present
// purchases to the test server.
#include <string>
#include <vector>

namespace testsupport {

// The store key of the shipped scene, which the test server uses by default.
const std::vector<unsigned char>& ShippedStoreKey();

// A receipt of a fresh order (or of orderId) for productId.
std::string StoreReceipt(const std::string& productId, const std::vector<unsigned char>& key = ShippedStoreKey(),
                         std::string orderId = {});

}  // namespace testsupport
