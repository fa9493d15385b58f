/*
 * Passes pointer presses to a callback and visibility to the object; with no callback set, a press
 * does nothing.
 */
#include "shell/selector.h"

#include "platform/scene/game_object.h"

namespace Ostrevan {

bool Selector::IsActive() const {
    return GetGameObject().ActiveSelf();
}

void Selector::SetActive(bool value) {
    GetGameObject().SetActive(value);
}

void Selector::OnPointerDown(platform::ui::PointerEventData&) {
    if (OnSelected) OnSelected();
}

}  // namespace Ostrevan
