#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"

namespace bot {

// Mood texts of the sequence emotes: happy for the computer's own sequence,
// angry for the player's. The happy text is also the game id of a match
// against the computer presented as an online player.
inline constexpr std::string_view kHappyMood = "happy";
inline constexpr std::string_view kAngryMood = "angry";

// The computer opponent of both modes.
// Operations other subsystems call are virtual so tests can observe them.
class BotPlayer : public engine::Component {
 public:
  static BotPlayer* instance;
  const char* TypeName() const override { return "BotPlayer"; }
  void Awake() override;
  void OnDestroy() override;
  void Reflect(engine::Reflector& r) override {
    r.Field("playerLayer", playerLayer);
    r.Field("enemyLayer", enemyLayer);
    r.Field("isTestDice", isTestDice);
    r.Field("currentDices", currentDices);
  }

  // Layer masks of the human's and of the computer's chips.
  int playerLayer = 0;
  int enemyLayer = 0;
  // Dice mode: in test mode the computer always rolls currentDices.
  bool isTestDice = false;
  std::vector<int> currentDices;
  // The roll being played was 2 or 12 and found a move: the computer rolls again.
  bool isReRoll = false;
  // The running turn.
  engine::RoutineHandle turnRoutine;

  // The computer's dice turn (bot_dice.cpp).
  engine::Routine RunDiceTurn();

  // Starts the computer's turn, replacing a running one.
  virtual void StartBotTurn();
  // Maybe sends an emote after a sequence, by mood.
  virtual void TrySequenceEmote(const std::string& mood);
  // Maybe sends an emote after a jack move, by mood.
  virtual void TryReactionEmote(const std::string& mood);
  // Draws the computer's five cards at the start of a card match.
  virtual void DealStartingHand();
};

}  // namespace bot
