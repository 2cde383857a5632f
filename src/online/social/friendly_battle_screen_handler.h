#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/match/game_enums.h"
#include "core/player_data/lobby_class.h"
#include "online/messages/socket_receive_data.h"
#include "platform/engine/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/ui/graphics.h"

namespace online {

inline constexpr std::string_view kChooseModeToast = "Choose a game mode first";
inline constexpr std::string_view kBattleTooFewCoinsToast = "You need more coins for this table";
inline constexpr std::string_view kFriendTooFewCoinsToast = "Your friend has too few coins for this table";
// Level texts of the friendly-battle screens (and of the experience bar).
inline constexpr std::string_view kBattleLevelPrefix = "Level ";
// The mode buttons' argument that picks the card mode; anything else is dice.
inline constexpr std::string_view kCardModeText = "card";
inline constexpr std::string_view kReceiveScreenParameter = "Show";
inline constexpr std::string_view kBattleCancelCountKey = "friendlyBattleCancelCount";
inline constexpr float kInviteSettleSeconds = 0.5f;
inline constexpr float kReceiveHideSeconds = 0.2f;
inline constexpr float kCancelInterstitialSeconds = 1;
// Index of the receive screen's entry in the opponent arrays.
inline constexpr std::size_t kReceiveOpponentEntry = 2;

// The stake table of a lobby name (letter case ignored); the first table
// when none has it, as for the running match.
core::LobbyClass FindLobby(const std::string& lobbyName);
// Every second stored count shows an interstitial.
inline bool IsInterstitialCount(int count) { return count % 2 == 0; }

// Friendly battles: the invite to a friend and the answer to one.
// Operations other subsystems call are virtual so tests can observe them.
class FriendlyBattleScreenHandler : public engine::Component {
 public:
  static FriendlyBattleScreenHandler* instance;
  const char* TypeName() const override { return "FriendlyBattleScreenHandler"; }
  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnDestroy() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  // ------------------------------------------------------------ scene
  engine::Ref<engine::GameObject> lobbySelectionScreen;
  engine::Ref<engine::GameObject> sentScreen;
  engine::Ref<engine::GameObject> sentCardObject, sentDiceObject;
  engine::Ref<ui::Text> sentCoinAmountText;
  engine::Ref<ui::Image> sentLobbyCityImage;
  // Shown and hidden through its animator's parameter.
  engine::Ref<engine::GameObject> receiveScreen;
  engine::Ref<engine::GameObject> receiveCardObject, receiveDiceObject;
  engine::Ref<ui::Text> receiveLobbyCoinText;
  engine::Ref<ui::Image> receiveLobbyCityImage;
  engine::Ref<engine::GameObject> cardSelectObj, diceSelectObj;
  std::vector<engine::Ref<ui::Image>> playerProfileImage;
  std::vector<engine::Ref<ui::Text>> playerNameText, playerLevelText;
  // Entry 2 belongs to the receive screen.
  std::vector<engine::Ref<ui::Image>> opponentProfileImage;
  std::vector<engine::Ref<ui::Text>> opponentNameText, opponentLevelText;

  // ------------------------------------------------------------ state
  core::GameType currentSelectedGameType = core::GameType::None;
  FriendItemData selectedFriend;
  bool requestErrorReceived = false;
  std::string requestErrorMessage;
  std::string incomingGameId;
  // The table of the shown invite; the running match keeps its own.
  std::string incomingLobbyName;
  engine::RoutineHandle friendlyBattleRequestRoutine;

  int GetBattleCancelCount() const;
  void SetBattleCancelCount(int count);

  // ------------------------------------------------------------ operations
  virtual void OpenForFriend(const FriendItemData& friendData);
  void RefreshModeMarks();
  void SelectMode(std::string_view type);
  void FriendlyBattleTableClick(int tableIndex);
  void CancelClickFriendlyBattleRequestSent();
  void BackFrienlyBattleClick();
  // A friend's invite arrived.
  virtual void OnBattleRequestReceived(const FriendBattleReqReceiveData& invite);
  void FriendlyBattleAcceptClick();
  void FriendlyBattleRejectClick();
  virtual void HideReceivePopup();
  // The server reports the invited friend unavailable.
  virtual void OnBattleRequestError(const std::string& message);
  virtual void ReturnToHome();
  virtual void HideFriendlyBattleScreens();
  bool IsBattlePopupOpen() const;
  bool IsChoiceOpen() const;

 private:
  void Answer(bool accept);
  void ShowHome();
  engine::Routine FriendlyBattleRequestRoutine(std::string lobbyName);
  engine::Routine HideAfterDelayRoutine();
  engine::Routine DelayedInterstitialRoutine();
  engine::RoutineHandle hideRoutine_, interstitialRoutine_;
};

}  // namespace online
