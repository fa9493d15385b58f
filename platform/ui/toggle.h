#pragma once
// Toggle: an on/off control. A click (through pointer routing) while it is interactable flips IsOn.
//
// - SetIsOn raises ValueChanged with the new state when the state changed; SetIsOnWithoutNotify does
//   not. The Graphic (the check mark) is enabled exactly while the toggle is on.
// - In a ToggleGroup (toggle_group.h) turning one on turns the others of the group off (each of them
//   raising its own ValueChanged), and the group may refuse to turn its last one off.
// - The group is joined while the toggle is active and enabled, and left otherwise.

#include "platform/core/event.h"
#include "platform/scene/handle.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace platform::ui {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool IsOn() const { return isOn; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    Graphic* GetGraphic() const { return graphic.Get(); }
    void SetGraphic(Graphic* value);

    ToggleGroup* Group() const { return group.Get(); }
    /// Leaves the old group and joins the new one (when active and enabled).
    void SetGroup(ToggleGroup* value);

    core::Event<bool>& ValueChanged() { return valueChanged; }

    void OnPointerClick(PointerEventData& eventData) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;

    void Set(bool value, bool notify);
    /// Sets the state without asking the group (the group's own changes).
    void Apply(bool value, bool notify);
    void ShowGraphic() const;

    bool isOn = false;
    scene::Handle<Graphic> graphic;
    scene::Handle<ToggleGroup> group;
    core::EventSource<bool> valueChanged;
};

}  // namespace platform::ui
