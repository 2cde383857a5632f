/*
 * Runs the tutorial overlay around step numbers kept in the preference store. Match code shows
 * popups and hands through the public calls; a button press arrives by name in CallMethod, and its
 * handler closes what was open, stores the next step and may open the next tip. The layer updates
 * read the stored step back, so a step has to be stored before they are called. Empty scene
 * references are skipped throughout.
 */
#include "core/bording_handler.h"

#include <algorithm>

#include "core/feedback/sound_manager.h"
#include "core/match/game_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"

namespace core {

namespace {

// The stored steps at which an OK button moves the tutorial on: dice 1 goes to 2, 5 to 6 and 6 to
// 7, cards 3 straight to 5.
constexpr int kPlacedTipCardStep = 3;
constexpr int kRollOffDiceStep = 1;
constexpr int kPlacedTipDiceStep = 5;
constexpr int kSpecialMoveDiceStep = 6;
constexpr int kSpecialMoveBackdropOrder = 4;

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

void SetText(const engine::Ref<ui::Text>& text, const std::string& value) {
  if (text) text->text = value;
}

void PlayClick() {
  if (auto* sound = SoundManager::Instance) sound->PlayButtonClick();
}

bool IsCovered(GameStatus status) {
  return status == GameStatus::PAUSE || status == GameStatus::WIN || status == GameStatus::OVER;
}

// The tutorials belong to matches against the computer; an online match
// never moves a step.
const GameManager* OfflineMatch() {
  // Null stands for no match as well as for an online one, so callers need a single test.
  const GameManager* match = GameManager::instance;
  return match && match->currentOpponentType != OpponentType::vsPlayer ? match : nullptr;
}

// A world position as a point of the canvas that holds hand.
engine::Vec3 CanvasPointOf(const engine::GameObject& hand, engine::Vec3 world) {
  const engine::Camera* camera = hand.scene().mainCamera();
  const ui::Canvas* canvas = hand.canvas();
  // Without a camera or a canvas there is nothing to convert with, and the hand takes the world
  // numbers as they are.
  if (!camera || !canvas) return world;
  const engine::Vec2 p = ui::ScreenToCanvas(*canvas, camera->WorldToScreenPoint(world));
  return {p.x, p.y, 0};
}

}  // namespace

// Hands are placed from world positions, so a UI target makes a round trip: canvas to screen to
// world here, then back to the hand's own canvas in CanvasPointOf.
engine::Vec3 WorldPositionOf(const engine::Transform& target) {
  const engine::Vec3 at = target.position();
  const engine::GameObject* go = target.gameObject();
  const ui::Canvas* canvas = go->canvas();
  const engine::Camera* camera = go->scene().mainCamera();
  if (!target.isRect || !canvas || !camera) return at;
  return camera->ScreenToWorldPoint(ui::CanvasToScreen(*canvas, {at.x, at.y}));
}

BordingHandler* BordingHandler::instance = nullptr;

void BordingHandler::Awake() { instance = this; }

void BordingHandler::OnDestroy() {
  // The slot is cleared only by its current holder: if a newer handler has already woken,
  // destroying the old one leaves the newer one reachable.
  if (instance == this) instance = nullptr;
}

// Returns whether the name is a known button; with dryRun it answers without pressing it. The
// calls go through member pointers to virtual methods, so an override in a subclass is the one
// that runs.
bool BordingHandler::CallMethod(std::string_view name, bool dryRun) {
  void (BordingHandler::*button)() = nullptr;
  if (name == "PopUpOkClick") button = &BordingHandler::PopUpOkClick;
  if (name == "CardSingleOkClick") button = &BordingHandler::CardSingleOkClick;
  if (name == "CardDoubleOkClick") button = &BordingHandler::CardDoubleOkClick;
  if (name == "DiceSpecialMoveOkClick") button = &BordingHandler::DiceSpecialMoveOkClick;
  if (!button) return false;
  if (!dryRun) (this->*button)();
  return true;
}

// ------------------------------------------------------------ stored values

int BordingHandler::GetCardTutorialStep() const { return scene().prefs().GetInt(kCardTutorialStepKey, 0); }
void BordingHandler::SetCardTutorialStep(int step) { scene().prefs().SetInt(kCardTutorialStepKey, step); }
// A key that was never written reads as step 0, the start of the tutorial.
int BordingHandler::GetDiceTutorialStep() const { return scene().prefs().GetInt(kDiceTutorialStepKey, 0); }
void BordingHandler::SetDiceTutorialStep(int step) { scene().prefs().SetInt(kDiceTutorialStepKey, step); }

bool BordingHandler::GetSingleEyeTipSeen() const { return scene().prefs().GetInt(kSingleEyeTipSeenKey, 0) == 1; }
void BordingHandler::SetSingleEyeTipSeen(bool seen) { scene().prefs().SetInt(kSingleEyeTipSeenKey, seen ? 1 : 0); }
bool BordingHandler::GetDoubleEyeTipSeen() const { return scene().prefs().GetInt(kDoubleEyeTipSeenKey, 0) == 1; }
void BordingHandler::SetDoubleEyeTipSeen(bool seen) { scene().prefs().SetInt(kDoubleEyeTipSeenKey, seen ? 1 : 0); }

// ------------------------------------------------------------ popup and hands

void BordingHandler::ShowTutorialPopup(const std::string& title, const std::string& body, bool showOk,
                                       const std::string& okLabel) {
  SetActive(okButton, showOk);
  SetText(okText, okLabel);
  SetText(titleText, title);
  SetText(bodyText, body);
  SetActive(popUp, true);
  // Showing a popup clears the hands, so a step that wants both must place its hands after this
  // call.
  HideHandPointers();
}

void BordingHandler::MoveTutorialPopup(float x, float y) {
  if (popUp) popUp->transform().anchoredPosition = {x, y};
}

void BordingHandler::HideTutorialPopup() { SetActive(popUp, false); }

void BordingHandler::ShowHandPointers(const std::vector<engine::Vec3>& positions) {
  // A roll of 11 highlights every empty cell: there may be more positions
  // than hands, and the hands there are point at the first of them.
  const std::size_t shown = std::min(positions.size(), handObj.size());
  // Walks all hands, not just the shown ones, so those left from a longer list go away: with 5
  // hands and 2 positions, hands 0 and 1 point and 2 to 4 are hidden.
  for (std::size_t i = 0; i < handObj.size(); ++i) {
    engine::GameObject* hand = handObj[i].get();
    if (!hand) continue;
    if (i < shown) {
      hand->transform().SetPosition(CanvasPointOf(*hand, positions[i]));
      // Undoes the smaller scale that ShowButtonPointer may have left on the first hand.
      hand->transform().localScale = {1, 1, 1};
    }
    hand->SetActive(i < shown);
  }
}

void BordingHandler::ShowButtonPointer(engine::Vec3 position) {
  ShowHandPointers({position});
  // Has to follow ShowHandPointers, which sets the scale back to 1.
  if (!handObj.empty() && handObj.front()) handObj.front()->transform().localScale = {kButtonPointerScale, kButtonPointerScale, 1};
}

void BordingHandler::HideHandPointers() {
  for (const auto& hand : handObj) SetActive(hand, false);
}

void BordingHandler::ShowBackdrop(int sortingOrder) {
  if (!blackBg) return;
  blackBg->sortingOrder = sortingOrder;
  blackBg->gameObject()->SetActive(true);
}

void BordingHandler::HideBackdrop() {
  if (blackBg) blackBg->gameObject()->SetActive(false);
}

// ------------------------------------------------------------ buttons

void BordingHandler::PopUpOkClick() {
  PlayClick();
  HideTutorialPopup();
  const GameManager* match = OfflineMatch();
  if (match && match->gameType == GameType::Dice) {
    const int step = GetDiceTutorialStep();
    if (step == kRollOffDiceStep) {
      // The new step is stored and the backdrop hidden before the event goes out, so its listeners
      // already find step 2.
      SetDiceTutorialStep(kRollOffDiceStep + 1);
      HideBackdrop();
      // The roll-off waits for this before it shows its dice.
      GameManager::instance->events.Emit(RollOffTipClosedEvent{});
      return;
    }
    if (step == kPlacedTipDiceStep) {
      // The backdrop stays up for the special-move tip, so this branch returns before the
      // HideBackdrop at the end; DiceSpecialMoveOkClick takes it down.
      SetDiceTutorialStep(kSpecialMoveDiceStep);
      ShowBackdrop(kSpecialMoveBackdropOrder);
      SetActive(diceSpecialMovePopUp, true);
      return;
    }
  } else if (match && match->gameType == GameType::Cards && GetCardTutorialStep() == kPlacedTipCardStep) {
    // Stored first because UpdateCardTutorialLayers reads it back: only with the finished step
    // does it remove the canvases.
    SetCardTutorialStep(kCardTutorialDoneStep);
    HideBackdrop();
    UpdateCardTutorialLayers(GameStatus::PLAYING);
    return;
  }
  // At any other step, online or without a match, OK just closes the popup and leaves the stored
  // step alone.
  HideBackdrop();
}

void BordingHandler::CardSingleOkClick() {
  PlayClick();
  SetActive(cardSingleEyeJokerPopUp, false);
  HideBackdrop();
  // Stored whatever the kind of match, unlike the tutorial steps.
  SetSingleEyeTipSeen(true);
}

void BordingHandler::CardDoubleOkClick() {
  PlayClick();
  SetActive(cardDoubleEyeJokerPopUp, false);
  HideBackdrop();
  SetDoubleEyeTipSeen(true);
}

void BordingHandler::DiceSpecialMoveOkClick() {
  // Only step 6 of an offline match finishes the tutorial here; otherwise the tip closes and the
  // stored step stays.
  if (OfflineMatch() && GetDiceTutorialStep() == kSpecialMoveDiceStep) {
    SetDiceTutorialStep(kDiceTutorialDoneStep);
    UpdateDiceTutorialLayers(GameStatus::PLAYING);
  }
  SetActive(diceSpecialMovePopUp, false);
  HideBackdrop();
}

// ------------------------------------------------------------ layers

void BordingHandler::UpdateCardTutorialLayers(GameStatus status) {
  UpdateLayers(cardInHandObjectCanvases, status, GetCardTutorialStep() >= kCardTutorialDoneStep);
}

void BordingHandler::UpdateDiceTutorialLayers(GameStatus status) {
  UpdateLayers(diceObjectCanvases, status, GetDiceTutorialStep() >= kDiceTutorialDoneStep);
}

void BordingHandler::UpdateLayers(std::vector<engine::Ref<ui::Canvas>>& canvases, GameStatus status,
                                  bool finished) {
  // A covered status wins over a finished tutorial: finishing and then pausing keeps the canvases
  // at order 1, and the next update with an uncovered status removes them.
  if (!IsCovered(status) && finished) {
    // Without their canvases the hand cards and dice draw with their screen.
    for (const auto& canvas : canvases)
      if (canvas) scene().Destroy(canvas.get());
    // With the list empty, later updates have nothing to do and no destroyed canvas is touched
    // again.
    canvases.clear();
    return;
  }
  const int order = IsCovered(status) ? kTutorialCanvasCoveredOrder : kTutorialCanvasOrder;
  for (const auto& canvas : canvases) {
    if (!canvas) continue;
    canvas->overrideSorting = true;
    // This also brings a canvas on the raised layer back down, so a step that lifts one must do so
    // after this update.
    canvas->sortingLayer = kTutorialSortingLayer;
    canvas->sortingOrder = order;
  }
}

}  // namespace core
