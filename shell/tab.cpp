/*
 * Switches a tab between two child objects and reports taps; the selected state is not stored but
 * read back from the "Selected" child.
 */
#include "shell/tab.h"

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace Ostrevan {

void Tab::Awake() {
    if (platform::scene::Transform* child = GetTransform().Find("Selected"))
        selectedTab = &child->GetGameObject();
    if (platform::scene::Transform* child = GetTransform().Find("Default"))
        defaultTab = &child->GetGameObject();
}

bool Tab::IsSelected() const {
    const platform::scene::GameObject* selected = selectedTab.Get();
    return selected && selected->ActiveSelf();
}

void Tab::SetSelected(bool value) {
    // Each child is handled separately, so a tab lacking one still toggles the other.
    if (platform::scene::GameObject* selected = selectedTab.Get()) selected->SetActive(value);
    if (platform::scene::GameObject* other = defaultTab.Get()) other->SetActive(!value);
}

void Tab::OnPointerClick(platform::ui::PointerEventData&) {
    // The tap leaves the look unchanged; that waits for a SetSelected call.
    onClick.Raise(this);
}

}  // namespace Ostrevan
