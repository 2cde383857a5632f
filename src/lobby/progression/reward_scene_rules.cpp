/*
 * Adds one validator to the scene loader that checks the reward components' configuration. It
 * searches both the scene's own tree and the persistent one, and adds one error per offending
 * component, headed by its object path, so a single pass reports them all.
 */
#include "lobby/progression/reward_scene_rules.h"

#include <string>
#include <vector>

#include "lobby/progression/daily_challange_manager.h"
#include "lobby/progression/daily_reward_manager.h"
#include "lobby/progression/wheel_controller.h"
#include "platform/engine/scene.h"

namespace lobby {

namespace {

// Both roots fill the same vector, so the result covers the two trees together; a root that is
// null is skipped.
template <typename T>
std::vector<T*> FindAll(engine::Scene& scene) {
  std::vector<T*> found;
  for (engine::GameObject* root : {scene.Root(), scene.PersistentRoot()})
    if (root) root->GetComponentsInChildren(found, true);
  return found;
}

void CheckRewards(engine::Scene& scene, std::vector<std::string>& errors) {
  for (const DailyChallangeManager* challenges : FindAll<DailyChallangeManager>(scene))
    if (static_cast<int>(challenges->allChallangeData.size()) < kChallengesPerDay)
      errors.push_back(challenges->gameObject()->Path() + ": DailyChallangeManager.allChallangeData holds " +
                       std::to_string(challenges->allChallangeData.size()) + " challenges, fewer than a day's four");
  // The count must match exactly, so six or eight days are both refused, while the challenge list
  // above only has a minimum.
  for (const DailyRewardManager* rewards : FindAll<DailyRewardManager>(scene))
    if (static_cast<int>(rewards->allRewards.size()) != kDailyRewardDays)
      errors.push_back(rewards->gameObject()->Path() + ": DailyRewardManager.allRewards holds " +
                       std::to_string(rewards->allRewards.size()) + " days, not seven");
  for (const WheelController* wheel : FindAll<WheelController>(scene))
    if (wheel->simulate)
      errors.push_back(wheel->gameObject()->Path() +
                       ": WheelController.simulate fixes every result; the wheel must draw its results");
}

}  // namespace

void AddRewardSceneValidators(scene::SceneLoader& loader) { loader.AddValidator(CheckRewards); }

}  // namespace lobby
