#pragma once
// Small steps the parts of the dice-match controller share (set-up, plays,
// game end, online): reading a roll, whose chip code is whose, and the
// tutorial popup and backdrop.
#include <string>
#include <string_view>
#include <vector>

#include "core/bording_handler.h"
#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "platform/engine/game_object.h"

namespace dicemode {

// The delayed highlight of a roll; a new match cancels a pending one.
inline constexpr const char* kHighlightInvoke = "HighlightMove";
inline constexpr const char* kTutorialOkLabel = "OK";

inline bool IsDie(int value) { return value >= 1 && value <= 6; }

// The first two values when they are two dice.
inline bool IsDicePair(const std::vector<int>& dice) {
  return dice.size() >= 2 && IsDie(dice[0]) && IsDie(dice[1]);
}

inline int PairSum(const std::vector<int>& dice) { return dice.size() >= 2 ? dice[0] + dice[1] : 0; }

inline bool IsAgainstComputer(core::OpponentType type) {
  return type == core::OpponentType::vsAI || type == core::OpponentType::vsComputer;
}

inline bool IsOnline(const core::GameManager& match) {
  return match.currentOpponentType == core::OpponentType::vsPlayer;
}

inline int OwnCode(const core::GameManager& match) { return IsOnline(match) && !match.isThisPlayer ? 2 : 1; }

inline int OpponentCode(const core::GameManager& match) { return OwnCode(match) == 1 ? 2 : 1; }

inline void SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

template <typename T>
void SetObjectActive(const engine::Ref<T>& component, bool on) {
  if (component) component->gameObject()->SetActive(on);
}

template <typename T>
void SetComponentEnabled(const engine::Ref<T>& component, bool on) {
  if (component) component->SetEnabled(on);
}

inline void PlayClip(std::string core::SoundManager::*clip) {
  if (auto* sound = core::SoundManager::Instance) sound->PlayEffect(sound->*clip);
}

inline void ShowBackdrop(int sortingOrder) {
  auto* tutorial = core::BordingHandler::instance;
  if (!tutorial || !tutorial->blackBg) return;
  tutorial->blackBg->sortingOrder = sortingOrder;
  tutorial->blackBg->gameObject()->SetActive(true);
}

inline void SetDiceTutorialStep(int step) {
  if (auto* tutorial = core::BordingHandler::instance) tutorial->SetDiceTutorialStep(step);
}

inline void ShowTutorialPopup(const char* title, const char* body, bool showOk, float x, float y) {
  auto* tutorial = core::BordingHandler::instance;
  if (!tutorial) return;
  tutorial->ShowTutorialPopup(title, body, showOk, kTutorialOkLabel);
  tutorial->MoveTutorialPopup(x, y);
}

}  // namespace dicemode
