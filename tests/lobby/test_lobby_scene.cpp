// The footer over the lobby pages, and the scene rules of the stake tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/feedback/sound_manager.h"
#include "lobby/lobby_world.h"
#include "lobby/screens/footer_navigation.h"
#include "platform/engine/audio_backend.h"

namespace {

namespace fs = std::filesystem;

class Footer : public ::testing::Test {
 protected:
  lobby::FooterNavigation& footer() { return *world.ui->footerScript; }
  // The page change is animated; half a second lets it end before anything is checked.
  void Go(int page) {
    footer().GoToPanel(page);
    world.Seconds(0.5f);
  }
  lobbytest::LobbyWorld world;
};

// The bar stands at marginBtns times the page index, so page 4 puts it at four margins. The pages
// are visited out of order to cover jumps in both directions.
TEST_F(Footer, TheBarFollowsThePageAndOnlyThePagesTitleShows) {
  ASSERT_TRUE(world.ui->footerScript);
  engine::Transform* bar = footer().rtFooterSelection.get();
  ASSERT_NE(bar, nullptr);
  EXPECT_FLOAT_EQ(bar->anchoredPosition.x, footer().marginBtns * lobby::kHomePageIndex);
  for (int page : {0, 4, 1, 2}) {
    Go(page);
    EXPECT_EQ(footer().currentPageIndex, page);
    // Half a unit of tolerance, as the bar arrives by animation.
    EXPECT_NEAR(bar->anchoredPosition.x, footer().marginBtns * page, 0.5f) << page;
    for (int t = 0; t < static_cast<int>(footer().homeTitles.size()); ++t)
      EXPECT_EQ(footer().homeTitles[t]->activeSelf(), t == page) << page << " title " << t;
  }
}

// The flag works once: GoToHome sets it and the next real page change clears it, except a change
// to the friends page, which leaves it for the change after that.
TEST_F(Footer, GoingHomeSkipsOnePageSoundAndTheFriendsPageLeavesTheSkipSet) {
  Go(4);
  footer().GoToHome();
  EXPECT_TRUE(footer().skipPageSound);
  world.Seconds(0.5f);
  EXPECT_FALSE(footer().skipPageSound) << "the change to home consumed it";

  footer().GoToHome();  // already home: nothing moves, the skip waits
  world.Seconds(0.5f);
  EXPECT_TRUE(footer().skipPageSound);
  Go(lobby::kFriendsPageIndex);
  EXPECT_TRUE(footer().skipPageSound) << "the friends page has its own tab sound";
  Go(3);
  EXPECT_FALSE(footer().skipPageSound);
}

// The shipped scene with one document changed, loaded from a copy.
class SceneRules : public ::testing::Test {
 protected:
  // Tests edit a copy, so the shipped scene stays as it is. Leftovers are removed first because
  // the copy fails on files that already exist.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("chiprow_lobby_scene_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(wiring::ShippedAssetDir() + "/scene", dir, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir); }
  nlohmann::json Read(const std::string& file) {
    std::ifstream in(dir / file);
    return nlohmann::json::parse(in);
  }
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before Load reads it.
  void Write(const std::string& file, const nlohmann::json& doc) { std::ofstream(dir / file) << doc.dump(1); }
  // Expects the start to be refused and hands back the reasons; a scene that loads fails the test
  // here.
  std::vector<std::string> Load() {
    wiring::GameRuntime game;
    wiring::RuntimeOptions options;
    options.sceneDir = dir.string();
    std::vector<std::string> errors;
    EXPECT_FALSE(game.Start(options, errors));
    return errors;
  }
  // Both texts must stand in the same message, so a fault reported for another object does not
  // count.
  static bool Mentions(const std::vector<std::string>& errors, const std::string& a, const std::string& b) {
    for (const auto& e : errors)
      if (e.find(a) != std::string::npos && e.find(b) != std::string::npos) return true;
    return false;
  }
  fs::path dir;
};

TEST_F(SceneRules, AnEmptyTableListIsRefusedNamingThePlayerData) {
  nlohmann::json doc = Read("02_services.json");
  bool found = false;
  for (auto& c : doc["objects"][0]["components"])
    if (c["type"] == "PlayerDataManager") {
      c["lobbyList"] = nlohmann::json::array();
      found = true;
    }
  // If the component were not found, the scene would be written back unchanged and the test would
  // check nothing.
  ASSERT_TRUE(found);
  Write("02_services.json", doc);
  const auto errors = Load();
  EXPECT_TRUE(Mentions(errors, "/Services", "lobbyList")) << (errors.empty() ? "" : errors.front());
}

TEST_F(SceneRules, ACarouselWithFewerCardsThanTablesIsRefusedNamingIt) {
  nlohmann::json doc = Read("60_home.json");
  bool found = false;
  for (auto& canvas : doc["objects"]) {
    if (!canvas.contains("children")) continue;
    for (auto& screen : canvas["children"])
      if (screen["name"] == "DiceTables")
        for (auto& c : screen["components"])
          if (c["type"] == "UpdateLobbyScript") {
            // One card less leaves 6 for the 7 tables, the counts the message must give.
            c["elements"].erase(c["elements"].size() - 1);
            found = true;
          }
  }
  ASSERT_TRUE(found);
  Write("60_home.json", doc);
  const auto errors = Load();
  EXPECT_TRUE(Mentions(errors, "/LobbyCanvas/DiceTables", "6 table cards for 7")) << (errors.empty() ? "" : errors.front());
  // The other carousel was not touched and must not be blamed.
  EXPECT_FALSE(Mentions(errors, "/LobbyCanvas/CardTables", "table cards"));
}

}  // namespace
