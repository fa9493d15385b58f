#pragma once
// ToggleGroup: a set of toggles of which at most one is on, or exactly one when AllowSwitchOff is false.
//
// - A toggle turned on turns every other toggle of the group off (their ValueChanged raised after the
//   group has settled, in the order they joined).
// - With AllowSwitchOff false, a toggle cannot be turned off while it is the only one on (a click on it
//   does nothing); and when the group starts (its Start), or a toggle joins after that, with none on, the
//   first toggle that joined is turned on, and with several on only the first of them stays on (each
//   change raising ValueChanged). With AllowSwitchOff true, the group only turns off the extra ones.
// - A toggle that joins while on, after the group has started, turns the others off as if turned on.
// - Its members are the toggles that name it and are active and enabled.

#include <vector>

#include "platform/scene/component.h"

namespace platform::ui {

class Toggle;

class ToggleGroup : public scene::Component {
public:
    bool AllowSwitchOff() const { return allowSwitchOff; }
    /// Turning it off makes the group valid again at once (one toggle on).
    void SetAllowSwitchOff(bool value);

    /// The toggles that are on.
    std::vector<Toggle*> ActiveToggles() const;
    bool AnyTogglesOn() const { return !ActiveToggles().empty(); }
    /// Every toggle off, when AllowSwitchOff.
    void SetAllTogglesOff(bool notify = true);
    const std::vector<Toggle*>& Toggles() const { return toggles; }

protected:
    void Start() override;

private:
    friend class Toggle;

    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    /// `on` was turned on: every other member goes off.
    void NotifyOn(Toggle& on, bool notify);
    void EnsureValidState();

    bool allowSwitchOff = false;
    bool started = false;
    std::vector<Toggle*> toggles;
};

}  // namespace platform::ui
