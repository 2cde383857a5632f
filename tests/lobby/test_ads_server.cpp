// The advertising configuration fetched from the local test server by the
// real REST client: the server's document as tests set it, a broken one,
// nulls in it, and a failed fetch.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "lobby/monetisation/admob_ad_manager.h"
#include "lobby/monetisation/main_ad_manager.h"
#include "platform/services/ads.h"
#include "server_world.h"
#include "support/testserver_process.h"

namespace {

class AdConfigServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the new stage is created, so a stage from an earlier test is not the
    // one found. The two managers share an object but are joined by hand through admobAdManager,
    // and the address is set before the first frame runs.
    services::AdStage::ResetState();
    world.scene->CreateObject("AdStage")->AddComponent<services::AdStage>();
    engine::GameObject* adsGo = world.scene->CreateObject("Ads");
    front = adsGo->AddComponent<lobby::MainAdManager>();
    admob = adsGo->AddComponent<lobby::AdmobAdManager>();
    front->admobAdManager = admob;
    front->url_android = "/ads/config";
    world.Frame();
  }
  void TearDown() override { services::AdStage::ResetState(); }

  // One fetch, until its reply has been read.
  void Fetch() {
    // The count falls back to 0 when the path has not been requested yet. Comparing it before and
    // after proves that one call makes exactly one request, so a retry would fail here too, even
    // after an error reply.
    const int before = server.Control("requests").at("counts").value("/ads/config", 0);
    front->FetchAdConfig();
    ASSERT_TRUE(world.Settle());
    world.Frame();
    EXPECT_EQ(server.Control("requests").at("counts").value("/ads/config", 0), before + 1);
  }
  void Set(const nlohmann::json& members) {
    ASSERT_TRUE(server.Control("ad-config", {{"set", members}}).value("success", false));
  }

  testsupport::TestServerProcess server;
  // Built from the server, so it must stay declared after it: members are constructed in the order
  // of declaration.
  lobbytest::ServerWorld world{server};
  lobby::MainAdManager* front = nullptr;
  lobby::AdmobAdManager* admob = nullptr;
};

TEST_F(AdConfigServer, TheServersDocumentDecidesTheNetworkAndTheUnits) {
  Fetch();
  EXPECT_TRUE(front->isInternetConnected);
  EXPECT_EQ(front->adPriority, 2) << "a test server shows no advertisement unless asked";
  EXPECT_FALSE(front->admobEnabled);
  EXPECT_FALSE(front->IsRewardedVideoReady());

  // Asks for a network and live units, then fetches again, because a change on the server reaches
  // the manager through a fetch. The consent form may take some frames, hence the wait.
  Set({{"adPriority", 1}, {"isTestMode", false}, {"banner_Admob", "unit/b"}, {"appOpen_Admob", "unit/o"}});
  Fetch();
  EXPECT_EQ(front->adPriority, 1);
  EXPECT_TRUE(front->admobEnabled);
  EXPECT_FALSE(front->isTest);
  EXPECT_EQ(admob->bannerId, "unit/b");
  EXPECT_EQ(admob->UnitFor(services::AdFormat::AppOpen), "unit/o");
  EXPECT_TRUE(world.Until([] { return services::AdStage::instance->IsConsentFormShowing(); }));
}

TEST_F(AdConfigServer, ABrokenDocumentOrNullsKeepTheLastValues) {
  Set({{"adPriority", 3}, {"banner_Admob", "unit/b"}});
  Fetch();
  ASSERT_EQ(front->adPriority, 3);

  // The object is never closed, so it does not parse. The text does say priority 1, yet 3 must
  // stay: nothing is picked out of a half-read document. The connection still counts as working
  // because the reply itself arrived.
  ASSERT_TRUE(server.Control("ad-config", {{"raw", "{\"adPriority\": 1,"}}).value("success", false));
  Fetch();
  EXPECT_EQ(front->adPriority, 3);
  EXPECT_TRUE(front->isInternetConnected);

  // Members are judged one by one. The null priority and the numeric banner are passed over and
  // keep 3 and "unit/b", while the two well-formed members beside them are taken.
  Set({{"adPriority", nullptr}, {"banner_Admob", 7}, {"isAppRemoved", true}, {"newStoreUrl", "https://store.example/n"}});
  Fetch();
  EXPECT_EQ(front->adPriority, 3);
  EXPECT_EQ(front->_adData.banner_Admob, "unit/b");
  EXPECT_TRUE(front->_adData.isAppRemoved);
  EXPECT_EQ(front->_adData.newStoreUrl, "https://store.example/n");
}

TEST_F(AdConfigServer, AFailedFetchTurnsAdvertisingOffAndOnlyAGetIsServed) {
  // The scripted status makes the next fetch fail at the server, not in the network, and this
  // alone must clear isInternetConnected.
  ASSERT_TRUE(server.Control("script", {{"path", "/ads/config"}, {"status", 500}}).value("success", false));
  Fetch();
  EXPECT_FALSE(front->isInternetConnected);
  EXPECT_EQ(server.Post("/ads/config", "{}").status, 405u);
}

}  // namespace
