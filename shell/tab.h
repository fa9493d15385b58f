#pragma once
// Tab: a tab with the children "Selected" and "Default", one of which shows. A tap raises OnClick with
// the tab; its owner selects it, deselects the others and shows the matching Page.

#include "platform/core/event.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"
#include "platform/ui/event_handlers.h"

namespace Ostrevan {

class Tab : public platform::scene::Component, public platform::ui::IPointerClickHandler {
public:
    platform::core::Event<Tab*>& OnClick() { return onClick; }
    /// Whether "Selected" shows (false without it).
    bool IsSelected() const;
    void SetSelected(bool value);

    void OnPointerClick(platform::ui::PointerEventData& eventData) override;

protected:
    void Awake() override;

private:
    platform::core::EventSource<Tab*> onClick;
    platform::scene::Handle<platform::scene::GameObject> selectedTab, defaultTab;
};

}  // namespace Ostrevan
