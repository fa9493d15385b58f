#include "shell/cub_route.h"

#include <memory>

#include "shell/view_manager.h"
#include "state/catalogues/colors.h"
#include "state/cub_store.h"

namespace Ostrevan {

void OpenCubRoute() {
    const CubList* cubs = CubStore::Cubs();
    if (!cubs || cubs->Empty()) {
        ViewManager::OpenViewFade2("CubCreatorView", Colors::Purple,
                                   std::make_shared<CubCreatorViewArgs>(true, CubCreatorPanel::Name));
        return;
    }
    ViewManager::OpenViewFade2("CubSelectorView", Colors::Purple);
}

}  // namespace Ostrevan
