// libFuzzer target: any bytes as a scene file (and, by the first byte, as a
// prefab beside a small scene that uses it), loaded with every component type
// of the game and the game's own scene checks. A load either succeeds or
// lists its problems; nothing may throw, crash or convert out of range.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "cardmode/card_scene_rules.h"
#include "live_game.h"
#include "platform/engine/scene.h"
#include "platform/scene/scene_loader.h"
#include "platform/storage/preference_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = [] {
    util::Log::SetEnabled(false);
    util::Log::SetSink([](util::LogLevel, const std::string&) {});
    fuzzing::RegisterGameTypes();
    return true;
  }();
  (void)registered;
  if (size == 0) return 0;
  const bool asPrefab = data[0] & 1;
  const nlohmann::json doc = nlohmann::json::parse(data + 1, data + size, nullptr, false, true);
  if (doc.is_discarded()) return 0;

  static storage::PreferenceStore prefs;
  if (!prefs.IsOpen()) prefs.OpenInMemory();
  engine::SceneServices services;
  services.prefs = &prefs;
  engine::Scene scene(services);
  scene::SceneLoader loader;
  cardmode::AddCardSceneValidators(loader);
  std::vector<std::pair<std::string, nlohmann::json>> prefabs;
  std::vector<std::pair<std::string, nlohmann::json>> files;
  if (asPrefab) {
    prefabs.emplace_back("piece", doc);
    files.emplace_back("main.json", nlohmann::json::parse(
                                        R"({"objects": [{"name": "Holder", "children": [{"name": "Slot"}]}]})"));
  } else {
    files.emplace_back("main.json", doc);
  }
  std::vector<std::string> errors;
  if (loader.LoadDocuments(scene, prefabs, files, errors)) {
    if (asPrefab) scene.Instantiate(scene.FindByPath("prefab:piece"), scene.FindByPath("/Holder/Slot"));
    scene.Tick(1.0f / 60.0f);
  }
  return 0;
}
