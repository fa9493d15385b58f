/*
 * Sends the player to the cub selector when at least one cub is stored and to the creator
 * otherwise. Both routes make the same choice and differ only in the transition.
 */
#include "shell/cub_route.h"

#include <memory>

#include "shell/view_manager.h"
#include "state/catalogues/colors.h"
#include "state/cub_store.h"

namespace Ostrevan {

namespace {

// A missing list counts the same as an empty one.
bool HasCub() {
    const CubList* cubs = CubStore::Cubs();
    return cubs && !cubs->Empty();
}

// Built only for the creator; the selector opens without arguments.
ViewArgsPtr CreatorArgs() {
    return std::make_shared<CubCreatorViewArgs>(true, CubCreatorPanel::Name);
}

}  // namespace

void OpenCubRoute() {
    if (HasCub())
        ViewManager::OpenViewFade2("CubSelectorView", Colors::Purple);
    else
        ViewManager::OpenViewFade2("CubCreatorView", Colors::Purple, CreatorArgs());
}

void OpenCubRouteFade() {
    if (HasCub())
        ViewManager::OpenViewFade("CubSelectorView");
    else
        ViewManager::OpenViewFade("CubCreatorView", CreatorArgs());
}

}  // namespace Ostrevan
