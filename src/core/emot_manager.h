#pragma once
#include <string>

#include "core/records/match_records.h"
#include "platform/engine/game_object.h"

namespace core {

// The side an emote is shown on.
inline constexpr const char* kLocalEmoteSide = "player";
inline constexpr const char* kOpponentEmoteSide = "opponent";

// Emotes during a match and their record.
// Operations other subsystems call are virtual so tests can observe them.
class EmotManager : public engine::Component {
 public:
  static EmotManager* instance;
  const char* TypeName() const override { return "EmotManager"; }
  void Awake() override;
  void OnDestroy() override;

  // The emotes of the running turn.
  HistoryEmoteData historyData;

  // Starts a new emote record for the turn that begins.
  virtual void ResetEmoteHistory();
  // The emote panel is showing; board taps are refused while it is.
  virtual bool IsChatPanelOpen() const;
  virtual void CloseChatPanel();
  // Shows an emote on a side (kLocalEmoteSide or kOpponentEmoteSide).
  virtual void ShowEmote(const std::string& emote, const std::string& side);
};

}  // namespace core
