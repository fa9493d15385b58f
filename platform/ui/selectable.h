#pragma once
// Selectable: the base of controls that react to input (buttons). A control is interactable when its own
// Interactable is set and no canvas group at or above it turns interaction off. A control that is not
// interactable still takes the pointer events it handles (they go no further up), it just ignores them.

#include "platform/scene/component.h"

namespace platform::ui {

class Selectable : public scene::Component {
public:
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    /// Its own flag, its groups, and whether it is active and enabled.
    bool IsInteractable() const;

private:
    bool interactable = true;
};

}  // namespace platform::ui
