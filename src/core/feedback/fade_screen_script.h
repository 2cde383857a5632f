#pragma once
// Sits on a screen or popup object: fades it in whenever it is shown and out
// before it is hidden. Presses reach the screen only once it has faded in.
#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"

namespace core {

inline constexpr float kScreenFadeSeconds = 0.2f;

class FadeScreenScript : public engine::Component {
 public:
  const char* TypeName() const override { return "FadeScreenScript"; }
  void Reflect(engine::Reflector& r) override { r.Field("cg", cg); }
  void Awake() override;
  void OnEnable() override { FadeIn(); }
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  engine::Ref<ui::CanvasGroup> cg;  // the alpha group of this object

  // From alpha 0 to 1; also what a screen shown again mid fade-out needs.
  void FadeIn();
  // Fades out, then deactivates the object.
  void DisableScreen();
  bool isDisabling() const { return disabling_; }

 private:
  void SetControllerDisabling(bool on);
  bool disabling_ = false;
};

}  // namespace core
