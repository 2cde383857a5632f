#pragma once
// Emotes during a match: the panel, the emoji and text bubbles of both sides
// in both modes, their sounds and their record in the match history.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/match_records.h"
#include "platform/engine/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphics.h"

namespace core {

// The side an emote is shown on.
inline constexpr const char* kLocalEmoteSide = "player";
inline constexpr const char* kOpponentEmoteSide = "opponent";
inline constexpr std::string_view kEmotesOffToast = "Emotes are turned off";
// Every text message plays this clip of allClips.
inline constexpr int kTextEmoteClip = 14;
// A text bubble holds at most this many characters; a longer peer text is cut.
inline constexpr std::size_t kMaxEmoteTextChars = 48;
// Seconds an emote shows: a text bubble, and an emoji per animation clip.
inline constexpr double kEmoteSeconds = 3;
inline constexpr float kEmojiSize = 180;

// The emoji index an emote names: a decimal integer. Anything else is a text.
std::optional<int> EmojiIndex(std::string_view emote);
// A text as a bubble shows it: control characters as spaces, at most
// kMaxEmoteTextChars characters (whole UTF-8 characters; broken bytes dropped).
std::string BubbleText(std::string_view text);

// Operations other subsystems call are virtual so tests can observe them.
class EmotManager : public engine::Component {
 public:
  static EmotManager* instance;
  const char* TypeName() const override { return "EmotManager"; }
  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnDestroy() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  // The emotes of the running turn.
  HistoryEmoteData historyData;

  // A tap on an emote of the panel; scene files bind "EmotButtonClick(<emote>)".
  void EmotButtonClick(const std::string& emotMsg);
  void MainEmotButtonClick();
  void ChatPanelCloseButtonClick();
  void ChangeEmoteSetting();
  // Starts a new emote record for the turn that begins.
  virtual void ResetEmoteHistory();
  // The emote panel is showing; board taps are refused while it is.
  virtual bool IsChatPanelOpen() const;
  virtual void CloseChatPanel();
  // Shows an emote on a side (kLocalEmoteSide or kOpponentEmoteSide).
  virtual void ShowEmote(const std::string& emote, const std::string& side);
  // A recorded emote during a replay.
  void ReplayEmote(const std::string& emote, bool isLocal);
  // The end of a match: the panel closed, leftover emojis gone.
  virtual void ClearEmotes();

  engine::Ref<engine::GameObject> emotChatPanel;
  engine::Ref<ui::Image> emoteButton;
  std::string enableSp, disableSp;
  std::vector<engine::Ref<engine::GameObject>> emojiTemplates;
  engine::Ref<engine::Transform> emotEmojiParentThisPlayerCard, emotEmojiParentOtherPlayerCard;
  engine::Ref<engine::Transform> emotEmojiParentThisPlayerDice, emotEmojiParentOtherPlayerDice;
  engine::Ref<engine::GameObject> emotTextObjThisPlayerCard, emotTextObjOtherPlayerCard;
  engine::Ref<engine::GameObject> emotTextObjThisPlayerDice, emotTextObjOtherPlayerDice;
  engine::Ref<ui::Text> emotTextMsgThisPlayerCard, emotTextMsgOtherPlayerCard;
  engine::Ref<ui::Text> emotTextMsgThisPlayerDice, emotTextMsgOtherPlayerDice;
  std::vector<std::string> allClips;
  engine::Ref<engine::AudioSource> auPlayerEmote, auEnemyEmote;
  engine::Ref<engine::GameObject> currentObj, currentObjEnemy;

 private:
  void RecordEmote(const std::string& emote, bool isLocal);
  // Hides a bubble or destroys an emoji held as a side's current emote.
  void RemoveCurrent(bool local);
  void RefreshSwitch();
  engine::Routine DisplayRoutine(engine::Ref<engine::GameObject> shown, bool emoji, bool local, double seconds);

  // Each side's display routine and whether its current emote is an emoji
  // (destroyed) or a bubble (hidden); a replaced emote's routine is stopped.
  engine::RoutineHandle localRoutine_, enemyRoutine_;
  bool shownIsEmoji_[2] = {false, false};
};

}  // namespace core
