/*
 * Switching a mask on or off invalidates the UI world current at that moment.
 */
#include "platform/ui/rect_mask.h"

#include "platform/ui/ui_world.h"

namespace platform::ui {

void RectMask2D::OnEnable() {
    UiWorld::Current().Invalidate();
}

void RectMask2D::OnDisable() {
    UiWorld::Current().Invalidate();
}

}  // namespace platform::ui
