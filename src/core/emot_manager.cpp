/*
 * Shows, records, sends and times out the emotes of both players. A tap arrives through CallMethod
 * or EmotButtonClick, goes to ShowEmote for the local side and then, against an online player, to
 * the match link. ShowEmote decides between emoji and text, records the emote, replaces what that
 * side was showing and starts DisplayRoutine to remove it later. Each side has its own current
 * object, routine handle and shownIsEmoji_ flag, and these three must change together because
 * RemoveCurrent relies on them to clean up.
 */
#include "core/emot_manager.h"

#include <charconv>

#include "core/feedback/notification_handler.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "core/match/match_surroundings.h"
#include "core/player_data/player_data_manager.h"
#include "platform/engine/animator.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"
#include "platform/util/log.h"

namespace core {

EmotManager* EmotManager::instance = nullptr;

namespace {

constexpr std::string_view kEmoteButtonMethod = "EmotButtonClick(";

void Click() {
  if (auto* sound = SoundManager::Instance) sound->PlayButtonClick();
}

bool DiceMatch() {
  const auto* match = GameManager::instance;
  return match && match->gameType == GameType::Dice;
}

// Does nothing outside a dice match.
void SetOverlay(bool open) {
  auto* match = GameManager::instance;
  if (!match || match->gameType != GameType::Dice) return;
  if (MatchMode* mode = match->Mode(GameType::Dice)) mode->SetOverlayOpen(open);
}

// Emotes count as on when there is no player data manager.
int EmotesSetting() {
  const auto* data = PlayerDataManager::Instance;
  return data ? data->GetEmotesOn() : 1;
}

// The length of the UTF-8 character starting with byte b; 0 for a byte that
// cannot start one.
std::size_t Utf8Length(unsigned char b) {
  // The leading bits give the length: 0xE2 starts a three-byte character, while a continuation
  // byte such as 0x82 matches no case and gives 0.
  if (b < 0x80) return 1;
  if ((b & 0xE0) == 0xC0) return 2;
  if ((b & 0xF0) == 0xE0) return 3;
  if ((b & 0xF8) == 0xF0) return 4;
  return 0;
}

}  // namespace

// The whole string has to be a number: "12" gives 12, while "12a", "+5", an empty string or a
// value too large for int give nothing and so count as text. "-1" does parse, and ShowEmote
// rejects it by range.
std::optional<int> EmojiIndex(std::string_view emote) {
  if (emote.empty()) return std::nullopt;
  int value = 0;
  const char* end = emote.data() + emote.size();
  const auto [ptr, ec] = std::from_chars(emote.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::string BubbleText(std::string_view text) {
  std::string out;
  std::size_t chars = 0;
  // The limit counts characters, not bytes, so 48 four-byte characters may fill 192 bytes.
  for (std::size_t i = 0; i < text.size() && chars < kMaxEmoteTextChars;) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t n = Utf8Length(b);
    bool whole = n > 0 && i + n <= text.size();
    for (std::size_t k = 1; whole && k < n; ++k) whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (!whole) {
      // Just one byte is skipped, so a valid character after a broken start survives: 0xE2
      // followed by 'A' drops 0xE2 and keeps 'A'.
      ++i;
      continue;
    }
    if (n == 1 && (b < 0x20 || b == 0x7F))
      out.push_back(' ');
    else
      out.append(text.substr(i, n));
    i += n;
    ++chars;
  }
  return out;
}

void EmotManager::Reflect(engine::Reflector& r) {
  r.Field("emotChatPanel", emotChatPanel);
  r.Field("emoteButton", emoteButton);
  r.Field("enableSp", enableSp);
  r.Field("disableSp", disableSp);
  r.Field("emojiTemplates", emojiTemplates);
  r.Field("emotEmojiParentThisPlayerCard", emotEmojiParentThisPlayerCard);
  r.Field("emotEmojiParentOtherPlayerCard", emotEmojiParentOtherPlayerCard);
  r.Field("emotEmojiParentThisPlayerDice", emotEmojiParentThisPlayerDice);
  r.Field("emotEmojiParentOtherPlayerDice", emotEmojiParentOtherPlayerDice);
  r.Field("emotTextObjThisPlayerCard", emotTextObjThisPlayerCard);
  r.Field("emotTextObjOtherPlayerCard", emotTextObjOtherPlayerCard);
  r.Field("emotTextObjThisPlayerDice", emotTextObjThisPlayerDice);
  r.Field("emotTextObjOtherPlayerDice", emotTextObjOtherPlayerDice);
  r.Field("emotTextMsgThisPlayerCard", emotTextMsgThisPlayerCard);
  r.Field("emotTextMsgOtherPlayerCard", emotTextMsgOtherPlayerCard);
  r.Field("emotTextMsgThisPlayerDice", emotTextMsgThisPlayerDice);
  r.Field("emotTextMsgOtherPlayerDice", emotTextMsgOtherPlayerDice);
  r.Field("allClips", allClips);
  r.Field("auPlayerEmote", auPlayerEmote);
  r.Field("auEnemyEmote", auEnemyEmote);
}

void EmotManager::Awake() {
  // The first instance keeps the accessor.
  if (!instance) instance = this;
  RefreshSwitch();
  // The qualified name calls this class's own version, even if a subclass overrides the virtual
  // method.
  EmotManager::ResetEmoteHistory();
}

void EmotManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// With dryRun the result says whether the name can be handled, and nothing is run.
bool EmotManager::CallMethod(std::string_view name, bool dryRun) {
  struct Entry {
    std::string_view name;
    void (EmotManager::*fn)();
  };
  static const Entry kButtons[] = {
      {"MainEmotButtonClick", &EmotManager::MainEmotButtonClick},
      {"ChatPanelCloseButtonClick", &EmotManager::ChatPanelCloseButtonClick},
      {"ChangeEmoteSetting", &EmotManager::ChangeEmoteSetting},
  };
  for (const Entry& e : kButtons) {
    if (e.name != name) continue;
    if (!dryRun) (this->*e.fn)();
    return true;
  }
  // The text between the parentheses becomes the emote, so "EmotButtonClick(5)" passes "5". The
  // size check comes first so that the bare prefix is refused.
  if (name.size() > kEmoteButtonMethod.size() && name.starts_with(kEmoteButtonMethod) && name.back() == ')') {
    if (!dryRun)
      EmotButtonClick(std::string(name.substr(kEmoteButtonMethod.size(), name.size() - kEmoteButtonMethod.size() - 1)));
    return true;
  }
  return false;
}

void EmotManager::RefreshSwitch() {
  if (emoteButton) emoteButton->sprite = EmotesSetting() == 1 ? enableSp : disableSp;
}

void EmotManager::ResetEmoteHistory() {
  // The old items are dropped as well; without a match turnIndex keeps its default.
  historyData = HistoryEmoteData{};
  if (const auto* match = GameManager::instance) historyData.turnIndex = match->GetHistoryTurnCount();
}

bool EmotManager::IsChatPanelOpen() const { return emotChatPanel && emotChatPanel->activeInHierarchy(); }

void EmotManager::CloseChatPanel() {
  if (emotChatPanel) emotChatPanel->SetActive(false);
}

void EmotManager::MainEmotButtonClick() {
  Click();
  SetOverlay(true);
  if (emotChatPanel) emotChatPanel->SetActive(true);
}

void EmotManager::ChatPanelCloseButtonClick() {
  Click();
  SetOverlay(false);
  CloseChatPanel();
}

void EmotManager::ChangeEmoteSetting() {
  // Any value other than 1 is switched to 1. The sprite is refreshed afterwards because it is
  // chosen from the stored setting.
  if (auto* data = PlayerDataManager::Instance) data->SetEmotesOn(data->GetEmotesOn() == 1 ? 0 : 1);
  RefreshSwitch();
  Click();
}

void EmotManager::EmotButtonClick(const std::string& emotMsg) {
  // The player's previous emote goes away even when emotes are off and a toast is shown instead.
  RemoveCurrent(true);
  if (EmotesSetting() != 1) {
    if (auto* toasts = NotificationHandler::Instance) toasts->ShowToast(std::string(kEmotesOffToast));
  } else {
    ShowEmote(emotMsg, kLocalEmoteSide);
    GameManager* match = GameManager::instance;
    if (match && match->currentOpponentType == OpponentType::vsPlayer) {
      auto* link = MatchLink::instance;
      if (link && link->IsSocketConnected())
        link->SendEmote(emotMsg);
      else
        util::LogInfo("the emote is not sent: the socket is down");
    }
    // The emote challenge counts the first emote of the match.
    if (match && match->GetEmoteChallengeCounted() == 0) match->events.Emit(EmoteSentEvent{match->currentOpponentType});
    SetOverlay(false);
  }
  CloseChatPanel();
}

void EmotManager::RemoveCurrent(bool local) {
  engine::Ref<engine::GameObject>& current = local ? currentObj : currentObjEnemy;
  engine::RoutineHandle& routine = local ? localRoutine_ : enemyRoutine_;
  // The timer is stopped first, otherwise the old routine could later hide a bubble that has been
  // shown again.
  StopCoroutine(routine);
  if (engine::GameObject* shown = current.get()) {
    // An emoji is an instance made for one showing, so it is destroyed. A bubble is a scene object
    // used again for the next text, so it is hidden.
    if (shownIsEmoji_[local ? 0 : 1])
      scene().Destroy(shown);
    else
      shown->SetActive(false);
  }
  current = nullptr;
}

void EmotManager::ShowEmote(const std::string& emote, const std::string& side) {
  const bool local = side == kLocalEmoteSide;
  const auto* match = GameManager::instance;
  const std::optional<int> emoji = EmojiIndex(emote);
  // A number without a template is dropped, not shown as text: with 10 templates, "12" ends here
  // before it is recorded.
  if (emoji && (*emoji < 0 || *emoji >= static_cast<int>(emojiTemplates.size()) || !emojiTemplates[*emoji])) {
    util::LogWarning("emote ", emote, " names no emoji: ignored");
    return;
  }
  // Recording comes before the settings check, so an emote that is not displayed can still enter
  // the history. Replays are left out so that played-back emotes are not recorded again.
  if (!match || match->currentOpponentType != OpponentType::Replay) RecordEmote(emote, local);
  if (EmotesSetting() == 0) return;
  // Has to run before the new object is stored, since it reads this side's current object and its
  // emoji flag.
  RemoveCurrent(local);

  const bool dice = DiceMatch();
  engine::AudioSource* source = (local ? auPlayerEmote : auEnemyEmote).get();
  std::string clip;
  if (emoji) {
    engine::Transform* parent = dice ? (local ? emotEmojiParentThisPlayerDice : emotEmojiParentOtherPlayerDice).get()
                                     : (local ? emotEmojiParentThisPlayerCard : emotEmojiParentOtherPlayerCard).get();
    engine::GameObject* shown =
        scene().Instantiate(emojiTemplates[*emoji].get(), parent ? parent->gameObject() : nullptr);
    shown->SetActive(true);
    shown->transform().sizeDelta = {kEmojiSize, kEmojiSize};
    shown->transform().anchoredPosition = {0, 0};
    const auto* animator = shown->GetComponent<engine::Animator>();
    // A missing animator or one without clips counts as a single clip below. Two clips keep the
    // emoji up for 3 * 2 = 6 seconds.
    const int clips = animator ? animator->ClipCount() : 0;
    (local ? currentObj : currentObjEnemy) = shown;
    shownIsEmoji_[local ? 0 : 1] = true;
    (local ? localRoutine_ : enemyRoutine_) =
        StartCoroutine(DisplayRoutine(shown, true, local, kEmoteSeconds * (clips > 0 ? clips : 1)));
    // clip stays empty when the list has no entry for this emoji.
    if (*emoji < static_cast<int>(allClips.size())) clip = allClips[*emoji];
  } else {
    engine::GameObject* bubble = dice ? (local ? emotTextObjThisPlayerDice : emotTextObjOtherPlayerDice).get()
                                      : (local ? emotTextObjThisPlayerCard : emotTextObjOtherPlayerCard).get();
    ui::Text* label = dice ? (local ? emotTextMsgThisPlayerDice : emotTextMsgOtherPlayerDice).get()
                           : (local ? emotTextMsgThisPlayerCard : emotTextMsgOtherPlayerCard).get();
    if (label) label->text = BubbleText(emote);
    // Without a bubble object nothing is shown or timed, but the sound below is still requested.
    if (bubble) {
      bubble->SetActive(true);
      (local ? currentObj : currentObjEnemy) = bubble;
      shownIsEmoji_[local ? 0 : 1] = false;
      (local ? localRoutine_ : enemyRoutine_) = StartCoroutine(DisplayRoutine(bubble, false, local, kEmoteSeconds));
    }
    if (kTextEmoteClip < static_cast<int>(allClips.size())) clip = allClips[kTextEmoteClip];
  }
  if (auto* sound = SoundManager::Instance) sound->PlayEmoteSound(source, clip);
}

// shown is taken by value so that the coroutine keeps its own reference across the wait.
engine::Routine EmotManager::DisplayRoutine(engine::Ref<engine::GameObject> shown, bool emoji, bool local,
                                            double seconds) {
  co_await engine::Wait(seconds);
  // The object may be gone by the time the wait ends.
  if (shown) {
    if (emoji)
      scene().Destroy(shown.get());
    else
      shown->SetActive(false);
  }
  engine::Ref<engine::GameObject>& current = local ? currentObj : currentObjEnemy;
  // Clears the side's slot if it still holds this emote; a different one is left alone.
  if (current.get() == shown.get()) current = nullptr;
}

// Against the computer, emotes of both sides are recorded whoever's turn it is. In other matches
// an emote that arrives outside the local player's turn is left out.
void EmotManager::RecordEmote(const std::string& emote, bool isLocal) {
  const auto* match = GameManager::instance;
  if (!match) return;
  const bool computer = match->currentOpponentType == OpponentType::vsAI ||
                        match->currentOpponentType == OpponentType::vsComputer;
  // Online only the emotes of the local player's turn go into the record.
  if (!match->isMyTurn && !computer) return;
  HistoryEmoteItem item;
  item.es = emote;
  item.id = match->GetHistoryPlayerIndex(isLocal);
  item.t = match->GetElapsedTurnTime();
  historyData.items.push_back(std::move(item));
}

void EmotManager::ReplayEmote(const std::string& emote, bool isLocal) {
  ShowEmote(emote, isLocal ? kLocalEmoteSide : kOpponentEmoteSide);
}

// Stops both display timers too, through RemoveCurrent; the recorded history is not touched.
void EmotManager::ClearEmotes() {
  CloseChatPanel();
  RemoveCurrent(true);
  RemoveCurrent(false);
}

}  // namespace core
