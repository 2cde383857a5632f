/*
 * Chooses an orthographic camera size and a board root position so that the card or dice board
 * fills the view for the current aspect. FitCamera either applies the mode's stored fit at once or
 * starts FitRoutine, which waits briefly, reads the mode's four markers, computes the fit and
 * writes it back under that mode's key. Update compares the live aspect with fittedAspect_ and
 * calls FitCamera again for fittedType_ when the shape has changed. The coroutine handle ties
 * these together, since a new fit cancels a waiting one and Update stays idle while one runs.
 */
#include "core/camera_grid_fit.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"
#include "platform/util/json_util.h"
#include "platform/util/log.h"

namespace core {

CameraGridFit* CameraGridFit::Instance = nullptr;

namespace {

// The boards' extents in world units that the fit keeps in view.
constexpr float kCardBoardWidth = 16.9f;
constexpr float kCardBoardHeight = 25.0f;
constexpr float kDiceBoardSide = 15.996f;
// Aspects closer than this are the same shape (pixel rounding of a window).
constexpr float kSameShape = 1e-3f;

const char* KeyFor(GameType type) {
  return type == GameType::Dice ? CameraGridFit::kDiceFitKey : CameraGridFit::kCardFitKey;
}

}  // namespace

float CardFitPadding(float a) {
  if (a > 0.72f) return 7;
  if (a > 0.625f) return 6;
  if (a > 0.58f) return 2;
  if (a > 0.5f) return 0;
  return -2;
}

float DiceFitPadding(float a) { return a > 0.625f ? 6 : 2; }

// An orthographic size is half the visible height, so the width has to be divided by 2a and the
// larger demand wins. At a = 0.5 the padding is -2 and width decides: 14.9 against 11.5. At a =
// 0.75 the padding is 7 and height decides: 16 against about 15.93.
float CardOrthographicSize(float a) {
  const float p = CardFitPadding(a);
  return std::max((p + kCardBoardWidth) / (2 * a), (p + kCardBoardHeight) / 2);
}

float DiceOrthographicSize(float a) {
  const float p = DiceFitPadding(a);
  return std::max((p + kDiceBoardSide) / (2 * a), (p + kDiceBoardSide) / 2);
}

std::string StoredGridFit::ToText() const {
  util::Json j;
  j["x"] = x;
  j["y"] = y;
  j["size"] = orthographicSize;
  j["aspect"] = aspect;
  return j.dump();
}

bool StoredGridFit::FromText(const std::string& text, StoredGridFit& out) {
  util::Json j;
  if (text.empty() || !util::ParseJson(text, j) || !j.is_object()) return false;
  StoredGridFit f;
  for (auto [name, field] : {std::pair{"x", &f.x}, {"y", &f.y}, {"size", &f.orthographicSize}, {"aspect", &f.aspect}}) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_number()) return false;
    *field = it->get<float>();
  }
  // Written as a negated greater-than so that zero, negative values and NaN all fail. out is
  // assigned after this check, so a rejected text leaves the caller's value untouched.
  if (!(f.orthographicSize > 0) || !(f.aspect > 0)) return false;
  out = f;
  return true;
}

engine::Camera* CameraGridFit::camera() {
  if (!camera_) camera_ = GetComponent<engine::Camera>();
  return camera_;
}

float CameraGridFit::CurrentAspect() const {
  const auto& s = scene();
  return static_cast<float>(s.screenWidth) / static_cast<float>(s.ViewHeight());
}

void CameraGridFit::FitCamera(GameType gameType) {
  // A measurement still waiting for an earlier call must not finish later and overwrite this fit.
  StopCoroutine(routine_);
  fittedType_ = gameType == GameType::Dice ? GameType::Dice : GameType::Cards;
  const float aspect = CurrentAspect();
  // Any other type skips the stored fit and is measured as cards.
  if (gameType == GameType::Dice || gameType == GameType::Cards) {
    engine::Transform* root = gameType == GameType::Dice ? gridRootDice.get() : gridRootCard.get();
    StoredGridFit stored;
    // If the camera or root is missing, a matching stored fit is passed over and the routine below
    // logs the problem.
    if (StoredGridFit::FromText(scene().prefs().GetString(KeyFor(gameType)), stored) &&
        std::fabs(stored.aspect - aspect) < kSameShape && camera() && root) {
      camera()->orthographicSize = stored.orthographicSize;
      root->SetPosition({stored.x, stored.y, 0});
      fittedAspect_ = aspect;
      return;
    }
  }
  // Marked as fitted for this shape now, so Update does not start a second
  // measurement while this one waits.
  fittedAspect_ = aspect;
  routine_ = StartCoroutine(FitRoutine(gameType));
}

engine::Routine CameraGridFit::FitRoutine(GameType gameType) {
  co_await engine::Wait(0.02);
  const bool dice = gameType == GameType::Dice;
  engine::Transform* top = dice ? topPoint.get() : topPointCard.get();
  engine::Transform* bottom = dice ? bottomPoint.get() : bottomPointCard.get();
  engine::Transform* left = dice ? leftPoint.get() : leftPointCard.get();
  engine::Transform* right = dice ? rightPoint.get() : rightPointCard.get();
  engine::Transform* root = dice ? gridRootDice.get() : gridRootCard.get();
  if (!top || !bottom || !left || !right || !root || !camera()) {
    util::LogError("CameraGridFit: the ", dice ? "dice" : "card", " board's markers, root or camera are missing");
    co_return;
  }
  float& topY = dice ? topDiceY_ : topCardY_;
  float& bottomY = dice ? bottomDiceY_ : bottomCardY_;
  float& leftX = dice ? leftDiceX_ : leftCardX_;
  float& rightX = dice ? rightDiceX_ : rightCardX_;
  topY = top->position().y;
  bottomY = bottom->position().y;
  leftX = left->position().x;
  rightX = right->position().x;

  transform().SetPosition({0, 0, -10});
  // The aspect is read again because the window may have changed during the wait. Size, stored
  // aspect and fittedAspect_ all use this one value.
  const float a = CurrentAspect();
  padding = dice ? DiceFitPadding(a) : CardFitPadding(a);
  camera()->orthographicSize = dice ? DiceOrthographicSize(a) : CardOrthographicSize(a);
  // The root goes to the midpoint of the markers: left -3 and right 5 give x = 1.
  root->SetPosition({(leftX + rightX) / 2, (topY + bottomY) / 2, 0});

  StoredGridFit fit;
  const engine::Vec3 placed = root->position();
  fit.x = placed.x;
  fit.y = placed.y;
  fit.orthographicSize = camera()->orthographicSize;
  fit.aspect = a;
  fittedAspect_ = a;
  scene().prefs().SetString(KeyFor(gameType), fit.ToText());
}

void CameraGridFit::Update() {
  // Nothing is refitted before the first FitCamera call.
  if (fittedType_ == GameType::None || routine_.IsRunning()) return;
  if (std::fabs(CurrentAspect() - fittedAspect_) >= kSameShape) FitCamera(fittedType_);
}

}  // namespace core
