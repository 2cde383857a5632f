#pragma once
// The matchmaking screen: between a stake table tap and the first move. It
// shows the table, the player's level and a tip, waits a short random time
// and asks the server for an opponent; the socket client's fallback seats
// the computer (presented as an online player) when nobody comes, and a
// player still in a mode's tutorial meets the computer at once. Matched, the
// stake coins fly into the pot and 1.5 s later the mode's controller starts.
#include <string>
#include <string_view>
#include <vector>

#include "core/match/match_surroundings.h"
#include "core/player_data/lobby_class.h"
#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"

namespace online {

inline constexpr std::string_view kMatchLevelPrefix = "Level ";
inline constexpr std::string_view kEstimateSecondsSuffix = "s";
inline constexpr std::string_view kEmptyPotText = "0";
inline constexpr std::string_view kLevelInfoBefore = "Win ";
inline constexpr std::string_view kLevelInfoAfter = " coins from each player";
// The disguise's name when the scene configures no disguises.
inline constexpr std::string_view kNoDisguiseName = "Player";

// One invented online opponent for the computer.
struct DummyUser {
  std::string img;                // avatar sprite
  std::vector<std::string> name;  // one is drawn
  std::string selectedName;       // kept for the scene format; not read

  void Reflect(engine::Reflector& r) {
    r.Field("img", img);
    r.Field("name", name);
    r.Field("selectedName", selectedName);
  }
};

// Operations other subsystems call are virtual so tests can observe them.
class MatchingScreenManager : public engine::Component, public core::MatchmakingScreen {
 public:
  static MatchingScreenManager* instance;
  // The seconds between the matched moment and the controller's start.
  static constexpr float kHandOverSeconds = 1.5f;

  const char* TypeName() const override { return "MatchingScreenManager"; }
  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnDestroy() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  // From the table entry, with the game type and the table set.
  virtual void OpenMatchingScreen();
  // The opponent is known (an online player or the computer).
  void ShowMatched() override;
  // Counts down the estimated wait shown while searching.
  virtual void ShowEstimate(float seconds);
  // The cancel button and the back key; nothing once matched.
  virtual void OnCancelClick();
  // The hand-over to the mode's controller.
  virtual void Disable();

  // The stake texts and the pot after n of the ten coin pairs arrived.
  void UpdateStakeTexts(int n);

  // Search look.
  engine::Ref<engine::GameObject> matchingSearchImage;
  engine::Ref<engine::GameObject> searchingText;  // carries a canvas group
  engine::Ref<engine::GameObject> cancelButton;
  engine::Ref<engine::GameObject> cardTitleObj;
  engine::Ref<engine::GameObject> diceTitleObj;
  engine::Ref<ui::Image> cityImage;
  // Tips.
  engine::Ref<ui::Text> tipText;
  engine::Ref<ui::CanvasGroup> tipCg;
  std::vector<std::string> tipCardGame;
  std::vector<std::string> tipDiceGame;
  // Estimate.
  engine::Ref<ui::CanvasGroup> estimateTimeCg;
  engine::Ref<ui::Text> estimateTimerText;
  // Players.
  engine::Ref<ui::Text> levelTextPlayer;
  engine::Ref<ui::Text> levelTextOpponent;
  engine::Ref<ui::Text> levelInfoText;
  engine::Ref<ui::Text> opponentText;
  engine::Ref<ui::Image> mainOpponentImage;  // its parent is the picture frame
  engine::Ref<ui::CanvasGroup> matchedTextCG;
  engine::Ref<engine::GameObject> rematchingTextObj;
  // Stake.
  std::vector<engine::Ref<ui::Text>> bothPlayerLobbyCoinText;
  engine::Ref<ui::CanvasGroup> opponentCoinTextCg;
  engine::Ref<ui::Text> totalCoinText;
  engine::Ref<engine::Transform> coinImage;  // where the coins fly
  engine::Ref<engine::Transform> userCoinsParent;
  engine::Ref<engine::Transform> opponentCoinsParent;
  std::vector<DummyUser> dummyUserList;

  // State.
  bool ismatched = false;
  core::LobbyClass currentLobbyData;
  bool hasLobbyData = false;
  engine::RoutineHandle searchRoutine;
  engine::RoutineHandle estimateRoutine;
  int cancelCount = 0;

 private:
  engine::Routine SearchOpponentRoutine();
  engine::Routine EstimateTimerRoutine(float t);
  engine::Routine StakeCoinsRoutine();
  void ShowRandomTip();
  void Disguise();
  void HandOverToMatch();
  ui::CanvasGroup* SearchingGroup();
  void LaunchCoin(engine::Transform& coin, engine::Vec3 direction, int pair, bool opponent);
  engine::Ref<ui::CanvasGroup> searchingGroup_;
};

}  // namespace online
