#pragma once
// HotspotController: one hotspot of a location scene, as its director drives it. The director binds
// every hotspot of its `Hotspots` list to the selected cub's progress when the scene starts, switches
// their pins with the scene state, cancels their voice-overs when another one starts, and opens the
// hotspot's activity when its popup is confirmed (`OnPopupSubmit`, which the director assigns at set-up,
// replacing any earlier assignment). The pin, the popup, the zone and the stars implement these
// operations behind this class.

#include <functional>

#include "platform/scene/component.h"
#include "state/enums.h"

namespace Ostrevan {

class LocationData;

class HotspotController : public platform::scene::Component {
public:
    /// The hotspot this controller stands for, set with the scene.
    Ostrevan::Hotspot Hotspot{};
    /// Run when the child confirms the hotspot's popup (only while the avatar is in its zone).
    std::function<void(HotspotController&)> OnPopupSubmit;

    /// Binds the hotspot to its progress in `locationData` and reveals its newly earned stars after
    /// `delayMs`.
    virtual void Init(LocationData& locationData, int delayMs) = 0;
    /// Marks the hotspot as visited during this stay.
    virtual void SetIsTriggered(bool value) = 0;
    /// The pin as the map shows it.
    virtual void SetMapMode() = 0;
    /// The pin as the explored scene shows it.
    virtual void SetExploringMode() = 0;
    /// Stops the hotspot's voice-over.
    virtual void CancelAudio() = 0;
};

}  // namespace Ostrevan
