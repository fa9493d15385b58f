#pragma once
// CubHubStartView: the developer screen that starts "CubHubScene", standing in for the hub's openers (the
// globe and the location HUD). Each opening selects the first cub when none is selected and shows the
// selected cub's name; its "HubButton" opens the hub with a fade and a back action that logs
// "CubHubStartView: back from the hub" and comes back here.

#include <string_view>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/text.h"
#include "shell/view_interfaces.h"

namespace Ostrevan {

class CubHubStartView : public platform::scene::Component, public IViewOpen {
public:
    void OnViewOpen(ViewArgsPtr args) override;
    void HandleHubClick();
    /// The developer screens' stand-in for the cub selector: selects the first cub when none is selected,
    /// logging "{screen}.OnViewOpen() selected the first cub" (or a warning when there is none).
    static void SelectFirstCub(std::string_view screen);

protected:
    void Awake() override;

private:
    static void HandleHubBack();

    platform::scene::Handle<platform::ui::Text> nameText;
};

}  // namespace Ostrevan
