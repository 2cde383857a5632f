/*
 * Checks the stake tables of a scene and collects a text for each error. The longest lobbyList
 * found under either scene root sets how many cards a carousel needs, so the player data is read
 * before the carousels. Registering these rules also registers the reward rules on the same
 * loader.
 */
#include "lobby/screens/lobby_scene_rules.h"

#include <string>
#include <vector>

#include "core/player_data/player_data_manager.h"
#include "lobby/progression/reward_scene_rules.h"
#include "lobby/screens/update_lobby_script.h"
#include "platform/engine/scene.h"

namespace lobby {

namespace {

template <typename T>
std::vector<T*> FindAll(engine::Scene& scene) {
  std::vector<T*> found;
  for (engine::GameObject* root : {scene.Root(), scene.PersistentRoot()})
    if (root) root->GetComponentsInChildren(found, true);
  return found;
}

void CheckTables(engine::Scene& scene, std::vector<std::string>& errors) {
  size_t tables = 0;
  for (const core::PlayerDataManager* data : FindAll<core::PlayerDataManager>(scene)) {
    if (data->lobbyList.empty())
      errors.push_back(data->gameObject()->Path() + ": PlayerDataManager.lobbyList lists no stake table");
    // Lists of 3 and 5 tables give 5, so a carousel with 4 cards is an error.
    tables = std::max(tables, data->lobbyList.size());
  }
  for (const UpdateLobbyScript* carousel : FindAll<UpdateLobbyScript>(scene)) {
    if (carousel->elements.size() < tables)
      errors.push_back(carousel->gameObject()->Path() + ": UpdateLobbyScript.elements holds " +
                       std::to_string(carousel->elements.size()) + " table cards for " + std::to_string(tables) +
                       " stake tables");
    // The count test does not look into the slots: 5 slots for 5 tables still give an error for a
    // null one.
    for (size_t i = 0; i < carousel->elements.size(); ++i)
      if (!carousel->elements[i])
        errors.push_back(carousel->gameObject()->Path() + ": UpdateLobbyScript.elements[" + std::to_string(i) +
                         "] is empty");
  }
}

}  // namespace

void AddLobbySceneValidators(scene::SceneLoader& loader) {
  loader.AddValidator(CheckTables);
  AddRewardSceneValidators(loader);
}

}  // namespace lobby
