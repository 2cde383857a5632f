// The computer's dice choice on the shipped 10 x 10 board, without its
// waits: the win and block tests over every candidate, then the chips within
// reach of each. In mid-game (24 chips of each side, each with a collider on
// its side's layer) and early (6 each: no four anywhere, so every test runs
// over the most candidates). Target: one choice under 5 microseconds.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bot/bot_dice.h"
#include "dicemode/dice_game_manager.h"
#include "platform/engine/physics.h"
#include "platform/engine/scene.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/util/random.h"
#include "wiring/game_runtime.h"

namespace {

constexpr int kHumanLayer = 8;
constexpr int kComputerLayer = 9;

class DiceBoardInPlay {
 public:
  explicit DiceBoardInPlay(int chipsPerSide) {
    wiring::RuntimeOptions options;
    options.seed = 99;
    std::vector<std::string> errors;
    if (!game.Start(options, errors)) {
      for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
      std::abort();
    }
    dicemode::DiceGameManager* dice = dicemode::DiceGameManager::instance;
    board = dice->diceBoard.get();
    board->gameObject()->SetActive(true);
    util::Random random(5);
    for (int side = 1; side <= 2; ++side) {
      for (int placed = 0; placed < chipsPerSide;) {
        core::BordCard* cell = board->allCards[static_cast<size_t>(random.Range(0, 100))].get();
        if (cell->usedByMain != 0) continue;
        cell->usedByMain = side;
        engine::GameObject* chip = game.scene().CreateObject("Puck", cell->gameObject());
        chip->layer = side == 1 ? kHumanLayer : kComputerLayer;
        chip->transform().localScale = {1.2f, 1.2f, 1.2f};
        chip->AddComponent<engine::CircleCollider2D>()->radius = 0.5f;
        cell->coin = chip;
        ++placed;
      }
    }
    game.Tick(1.0f / 60.0f);
  }

  std::vector<core::BordCard*> Cells(bool (*keep)(const core::BordCard&)) const {
    std::vector<core::BordCard*> out;
    for (const auto& ref : board->allCards)
      if (keep(*ref)) out.push_back(ref.get());
    return out;
  }

  wiring::GameRuntime game;
  core::GameBoard* board = nullptr;
};

DiceBoardInPlay& World() {
  static DiceBoardInPlay world(24);
  return world;
}

DiceBoardInPlay& EarlyWorld() {
  static DiceBoardInPlay world(6);
  return world;
}

void Choose(benchmark::State& state, const std::vector<core::BordCard*>& candidates, bool removal,
            DiceBoardInPlay& w = World()) {
  const engine::Physics& physics = w.game.scene().physics();
  int draws = 0;
  for (auto _ : state) {
    const bot::DiceTarget t = bot::PickDiceTarget(*w.board, candidates, removal, physics, 1 << kHumanLayer,
                                                  1 << kComputerLayer, [&draws](int n) { return ++draws % n; });
    benchmark::DoNotOptimize(t.cell);
  }
  state.counters["candidates"] = static_cast<double>(candidates.size());
  state.counters["colliders"] = static_cast<double>(physics.Colliders().size());
}

// An 11: every empty cell is a candidate, the largest list a roll makes.
void BM_DiceChoiceEleven(benchmark::State& state) {
  Choose(state, World().Cells(bot::BotPredicates::IsFreeCell), false);
}

// An 11 early on: nearly every cell a candidate, and no four to end the search.
void BM_DiceChoiceElevenEarly(benchmark::State& state) {
  Choose(state, EarlyWorld().Cells(bot::BotPredicates::IsFreeCell), false, EarlyWorld());
}

// A 7: the free cells numbered 7.
void BM_DiceChoiceSeven(benchmark::State& state) {
  Choose(state, World().Cells([](const core::BordCard& c) { return c.CardIndex == 7 && c.usedByMain == 0; }), false);
}

// A 10: the human chips it may remove.
void BM_DiceChoiceTen(benchmark::State& state) {
  Choose(state, World().Cells(bot::BotPredicates::IsRemovableHumanChip), true);
}

BENCHMARK(BM_DiceChoiceEleven)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DiceChoiceElevenEarly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DiceChoiceSeven)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DiceChoiceTen)->Unit(benchmark::kMicrosecond);

}  // namespace
