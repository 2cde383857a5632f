#pragma once
// Every UI component type, registered by the name scene files use.
#include "platform/ui/canvas.h"
#include "platform/ui/event.h"
#include "platform/ui/graphics.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/recycling_list_view.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_snap.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace ui {

void RegisterUiComponents();

}  // namespace ui
