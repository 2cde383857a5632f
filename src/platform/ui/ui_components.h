#pragma once
// Every UI component type, registered by the name scene files use.
#include "platform/ui/canvas.h"
#include "platform/ui/event.h"
#include "platform/ui/graphics.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace ui {

void RegisterUiComponents();

}  // namespace ui
