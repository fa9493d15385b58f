/*
 * Passes a pointer click on to the listeners and drops it silently while the button is not
 * interactable.
 */
#include "platform/ui/button.h"

namespace platform::ui {

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace platform::ui
