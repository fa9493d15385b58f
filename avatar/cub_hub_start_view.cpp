#include "avatar/cub_hub_start_view.h"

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

void CubHubStartView::OnViewOpen(ViewArgsPtr) {
    if (!CubStore::SelectedCub()) {
        const CubList* cubs = CubStore::Cubs();
        if (cubs && !cubs->Empty()) {
            CubStore::SetSelectedCub((*cubs)[0]);
            Log::Info("CubHubStartView.OnViewOpen() selected the first cub");
        } else {
            Log::Warning("CubHubStartView.OnViewOpen() no cub to select");
        }
    }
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

void CubHubStartView::HandleHubBack() {
    Log::Info("CubHubStartView: back from the hub");
    ViewManager::OpenViewFade("CubHubStartView");
}

}  // namespace Ostrevan
