#pragma once
// CubHubStartView: the developer screen that starts "CubHubScene", standing in for the hub's openers (the
// globe and the location HUD). Each opening selects the first cub when none is selected and shows the
// selected cub's name; its "HubButton" opens the hub with a fade and a back action that logs
// "CubHubStartView: back from the hub" and comes back here.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/text.h"
#include "shell/view_interfaces.h"

namespace Ostrevan {

class CubHubStartView : public platform::scene::Component, public IViewOpen {
public:
    void OnViewOpen(ViewArgsPtr args) override;
    void HandleHubClick();

protected:
    void Awake() override;

private:
    static void HandleHubBack();

    platform::scene::Handle<platform::ui::Text> nameText;
};

}  // namespace Ostrevan
