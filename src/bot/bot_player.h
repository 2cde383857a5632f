#pragma once
// The computer opponent of offline matches in both modes. It has no per-frame
// work: the match code starts its turns, and each turn is a routine that
// waits a think delay and then plays through the mode controller's own
// operations, as a tap does. The card turn is here and in bot_card.*, the
// dice turn in bot_dice.*.
#include <string>
#include <string_view>
#include <vector>

#include "bot/bot_card.h"
#include "cardmode/ui_card_property.h"
#include "core/match/match_events.h"
#include "core/match/match_mode.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"

namespace bot {

// Mood texts of the sequence emotes: happy for the computer's own sequence,
// angry for the player's. The happy text is also the game id of a match
// against the computer presented as an online player.
inline constexpr std::string_view kHappyMood = "happy";
inline constexpr std::string_view kAngryMood = "angry";
// The computer's greeting at the deal and its parting emotes at the end.
inline constexpr std::string_view kGreetingEmote = "Hi, good luck!";
inline constexpr std::string_view kPartingEmotes[] = {"Good game!", "Well played!", "See you again!"};

// The computer opponent of both modes.
// Operations other subsystems call are virtual so tests can observe them.
class BotPlayer : public engine::Component, public core::ComputerOpponent {
 public:
  static BotPlayer* instance;
  // The think delay of a card turn, in seconds.
  static constexpr float kCardThinkMin = 1.5f, kCardThinkMax = 5;
  // The delay before an emote shows.
  static constexpr float kEmoteDelayMin = 0.5f, kEmoteDelayMax = 4;

  const char* TypeName() const override { return "BotPlayer"; }
  void Awake() override;
  void OnDestroy() override;
  void Reflect(engine::Reflector& r) override {
    r.Field("playerLayer", playerLayer);
    r.Field("enemyLayer", enemyLayer);
    r.Field("allHappyEmotes", allHappyEmotes);
    r.Field("allAngryEmotes", allAngryEmotes);
    r.Field("isTestDice", isTestDice);
    r.Field("currentDices", currentDices);
  }

  // Layer masks of the human's and of the computer's chips.
  int playerLayer = 0;
  int enemyLayer = 0;
  // The emotes of a happy and of an angry reaction.
  std::vector<std::string> allHappyEmotes;
  std::vector<std::string> allAngryEmotes;
  // Dice mode: in test mode the computer always rolls currentDices.
  bool isTestDice = false;
  std::vector<int> currentDices;
  // The roll being played was 2 or 12 and found a move: the computer rolls again.
  bool isReRoll = false;
  // The running turn.
  engine::RoutineHandle turnRoutine;

  // Card mode: the computer's hand (face numbers), and what its last card
  // turn saw of the board (rebuilt every card turn).
  std::vector<cardmode::UICardPropertyBot> AI1sCard;
  std::vector<NearestObjsBotCard> nearestCardObjects;
  CardTurnBoard sortedBoard;  // botCells, humanCells, freeCells, matchingFreeCells

  // The two turn routines: the card turn here, the dice turn in bot_dice.cpp.
  engine::Routine RunCardTurn();
  engine::Routine RunDiceTurn();

  // Starts the computer's turn of the running mode, replacing a running one:
  // a second start restarts the think delay.
  void StartBotTurn() override;
  // Stops the running turn.
  virtual void StopBotTurn();
  // Stops every routine of the computer, pending emotes included.
  virtual void StopAllBotRoutines();

  // Card mode: five fresh cards, then maybe a greeting.
  virtual void DealStartingHand();
  // One card from the pile into the hand.
  void DrawCard();
  // Exchanges each dead card of the hand once, in place.
  void ReplaceDeadCards();
  // One card move (or a pass when nothing fits).
  void PlayCardTurn();

  // Emote hooks; they send only against the computer presented as an
  // online player, never in practice.
  // Maybe an emote after a jack move, by mood.
  virtual void TryReactionEmote(const std::string& mood);
  // Maybe an emote after a sequence, by mood.
  virtual void TrySequenceEmote(const std::string& mood);
  // Maybe a greeting at the start or a parting emote at the end.
  virtual void TryGreetingEmote(bool atStart);
  // Shows the emote on a side after a short random delay.
  void SendEmoteLater(const std::string& emote, const std::string& side);

 private:
  engine::Routine BotEmoteDelayRoutine(std::string emote, std::string side);
  bool MaySendEmotes() const;
  std::string PickEmote(const std::string& mood);

  core::MatchSubscriptions matchEvents_;
};

}  // namespace bot
