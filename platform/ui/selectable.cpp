/*
 * Combines the control's own flag, its active state and its canvas groups.
 */
#include "platform/ui/selectable.h"

#include "platform/ui/canvas_group.h"

namespace platform::ui {

bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetGameObject());
}

}  // namespace platform::ui
