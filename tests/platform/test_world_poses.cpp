// World poses read in bulk answer what each transform answers on its own:
// through scaled and turned parents, shared ancestors, a rect laid out in
// its parent's rect, and more objects than the remembered ancestors hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/scene.h"
#include "platform/engine/world_poses.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vec3;

void ExpectNear(Vec3 actual, Vec3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST(WorldPoses, MatchEachTransformsOwnPositionAndScale) {
  engine::Scene scene;
  GameObject* board = scene.CreateObject("Board");
  board->transform().localPosition = {3, -2, 1};
  board->transform().localScale = {2, 0.5f, 1};
  board->transform().localEulerAngles = {0, 0, 30};
  GameObject* cellsParent = scene.CreateObject("Cells", board);
  cellsParent->transform().localPosition = {-1, 4, 0.5f};
  cellsParent->transform().localEulerAngles = {0, 0, -75};
  std::vector<GameObject*> objects;
  // More cells than the table of ancestors has slots, each with a chip.
  for (int n = 0; n < 150; ++n) {
    GameObject* cell = scene.CreateObject("C" + std::to_string(n), cellsParent);
    cell->transform().localPosition = {0.7f * static_cast<float>(n % 10), -1.3f * static_cast<float>(n / 10), 0};
    cell->transform().localScale = {1.1f, 0.9f, 1};
    GameObject* chip = scene.CreateObject("Chip", cell);
    chip->transform().localPosition = {0, -0.4f, 0};
    chip->transform().localScale = {0.8f, 0.8f, 0.8f};
    chip->transform().localEulerAngles = {0, 0, 12};
    objects.push_back(chip);
    objects.push_back(cell);
  }
  GameObject* canvas = scene.CreateObject("Canvas");
  canvas->transform().isRect = true;
  GameObject* panel = scene.CreateObject("Panel", canvas);
  panel->transform().isRect = true;
  panel->transform().anchoredPosition = {40, -25};
  objects.push_back(panel);
  objects.push_back(board);

  const engine::WorldPoses poses;
  for (const GameObject* o : objects) {
    const Transform& t = o->transform();
    const engine::WorldPoses::Pose pose = poses.Of(t);
    ExpectNear(pose.position, t.position(), o->name + " position");
    ExpectNear(pose.scale, t.lossyScale(), o->name + " scale");
    EXPECT_NEAR(pose.rotationZ, t.worldRotationZ(), 1e-4f) << o->name;
  }
}

}  // namespace
