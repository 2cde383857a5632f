#pragma once
// The match's enumerations. Their integer values are fixed: they are stored,
// sent and compared as numbers.

namespace core {

enum class GameStatus : int { START = 0, Matched = 1, PLAYING = 2, PAUSE = 3, WIN = 4, OVER = 5 };

// vsAI is the computer presented as an online player; vsComputer is practice.
enum class OpponentType : int { None = 0, vsAI = 1, vsPlayer = 2, vsComputer = 3, Replay = 4 };

enum class GameType : int { None = 0, Cards = 1, Dice = 2 };

// The card controller's joker selection.
enum class JokerState : int { None = 0, SingleEye = 1, DoubleEye = 2 };

}  // namespace core
