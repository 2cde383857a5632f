// The computer's card choice on a mid-game board (40 chips, one sequence),
// without its think delay: sorting the board, scoring jokers by the chips
// around every candidate cell, and the objects near each card's cells.
// Target: one choice under 5 microseconds.
#include <benchmark/benchmark.h>

#include <memory>

#include "bot/bot_card.h"
#include "bot/card_board_script.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"

namespace {

const std::vector<std::string> kMidGame = {
    ".HB..B..H.",  //
    "..HB.BH...",  //
    ".B.HBH..B.",  //
    "..H.hhhhh.",  //
    ".B.BH..B..",  //
    "..H..B.H..",  //
    ".B..H.B...",  //
    "..HB...HB.",  //
    ".H..B.B...",  //
    "..B..H.H..",  //
};

struct MidGame {
  MidGame() {
    prefs.OpenInMemory();
    scene = std::make_unique<engine::Scene>(engine::SceneServices{nullptr, &prefs, nullptr});
    board = bottest::BuildCardBoard(*scene, kMidGame);
    scene->Tick(1.0f / 60.0f);  // colliders register as their objects wake
  }
  storage::PreferenceStore prefs;
  std::unique_ptr<engine::Scene> scene;
  core::GameBoard* board = nullptr;
  bot::CardTurnBoard sorted;
  std::vector<bot::NearestObjsBotCard> nearest;
};

void Choose(benchmark::State& state, const std::vector<cardmode::UICardPropertyBot>& hand) {
  MidGame g;
  for (auto _ : state) {
    const bot::CardPlay play =
        bot::ChooseCardPlay(*g.board, hand, bottest::kDoubleEye, bottest::kSingleEye, g.scene->physics(),
                            bottest::kPlayerMask, bottest::kComputerMask, g.sorted, g.nearest);
    benchmark::DoNotOptimize(play.cell);
  }
  state.counters["colliders"] = static_cast<double>(g.scene->physics().Colliders().size());
}

// Five ordinary cards.
void BM_BotCardChoice_Ordinary(benchmark::State& state) { Choose(state, {{2}, {15}, {28}, {33}, {46}}); }
BENCHMARK(BM_BotCardChoice_Ordinary)->Unit(benchmark::kMicrosecond);

// Both kinds of jack besides three ordinary cards: every free cell and every
// human chip is scored before the ordinary cards are looked at.
void BM_BotCardChoice_BothJacks(benchmark::State& state) { Choose(state, {{11}, {24}, {5}, {19}, {41}}); }
BENCHMARK(BM_BotCardChoice_BothJacks)->Unit(benchmark::kMicrosecond);

}  // namespace
