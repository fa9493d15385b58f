/*
 * Keeps an on/off flag, the graphic that shows it and the membership of a group in step. Set sends
 * a change through the group when this toggle is registered there, and otherwise goes straight to
 * Apply. Registration follows enabling and disabling, so holding a group handle does not by itself
 * mean belonging to the group.
 */
#include "platform/ui/toggle.h"

#include <algorithm>

#include "platform/ui/toggle_group.h"

namespace platform::ui {

void Toggle::SetGraphic(Graphic* value) {
    graphic = value;
    ShowGraphic();
}

void Toggle::SetGroup(ToggleGroup* value) {
    if (group.Get() == value) return;
    if (ToggleGroup* old = group.Get()) old->Unregister(*this);
    group = value;
    if (value && IsActiveAndEnabled()) value->Register(*this);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
    if (ToggleGroup* g = group.Get()) g->Register(*this);
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group.Get()) g->Unregister(*this);
    Selectable::OnDisable();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::Set(bool value, bool notify) {
    if (value == isOn) return;
    ToggleGroup* g = group.Get();
    // Membership is looked up in the group's list, not inferred from the handle, so a disabled
    // toggle can change without affecting the others.
    const bool member = g && std::ranges::find(g->toggles, this) != g->toggles.end();
    if (!member) return Apply(value, notify);
    if (value) return g->NotifyOn(*this, notify);
    // The only one on of a group that must keep one stays on.
    if (!g->AllowSwitchOff() && g->ActiveToggles().size() == 1) return;
    Apply(false, notify);
}

void Toggle::Apply(bool value, bool notify) {
    if (value == isOn) return;
    isOn = value;
    ShowGraphic();
    if (notify) valueChanged.Raise(isOn);
}

void Toggle::ShowGraphic() const {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

}  // namespace platform::ui
