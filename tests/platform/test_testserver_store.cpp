// The test server's side of store purchases: a coin pack's change and the
// ad-removal report are credited only for a receipt signed with the store
// key, for the product it names, once per order, and only to the signed-in
// player presenting it first (who may present it again: nothing is added).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/store_receipts.h"
#include "testserver_fixture.h"

namespace {

using testserver_test::DefaultPath;
using testserver_test::json;
using testserver_test::TestServerRest;
namespace m = testserver::protocol::member;

using testsupport::StoreReceipt;

// Posts coin-pack and ad-removal purchases to the test server over REST and compares the account
// before and after. Receipts come from StoreReceipt, which takes raw key bytes when a test wants a
// signature other than the default one. Status tells the outcomes apart: 200 for an accepted
// receipt, even one that adds nothing, 409 for a refused one and 401 without a signed-in player.
// The last test starts its own server processes, because it needs a different key and a restart
// over the same data directory.
std::vector<unsigned char> Bytes(const std::string& raw) { return {raw.begin(), raw.end()}; }

// The same payload with another product, under the first receipt's signature.
std::string SwapProduct(const std::string& receipt, const std::string& productId) {
  // A receipt is a payload and a signature joined by a dot. The part before the dot comes from the
  // new receipt and the rest from the old one, so both halves are well formed but do not belong
  // together.
  const std::string other = StoreReceipt(productId, testsupport::ShippedStoreKey(), "order-swapped");
  return other.substr(0, other.find('.')) + receipt.substr(receipt.find('.'));
}

class StorePurchases : public TestServerRest {
 protected:
  // The claimed coins and the receipt are separate arguments so that a test can make them
  // disagree.
  static testsupport::PlainReply Pack(long long coins, const std::string& receipt, const std::string& token) {
    return Call("manageCoinUrl", {{std::string(m::kCoinChange), coins}, {std::string(m::kReceipt), receipt}}, token);
  }
  // The receipt travels in the transaction id member here, not in the receipt member that a coin
  // pack uses.
  static testsupport::PlainReply NoAds(const std::string& receipt, const std::string& token) {
    return Call("noAdsPurchaseUrl",
                {{std::string(m::kNoAdsPurchased), true}, {std::string(m::kTransactionId), receipt}}, token);
  }
  // Reads the balance with a request of its own, so a check does not rest on what the purchase
  // reply says.
  static long long Coins(const std::string& token) { return Account(token).at("coins").get<long long>(); }
};

TEST_F(StorePurchases, APackIsCreditedOnlyForASoundReceiptOfItsOwnCoinsOnce) {
  const auto guest = server_->CreateGuest();
  // Built once so that the first two steps present the very same order; the other steps make their
  // own receipts.
  const std::string pack14000 = StoreReceipt("chiprow.coins.14000");
  struct Step {
    const char* what;
    std::function<std::string()> receipt;
    long long coins;
    unsigned status;
    long long credited;
  };
  // The order of the steps matters: the second is a repeat only because the first was credited to
  // the same guest.
  const std::vector<Step> steps = {
      {"a sound receipt", [&] { return pack14000; }, 14000, 200, 14000},
      {"the same order again, its reply lost", [&] { return pack14000; }, 14000, 200, 0},
      {"another key's signature", [] { return StoreReceipt("chiprow.coins.1000", Bytes(std::string(32, 'k'))); }, 1000, 409, 0},
      {"fewer coins in the pack than claimed", [] { return StoreReceipt("chiprow.coins.1000"); }, 14000, 409, 0},
      {"the ad removal as coins", [] { return StoreReceipt("chiprow.noads"); }, 1000, 409, 0},
      {"a payload swapped under a signature", [] { return SwapProduct(StoreReceipt("chiprow.coins.1000"), "chiprow.coins.90000"); },
       90000, 409, 0},
      {"no receipt at all", [] { return std::string(); }, 1000, 409, 0},
      {"a second sound order", [] { return StoreReceipt("chiprow.coins.1000"); }, 1000, 200, 1000},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Read again for each step because credited is a difference. The first step adds 14000; the
    // second starts from that higher balance and must answer 200 while adding 0.
    const long long before = Coins(guest.token);
    const auto reply = Pack(step.coins, step.receipt(), guest.token);
    EXPECT_EQ(reply.status, step.status) << reply.body;
    EXPECT_EQ(Coins(guest.token), before + step.credited);
    EXPECT_EQ(json::parse(reply.body).at("coins").get<long long>(), before + step.credited)
        << "refused or not, the reply names the balance the server keeps";
  }
}

TEST_F(StorePurchases, AnOrderCreditsOnePlayerAndNeedsASignedInOne) {
  const auto first = server_->CreateGuest();
  const auto second = server_->CreateGuest();
  const std::string receipt = StoreReceipt("chiprow.coins.3500");
  // The same receipt is accepted on the next line, so an attempt without a token must not use up
  // the order.
  EXPECT_EQ(Pack(3500, receipt, "").status, 401u);
  ASSERT_EQ(Pack(3500, receipt, first.token).status, 200u);
  const long long before = Coins(second.token);
  // A repeat by another player is refused, unlike a repeat by the buyer, which answers 200.
  EXPECT_EQ(Pack(3500, receipt, second.token).status, 409u);
  EXPECT_EQ(Coins(second.token), before);
}

TEST_F(StorePurchases, TheAdRemovalNeedsItsOwnSignedReceiptAndStaysWithItsBuyer) {
  const auto buyer = server_->CreateGuest();
  const auto other = server_->CreateGuest();
  EXPECT_EQ(NoAds("", buyer.token).status, 409u);
  // A sound signature is not enough: this receipt names a coin pack, not the ad removal.
  EXPECT_EQ(NoAds(StoreReceipt("chiprow.coins.1000"), buyer.token).status, 409u);
  EXPECT_EQ(NoAds(StoreReceipt("chiprow.noads", Bytes(std::string(32, 'k'))), buyer.token).status, 409u);
  EXPECT_FALSE(Account(buyer.token).at("adspurchased").get<bool>());

  const std::string receipt = StoreReceipt("chiprow.noads");
  ASSERT_EQ(NoAds(receipt, buyer.token).status, 200u);
  EXPECT_TRUE(Account(buyer.token).at("adspurchased").get<bool>());
  EXPECT_EQ(NoAds(receipt, buyer.token).status, 200u) << "a restore reports it again";
  EXPECT_EQ(NoAds(receipt, other.token).status, 409u);
  EXPECT_FALSE(Account(other.token).at("adspurchased").get<bool>());
}

TEST(TestServerStoreKey, AKeyFileReplacesTheScenesKeyAndCreditedOrdersSurviveARestart) {
  // The process id keeps runs side by side apart, and the removal clears anything left under a
  // reused id.
  const std::string dir = testing::TempDir() + "chiprow_store_data_" + std::to_string(getpid());
  std::filesystem::remove_all(dir);
  // The sign-in test key doubles as the store key: the server gets its file, and the receipts are
  // signed with its raw bytes.
  const auto& fileKey = testsupport::TestSigninKey();
  const std::vector<std::string> args = {"--data-dir", dir, "--store-key", fileKey.file};
  const auto pack = [](testsupport::TestServerProcess& server, const std::string& receipt, const std::string& token) {
    return server.Post(std::string(DefaultPath("manageCoinUrl")),
                       json{{std::string(m::kCoinChange), 1000}, {std::string(m::kReceipt), receipt}}.dump(), token);
  };
  const auto coins = [](const testsupport::PlainReply& reply) { return json::parse(reply.body).at("coins").get<long long>(); };
  const std::string receipt = StoreReceipt("chiprow.coins.1000", Bytes(fileKey.raw));
  // Declared outside the block because this player's token is used again on the restarted server.
  testsupport::Guest other;
  long long credited = 0, otherCoins = 0;
  {
    testsupport::TestServerProcess server(args);
    const std::string token = server.CreateGuest().token;
    other = server.CreateGuest();
    otherCoins = json::parse(server.Post(std::string(DefaultPath("getPlayerDataUrl")), "{}", other.token).body)
                     .at("data").at(0).at("coins").get<long long>();
    EXPECT_EQ(pack(server, StoreReceipt("chiprow.coins.1000"), token).status, 409u) << "the scene's key no longer signs";
    const auto reply = pack(server, receipt, token);
    ASSERT_EQ(reply.status, 200u);
    credited = coins(reply);
    EXPECT_EQ(coins(pack(server, receipt, token)), credited) << "presented again, it adds nothing";
    server.Kill();
  }
  // Same arguments, so the same directory and key: what this process knows of the order can only
  // come from what the first one stored.
  testsupport::TestServerProcess restarted(args);
  // Presented by the other player on purpose. The buyer would get 200 whenever the order was
  // remembered, while here a forgotten order would show as 200 and 1000 extra coins.
  const auto replay = pack(restarted, receipt, other.token);
  EXPECT_EQ(replay.status, 409u) << "a restart forgets no credited order";
  EXPECT_EQ(coins(replay), otherCoins);
  std::filesystem::remove_all(dir);
}

}  // namespace
