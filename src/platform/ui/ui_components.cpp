#include "platform/ui/ui_components.h"

#include "platform/engine/scene.h"

namespace ui {

void RegisterUiComponents() {
  auto& r = engine::ComponentRegistry::Global();
  r.Register<Canvas>();
  r.Register<CanvasGroup>();
  r.Register<Image>();
  r.Register<Text>();
  r.Register<Button>();
  r.Register<Toggle>();
  r.Register<ToggleGroup>();
  r.Register<InputField>();
  r.Register<Slider>();
}

}  // namespace ui
