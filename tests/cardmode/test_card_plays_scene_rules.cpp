// The scene loader refuses a card controller whose jack lists the card
// turns cannot rely on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cardmode/card_scene_rules.h"
#include "platform/engine/scene.h"
#include "platform/scene/scene_loader.h"
#include "platform/storage/preference_store.h"
#include "wiring/game_components.h"
#include "wiring/game_runtime.h"

namespace {

// Loads a one-object scene from memory, with the two jack lists as given, and returns the loader's
// errors. An empty result means that the scene was accepted.
std::vector<std::string> LoadController(const nlohmann::json& doubleEye, const nlohmann::json& singleEye) {
  // Both registrations run again on every call, once per case in the table below, so they have to
  // tolerate being repeated in one process.
  scene::RegisterPlatformComponents();
  wiring::RegisterGameComponents();
  storage::PreferenceStore prefs;
  prefs.OpenInMemory();
  engine::Scene scene(engine::SceneServices{nullptr, &prefs, nullptr});
  scene::SceneLoader loader;
  cardmode::AddCardSceneValidators(loader);
  const nlohmann::json file = {
      {"objects",
       {{{"name", "Cards"},
         {"components",
          {{{"type", "CardGameManager"}, {"doubleEyeCardIndex", doubleEye}, {"singleEyeCardIndexes", singleEye}}}}}}}};
  std::vector<std::string> errors;
  loader.LoadDocuments(scene, {}, {{"cards.json", file}}, errors);
  return errors;
}

bool Mentions(const std::vector<std::string>& errors, const std::string& text) {
  for (const auto& e : errors)
    if (e.find(text) != std::string::npos) return true;
  return false;
}

// Too few, none and too many are each refused, and the error has to name the list at fault. In the
// last case 89 is 37 + 52, so it is a jack's card number but lies outside the faces 1 to 52.
TEST(CardSceneRules, EachJackListMustNameTwoFaces) {
  struct Case {
    const char* name;
    nlohmann::json doubleEye, singleEye;
    const char* refused;  // the field named in the error, or null when the scene loads
  } cases[] = {
      {"two of each", {11, 37}, {24, 50}, nullptr},
      {"one two-eyed jack", {11}, {24, 50}, "doubleEyeCardIndex"},
      {"no one-eyed jack", {11, 37}, nlohmann::json::array(), "singleEyeCardIndexes"},
      {"three one-eyed jacks", {11, 37}, {24, 50, 2}, "singleEyeCardIndexes"},
      {"a card number, not a face", {11, 89}, {24, 50}, "doubleEyeCardIndex"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> errors = LoadController(c.doubleEye, c.singleEye);
    if (!c.refused) {
      // The message is built only when the check fails, so front() is not reached on an empty
      // list.
      EXPECT_TRUE(errors.empty()) << errors.front();
      continue;
    }
    // This check can fail precisely because the list is empty, so the message tests for that
    // before it calls front().
    EXPECT_TRUE(Mentions(errors, c.refused)) << (errors.empty() ? "loaded" : errors.front());
    EXPECT_TRUE(Mentions(errors, "/Cards"));
  }
}

TEST(CardSceneRules, TheGameRefusesToStartOnSuchAScene) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("chiprow-jacks-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The stream is a temporary that closes at the end of this statement, so the file is complete on
  // disk before Start reads it.
  std::ofstream(dir / "cards.json")
      << R"({"objects":[{"name":"Cards","components":[{"type":"CardGameManager",)"
      << R"("doubleEyeCardIndex":[11],"singleEyeCardIndexes":[24,50]}]}]})";
  wiring::GameRuntime game;
  wiring::RuntimeOptions options;
  options.sceneDir = dir.string();
  std::vector<std::string> errors;
  EXPECT_FALSE(game.Start(options, errors));
  EXPECT_TRUE(Mentions(errors, "doubleEyeCardIndex"));
  std::filesystem::remove_all(dir);
}

}  // namespace
