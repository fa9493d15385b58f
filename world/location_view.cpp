#include "world/location_view.h"

#include "state/log.h"
#include "world/location_manager.h"

namespace Ostrevan {

void LocationView::Awake() {
    RegisterInstance(*this);
}

void LocationView::SetBusy(bool value) {
    if (LocationView* inst = Instance()) inst->isBusy = value;
}

void LocationView::OnViewOpen(ViewArgsPtr) {
    isBusy = false;
    if (isInitialised) return;
    isInitialised = true;
    if (LocationManager* director = LocationManager::Instance())
        director->StartIntros();
    else
        Log::Error("LocationView.OnViewOpen() no director in the scene");
}

}  // namespace Ostrevan
