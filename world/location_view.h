#pragma once
// LocationView: the exploring view of a location scene (one per scene; a second logs "Multiple instances
// detected" and replaces the first). Its first opening starts the scene through the director's
// `StartIntros`; its busy flag, set by the director's modal flows and cleared by each opening, holds off
// the view's own buttons while an activity, a reward or the cutscene is on its way. The statics act on
// the live view and do nothing without one.

#include "platform/scene/component.h"
#include "platform/scene/single_instance.h"
#include "shell/view_interfaces.h"

namespace Ostrevan {

class LocationView : public platform::scene::Component,
                     public platform::scene::SingleInstance<LocationView>,
                     public IViewOpen {
public:
    static void SetBusy(bool value);
    bool IsBusy() const { return isBusy; }

    void OnViewOpen(ViewArgsPtr args) override;

protected:
    void Awake() override;

private:
    bool isBusy = false;
    bool isInitialised = false;
};

}  // namespace Ostrevan
