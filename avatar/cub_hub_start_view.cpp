/*
 * Makes sure the hub has a selected cub and a way back before opening it. OnViewOpen selects
 * through SelectFirstCub and then reads the store again for the name to show; HandleHubClick
 * checks the selection once more and stays here without one.
 */
#include "avatar/cub_hub_start_view.h"

#include <fmt/format.h>

#include <memory>

#include "shell/find_child.h"
#include "shell/view_args.h"
#include "shell/view_manager.h"
#include "shell/wire_button.h"
#include "state/cub_list.h"
#include "state/cub_store.h"
#include "state/log.h"

namespace Ostrevan {

void CubHubStartView::Awake() {
    WireButton(GetTransform(), "HubButton", this, &CubHubStartView::HandleHubClick);
    nameText = FindChildComponent<platform::ui::Text>(GetTransform(), "Text");
}

void CubHubStartView::SelectFirstCub(std::string_view screen) {
    if (CubStore::SelectedCub()) return;
    // The list can be null as well as empty; both end in the warning with nothing selected.
    const CubList* cubs = CubStore::Cubs();
    if (cubs && !cubs->Empty()) {
        CubStore::SetSelectedCub((*cubs)[0]);
        Log::Info(fmt::format("{}.OnViewOpen() selected the first cub", screen));
    } else {
        Log::Warning(fmt::format("{}.OnViewOpen() no cub to select", screen));
    }
}

void CubHubStartView::OnViewOpen(ViewArgsPtr) {
    SelectFirstCub("CubHubStartView");
    const std::shared_ptr<Cub> cub = CubStore::SelectedCub();
    if (platform::ui::Text* text = nameText.Get()) text->SetText(cub ? cub->Name : "No cub");
}

void CubHubStartView::HandleHubClick() {
    if (!CubStore::SelectedCub()) {
        Log::Warning("CubHubStartView.HandleHubClick() no cub selected");
        return;
    }
    ViewManager::OpenViewFade("CubHubView", std::make_shared<CubHubViewArgs>(&HandleHubBack));
}

// Static, so the back action given to the hub holds no pointer to this component.
void CubHubStartView::HandleHubBack() {
    Log::Info("CubHubStartView: back from the hub");
    ViewManager::OpenViewFade("CubHubStartView");
}

}  // namespace Ostrevan
