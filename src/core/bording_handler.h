#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/match/game_enums.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/ui/canvas.h"

namespace core {

// Preference keys of the tutorial steps: card 0 to 5 (5 finished), dice 0 to
// 7 (7 finished). The turn clock reads them too.
inline constexpr std::string_view kCardTutorialStepKey = "cardTutorialStep";
inline constexpr std::string_view kDiceTutorialStepKey = "diceTutorialStep";
inline constexpr int kCardTutorialDoneStep = 5;
inline constexpr int kDiceTutorialDoneStep = 7;
// The sorting layer the highlighted hand cards and dice are lifted to.
inline constexpr const char* kTutorialRaisedSortingLayer = "Top";

// The tutorial overlay of both modes.
// Operations other subsystems call are virtual so tests can observe them.
class BordingHandler : public engine::Component {
 public:
  static BordingHandler* instance;
  const char* TypeName() const override { return "BordingHandler"; }
  void Awake() override;
  void OnDestroy() override;
  void Reflect(engine::Reflector& r) override {
    r.Field("blackBg", blackBg);
    r.Field("cardInHandObjectCanvases", cardInHandObjectCanvases);
    r.Field("diceObjectCanvases", diceObjectCanvases);
    r.Field("cardDoubleEyeJokerPopUp", cardDoubleEyeJokerPopUp);
    r.Field("cardSingleEyeJokerPopUp", cardSingleEyeJokerPopUp);
  }

  // The dark backdrop, whose drawing order the steps change.
  engine::Ref<ui::Canvas> blackBg;
  // Highlight canvases on the hand cards.
  std::vector<engine::Ref<ui::Canvas>> cardInHandObjectCanvases;
  // Highlight canvases on the dice objects.
  std::vector<engine::Ref<ui::Canvas>> diceObjectCanvases;

  // The stored card tutorial step.
  virtual int GetCardTutorialStep() const;
  virtual void SetCardTutorialStep(int step);
  // The highlight canvases for a match status.
  virtual void UpdateCardTutorialLayers(GameStatus status);
  virtual void ShowTutorialPopup(const std::string& title, const std::string& body, bool showOk,
                                 const std::string& okLabel);
  virtual void MoveTutorialPopup(float x, float y);
  // Pointer hand i at world position i.
  virtual void ShowHandPointers(const std::vector<engine::Vec3>& positions);
  // The stored dice tutorial step.
  virtual int GetDiceTutorialStep() const;
  virtual void SetDiceTutorialStep(int step);
  virtual void UpdateDiceTutorialLayers(GameStatus status);
  virtual void HideTutorialPopup();
  virtual void HideHandPointers();

  // The tips shown the first time a two-eyed or a one-eyed jack is selected.
  engine::Ref<engine::GameObject> cardDoubleEyeJokerPopUp;
  engine::Ref<engine::GameObject> cardSingleEyeJokerPopUp;
  virtual bool GetDoubleEyeTipSeen() const;
  virtual bool GetSingleEyeTipSeen() const;
  // The tips' OK buttons: close the tip and store it as seen.
  virtual void CardDoubleOkClick();
  virtual void CardSingleOkClick();
};

}  // namespace core
