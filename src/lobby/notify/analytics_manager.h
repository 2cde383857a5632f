#pragma once
// The analytics sender: starts the analytics service, sets the external user
// id and records the game's three events. Every event carries the signed-in
// account's username; without an account record nothing is recorded. The
// first instance survives scene reloads; a later duplicate destroys itself.
// The operations others call are virtual so tests can observe them.
#include <string>
#include <string_view>

#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"

namespace services {
class CustomEvent;
}

namespace lobby {

inline constexpr std::string_view kMatchStartEventName = "MatchStartEvent";
inline constexpr std::string_view kChallengeCompletedEventName = "ChallengeCompletedEvent";
inline constexpr std::string_view kLevelUpEventName = "LevelUpEvent";
inline constexpr std::string_view kUsernameParameter = "username";
inline constexpr std::string_view kOpponentIsPlayerParameter = "opponentIsPlayer";
inline constexpr std::string_view kWithFriendParameter = "withFriend";
inline constexpr std::string_view kChallengeTypeParameter = "challengeType";
inline constexpr std::string_view kLevelParameter = "level";

class AnalyticsManager : public engine::Component {
 public:
  static AnalyticsManager* inst;
  const char* TypeName() const override { return "AnalyticsManager"; }
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The signed-in account's username becomes the external user id.
  virtual void SetAnalyticsUserId();
  // A card match started: whether the opponent is a player, whether a friend.
  virtual void SendStartMatchEvent();
  // A daily challenge's reward was claimed; the type's value name.
  virtual void CallCustomCompleteChallangeEvent(const std::string& challangeType);
  // The experience bar passed a level; the new level, counted from 0.
  virtual void SendLevelUpEvent(int level);

 private:
  engine::Routine StartAnalytics();
  // Builds the event (the username first), lets fill add the rest and
  // records it; any failure is logged and the game goes on.
  template <typename Fill>
  void Send(std::string_view name, Fill fill);
};

}  // namespace lobby
