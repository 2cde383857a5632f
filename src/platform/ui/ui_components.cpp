/*
 * Adds the UI component types to the global engine registry, one call per type, so a new component
 * needs a line here. The base Selectable is not registered itself, unlike Toggle and Slider, which
 * derive from it.
 */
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
  r.Register<RectMask>();
  r.Register<ScrollRect>();
  r.Register<SnappingCarousel>();
  r.Register<PagedScrollSnap>();
  r.Register<RecyclingListView>();
  r.Register<ListCellView>();
  r.Register<HorizontalLayoutGroup>();
  r.Register<VerticalLayoutGroup>();
  r.Register<ContentSizeFitter>();
}

}  // namespace ui
