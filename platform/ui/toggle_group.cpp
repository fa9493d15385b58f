/*
 * Limits how many registered toggles are on, writing their flags directly because Toggle::Set
 * would call back into the group. Toggles are kept in joining order, which decides the one that
 * wins when the group has to choose. Until Start runs, registering only stores the pointer; after
 * that it also settles the group through NotifyOn or EnsureValidState.
 */
#include "platform/ui/toggle_group.h"

#include <algorithm>

#include "platform/ui/toggle.h"

namespace platform::ui {

void ToggleGroup::Start() {
    started = true;
    EnsureValidState();
}

void ToggleGroup::SetAllowSwitchOff(bool value) {
    allowSwitchOff = value;
    if (started) EnsureValidState();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (Toggle* t : toggles)
        if (t->IsOn()) on.push_back(t);
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    if (!allowSwitchOff) return;
    const std::vector<Toggle*> on = ActiveToggles();
    for (Toggle* t : on) t->isOn = false, t->ShowGraphic();
    if (notify)
        for (Toggle* t : on) t->valueChanged.Raise(false);
}

void ToggleGroup::Register(Toggle& toggle) {
    if (std::ranges::find(toggles, &toggle) == toggles.end()) toggles.push_back(&toggle);
    if (!started) return;
    if (toggle.IsOn())
        NotifyOn(toggle, true);
    else
        EnsureValidState();
}

void ToggleGroup::Unregister(Toggle& toggle) {
    std::erase(toggles, &toggle);
}

void ToggleGroup::NotifyOn(Toggle& on, bool notify) {
    // Settle the whole group first, so every handler sees one toggle on.
    std::vector<Toggle*> off;
    for (Toggle* t : toggles)
        if (t != &on && t->IsOn()) off.push_back(t);
    // Read before the flag is written, so a toggle that was already on, such as one joining while
    // on, raises no event for itself.
    const bool turned = !on.isOn;
    on.isOn = true;
    on.ShowGraphic();
    for (Toggle* t : off) t->isOn = false, t->ShowGraphic();
    if (!notify) return;
    // The loop runs over a local list, so a handler that registers or unregisters toggles does not
    // invalidate its iterators.
    for (Toggle* t : off) t->valueChanged.Raise(false);
    if (turned) on.valueChanged.Raise(true);
}

void ToggleGroup::EnsureValidState() {
    const std::vector<Toggle*> on = ActiveToggles();
    if (on.empty()) {
        if (!allowSwitchOff && !toggles.empty()) NotifyOn(*toggles.front(), true);
    } else if (on.size() > 1) {
        NotifyOn(*on.front(), true);
    }
}

}  // namespace platform::ui
