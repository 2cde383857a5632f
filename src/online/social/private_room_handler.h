#pragma once
#include <string>
#include <string_view>

#include "core/match/match_surroundings.h"
#include "online/messages/socket_receive_data.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/ui/graphics.h"
#include "platform/ui/input_field.h"
#include "platform/ui/toggle.h"

namespace online {

inline constexpr std::string_view kChooseRoomModeToast = "Choose a game mode first";
// The waiting room stays open while the connection is down; this says why.
inline constexpr std::string_view kRoomOfflineToast = "Not connected. The room stays open until you are back.";
inline constexpr std::string_view kInvalidRoomCodeToast = "That room code is not valid";
inline constexpr std::string_view kShortRoomCodeToast = "A room code has 6 characters";
inline constexpr std::string_view kWaitForCodeToast = "Wait a moment for the room code";
inline constexpr std::string_view kRoomShareSubject = "Join my chiprow room";
inline constexpr std::string_view kRoomShareTextStart = "Join my private room in chiprow with the code ";
inline constexpr std::string_view kRoomShareTextEnd = " and let's play!";
// Never part of a code: it separates values in log lines.
inline constexpr std::string_view kForbiddenCodeText = "|";
inline constexpr std::size_t kRoomCodeLength = 6;
// Longest code a join sends: codes are short, so a longer text is refused.
inline constexpr std::size_t kMaxRoomCodeChars = 12;
inline constexpr std::string_view kWaitingRoomExitCountKey = "privateRoomExitCount";
inline constexpr float kCodeRevealStep = 0.1f;
inline constexpr float kCodeRevealMin = 0.3f;
inline constexpr float kCodeRevealMax = 0.6f;
inline constexpr float kWaitingRoomInterstitialSeconds = 0.5f;

// What a typed room code becomes: upper case.
std::string NormalizeRoomCode(const std::string& typed);
// The toast that refuses a normalized code, or empty when it may be sent.
std::string_view RoomCodeRefusal(const std::string& code);

// Private rooms between friends.
// Operations other subsystems call are virtual so tests can observe them.
class PrivateRoomHandler : public engine::Component, public core::RoomScreens {
 public:
  static PrivateRoomHandler* instance;
  const char* TypeName() const override { return "PrivateRoomHandler"; }
  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  // Popups closed through their faders.
  engine::Ref<engine::GameObject> createRoomScreen, joinRoomScreen, waitingRoomScreen;
  engine::Ref<ui::Toggle> toggleCard, toggleDice;
  engine::Ref<ui::InputField> joinRoomInput;
  // Its parent is the code display.
  engine::Ref<ui::Text> waitingRoomCodeText;
  engine::Ref<engine::GameObject> waitingLoadObj;

  std::string currentRoomCode;
  engine::RoutineHandle roomCodeRevealRoutine;

  int GetWaitingRoomExitCount() const;
  void SetWaitingRoomExitCount(int count);

  virtual void OpenCreateRoom();
  virtual void OpenJoinRoom();
  void CreateRoomCloseClick();
  void JoinRoomCloseClick();
  void PlayButtonSoundWhileToggleChange(bool myValue);
  void CreateRoomButtonClick();
  void JoinRoomButtonClick();
  void WaitingRoomBackClick();
  void WaitingRoomInviteClick();
  // Closes the waiting, create and join screens; every online match start calls it.
  void CloseAllRoomScreens() override;
  // The code of the room the server created for the player.
  virtual void SetRoomCode(const std::string& code);
  virtual void OnRoomError(const PrivateRoomErrorData& error);
  // With close set, closes the create popup, or else the join popup.
  bool IsRoomPopupOpen(bool close);
  bool IsWaitingRoomOpen() const;

 private:
  engine::Routine RoomCodeRevealRoutine();
  engine::Routine WaitingRoomInterstitialRoutine();
  engine::RoutineHandle interstitialRoutine_;
};

}  // namespace online
