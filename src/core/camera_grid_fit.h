#pragma once
// Fits the board camera and the board's root to the screen, once per mode and
// screen shape, and remembers the result in the preference store. A stored
// fit is applied only to the shape it was computed for: on the desktop the
// window can change shape, and the fit is then computed again.
#include <string>

#include "core/match/game_enums.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"

namespace core {

// The figures of a fit for a screen of aspect a (width / height).
float CardFitPadding(float aspect);
float DiceFitPadding(float aspect);
float CardOrthographicSize(float aspect);
float DiceOrthographicSize(float aspect);

// One mode's stored fit: the grid root's x and y, the camera's size, and the
// aspect it was computed for.
struct StoredGridFit {
  float x = 0, y = 0, orthographicSize = 0, aspect = 0;
  std::string ToText() const;
  // False when the text is not a complete fit.
  static bool FromText(const std::string& text, StoredGridFit& out);
};

class CameraGridFit : public engine::Component {
 public:
  static CameraGridFit* Instance;
  // Preference keys of the two stored fits.
  static constexpr const char* kCardFitKey = "cameraFitCards";
  static constexpr const char* kDiceFitKey = "cameraFitDice";

  const char* TypeName() const override { return "CameraGridFit"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("gridRootCard", gridRootCard);
    r.Field("gridRootDice", gridRootDice);
    r.Field("topPointCard", topPointCard);
    r.Field("bottomPointCard", bottomPointCard);
    r.Field("leftPointCard", leftPointCard);
    r.Field("rightPointCard", rightPointCard);
    r.Field("topPoint", topPoint);
    r.Field("bottomPoint", bottomPoint);
    r.Field("leftPoint", leftPoint);
    r.Field("rightPoint", rightPoint);
    r.Field("padding", padding);
  }
  void Awake() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
  // Follows a change of the window's shape with a new fit for the mode
  // fitted last.
  void Update() override;

  engine::Ref<engine::Transform> gridRootCard, gridRootDice;
  engine::Ref<engine::Transform> topPointCard, bottomPointCard, leftPointCard, rightPointCard;
  engine::Ref<engine::Transform> topPoint, bottomPoint, leftPoint, rightPoint;
  float padding = 0.2f;

  // Applies the stored fit of the mode when it was made for this screen
  // shape; otherwise measures the markers a moment later and stores a new one.
  void FitCamera(GameType gameType);

  // True while a fit waits to measure.
  bool IsMeasuring() const { return routine_.IsRunning(); }

 private:
  engine::Camera* camera();
  float CurrentAspect() const;
  engine::Routine FitRoutine(GameType gameType);

  engine::Camera* camera_ = nullptr;
  engine::RoutineHandle routine_;
  GameType fittedType_ = GameType::None;
  float fittedAspect_ = 0;
  float topCardY_ = 0, bottomCardY_ = 0, leftCardX_ = 0, rightCardX_ = 0;
  float topDiceY_ = 0, bottomDiceY_ = 0, leftDiceX_ = 0, rightDiceX_ = 0;
};

}  // namespace core
