#pragma once
// The tutorial overlay of both modes: a popup with a title, a text and an
// optional OK button, pointer hands on what to tap, a dark backdrop, the
// joker and special-move tips, and the highlight canvases that lift the hand
// cards or the dice above the backdrop. The match code of each mode moves
// the stored steps; the OK buttons here move the rest.
#include <string>
#include <string_view>
#include <vector>

#include "core/match/game_enums.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"

namespace core {

// Preference keys of the tutorial steps: card 0 to 5 (5 finished, 4 never
// used), dice 0 to 7 (7 finished). The turn clock reads them too.
inline constexpr std::string_view kCardTutorialStepKey = "cardTutorialStep";
inline constexpr std::string_view kDiceTutorialStepKey = "diceTutorialStep";
inline constexpr int kCardTutorialDoneStep = 5;
inline constexpr int kDiceTutorialDoneStep = 7;
// Whether the joker tips were seen (0 or 1).
inline constexpr std::string_view kSingleEyeTipSeenKey = "singleEyeTipSeen";
inline constexpr std::string_view kDoubleEyeTipSeenKey = "doubleEyeTipSeen";

// The highlight canvases sit on the tutorial layer while a tutorial runs,
// and are lifted to the raised layer above the backdrop when the step points
// at them. The backdrop itself is on the tutorial layer, so its drawing
// order puts it below (0) or above (4) the canvases there (3).
inline constexpr const char* kTutorialSortingLayer = "Tutorial";
inline constexpr const char* kTutorialRaisedSortingLayer = "Top";
inline constexpr int kTutorialCanvasOrder = 3;
// While a pause or result screen covers the match; those screens draw above.
inline constexpr int kTutorialCanvasCoveredOrder = 1;
// A hand on a button is drawn at this scale: its 170-unit ring then rings
// a 70-unit icon and stays clear of a label 54 units from the icon's centre.
inline constexpr float kButtonPointerScale = 0.6f;

// Where a tutorial pointer should point to reach the object: a world object's
// position, or a UI object's position carried through the screen into the
// board camera's world. Without a camera, the position as it stands.
engine::Vec3 WorldPositionOf(const engine::Transform& target);

// Operations other subsystems call are virtual so tests can observe them.
class BordingHandler : public engine::Component {
 public:
  static BordingHandler* instance;
  const char* TypeName() const override { return "BordingHandler"; }
  void Awake() override;
  void OnDestroy() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;
  void Reflect(engine::Reflector& r) override {
    r.Field("popUp", popUp);
    r.Field("titleText", titleText);
    r.Field("bodyText", bodyText);
    r.Field("okText", okText);
    r.Field("okButton", okButton);
    r.Field("handObj", handObj);
    r.Field("blackBg", blackBg);
    r.Field("cardSingleEyeJokerPopUp", cardSingleEyeJokerPopUp);
    r.Field("cardDoubleEyeJokerPopUp", cardDoubleEyeJokerPopUp);
    r.Field("diceSpecialMovePopUp", diceSpecialMovePopUp);
    r.Field("cardInHandObjectCanvases", cardInHandObjectCanvases);
    r.Field("diceObjectCanvases", diceObjectCanvases);
  }

  // The popup: its anchored position is what the steps move.
  engine::Ref<engine::GameObject> popUp;
  engine::Ref<ui::Text> titleText, bodyText, okText;
  engine::Ref<engine::GameObject> okButton;
  // The pointer hands, UI objects of the overlay.
  std::vector<engine::Ref<engine::GameObject>> handObj;
  // The dark backdrop, whose drawing order the steps change.
  engine::Ref<ui::Canvas> blackBg;
  // The tips shown the first time a one-eyed or a two-eyed jack is selected,
  // and the special-move tip that ends the dice tutorial.
  engine::Ref<engine::GameObject> cardSingleEyeJokerPopUp;
  engine::Ref<engine::GameObject> cardDoubleEyeJokerPopUp;
  engine::Ref<engine::GameObject> diceSpecialMovePopUp;
  // Highlight canvases on the hand cards and on the dice objects; removed
  // once their mode's tutorial is finished.
  std::vector<engine::Ref<ui::Canvas>> cardInHandObjectCanvases;
  std::vector<engine::Ref<ui::Canvas>> diceObjectCanvases;

  // The stored steps.
  virtual int GetCardTutorialStep() const;
  virtual void SetCardTutorialStep(int step);
  virtual int GetDiceTutorialStep() const;
  virtual void SetDiceTutorialStep(int step);
  virtual bool GetSingleEyeTipSeen() const;
  virtual void SetSingleEyeTipSeen(bool seen);
  virtual bool GetDoubleEyeTipSeen() const;
  virtual void SetDoubleEyeTipSeen(bool seen);

  // Shows the popup with its texts, the OK button only with showOk, and
  // hides every pointer hand.
  virtual void ShowTutorialPopup(const std::string& title, const std::string& body, bool showOk,
                                 const std::string& okLabel);
  // The popup's anchored position.
  virtual void MoveTutorialPopup(float x, float y);
  virtual void HideTutorialPopup();
  // Pointer hand i at world position i (see WorldPositionOf); positions
  // beyond the last hand are not shown, hands beyond the last position hide.
  virtual void ShowHandPointers(const std::vector<engine::Vec3>& positions);
  // One hand on a button's icon, drawn small enough that its ring stays off
  // the button's label.
  virtual void ShowButtonPointer(engine::Vec3 position);
  virtual void HideHandPointers();

  // The buttons of the popup and of the tips.
  virtual void PopUpOkClick();
  virtual void CardSingleOkClick();
  virtual void CardDoubleOkClick();
  virtual void DiceSpecialMoveOkClick();

  // The highlight canvases for a match status: below the screens that cover
  // a match for PAUSE, WIN and OVER; otherwise on the tutorial layer while
  // the mode's tutorial runs, and removed once it is finished.
  virtual void UpdateCardTutorialLayers(GameStatus status);
  virtual void UpdateDiceTutorialLayers(GameStatus status);

 private:
  void ShowBackdrop(int sortingOrder);
  void HideBackdrop();
  void UpdateLayers(std::vector<engine::Ref<ui::Canvas>>& canvases, GameStatus status, bool finished);
};

}  // namespace core
