#include "dicemode/dice_face_view.h"

#include <cmath>

#include "platform/engine/scene.h"

namespace dicemode {

namespace {

constexpr float kTumbleStepSeconds = 0.07f;  // a new face this often while rolling
constexpr float kSpinDegreesPerSecond = 540;
constexpr float kBounce = 0.18f;

// "roll4" -> rolling to 4; "face4" -> resting on 4; anything else -> 0.
int ParseState(const std::string& state, bool& rolling) {
  rolling = state.rfind("roll", 0) == 0;
  const bool resting = state.rfind("face", 0) == 0;
  if ((!rolling && !resting) || state.size() != 5) return 0;
  const int n = state[4] - '0';
  return n >= 1 && n <= 6 ? n : 0;
}

}  // namespace

void DiceFaceView::LateUpdate() {
  const auto* animator = GetComponent<engine::Animator>();
  ui::Image* face = image ? image.get() : GetComponent<ui::Image>();
  if (!animator || !face) return;
  if (animator->CurrentState() != state_) {
    state_ = animator->CurrentState();
    stateSeconds_ = 0;
  } else {
    stateSeconds_ += scene().time().deltaTime;
  }
  const int target = ParseState(state_, rolling_);
  if (target == 0) return;
  face_ = target;
  engine::Transform& t = transform();
  int shown = target;
  if (rolling_) {
    // A fixed walk over the other faces: the same roll looks the same, and
    // the game's generator is left to the game.
    const int step = static_cast<int>(stateSeconds_ / kTumbleStepSeconds);
    shown = (target + 1 + step * 5) % 6 + 1;
    if (shown == target) shown = target % 6 + 1;
    t.localEulerAngles.z = std::fmod(stateSeconds_ * kSpinDegreesPerSecond, 360.0f);
    const float s = 1 + kBounce * std::fabs(std::sin(stateSeconds_ * 9.0f));
    t.localScale = {s, s, 1};
  } else {
    t.localEulerAngles.z = 0;
    t.localScale = {1, 1, 1};
  }
  const std::string sprite = spritePrefix + std::to_string(shown);
  if (face->sprite != sprite) face->sprite = sprite;
}

}  // namespace dicemode
