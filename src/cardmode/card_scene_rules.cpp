/*
 * Adds a validator to the scene loader that looks for card controllers under the scene's own root
 * and its persistent root and checks both jack lists of each. Problems are collected as messages
 * naming the object's path and the field, so one pass reports them all.
 */
#include "cardmode/card_scene_rules.h"

#include <string>
#include <vector>

#include "cardmode/card_game_manager.h"
#include "core/cards/card_value_table.h"

namespace cardmode {

namespace {

constexpr std::size_t kJacksPerKind = 2;

void CheckJackList(const CardGameManager& cards, const char* field, const std::vector<int>& faces,
                   std::vector<std::string>& errors) {
  const std::string where = cards.gameObject()->Path() + ": CardGameManager." + field;
  if (faces.size() != kJacksPerKind)
    errors.push_back(where + " must list " + std::to_string(kJacksPerKind) + " face numbers, not " +
                     std::to_string(faces.size()));
  // Runs even when the count is wrong, so a list holding just 60 gives two messages: one for its
  // length and one for the face number.
  for (int face : faces)
    if (!core::IsFaceNumber(face)) errors.push_back(where + " holds " + std::to_string(face) + ", not a face 1 to 52");
}

void CheckCardControllers(engine::Scene& scene, std::vector<std::string>& errors) {
  std::vector<CardGameManager*> found;
  for (engine::GameObject* root : {scene.Root(), scene.PersistentRoot()})
    if (root) root->GetComponentsInChildren(found, true);
  for (const CardGameManager* cards : found) {
    CheckJackList(*cards, "doubleEyeCardIndex", cards->doubleEyeCardIndex, errors);
    CheckJackList(*cards, "singleEyeCardIndexes", cards->singleEyeCardIndexes, errors);
  }
}

}  // namespace

void AddCardSceneValidators(scene::SceneLoader& loader) { loader.AddValidator(CheckCardControllers); }

}  // namespace cardmode
