#pragma once
// The cutscene notifications that the full-screen cub screens send to the location scene around them
// (`LocationManager.OnCutsceneOpened()` and `OnCutsceneClosed()`): in a location scene the director's
// `CutsceneOpened` and `CutsceneClosed` events silence and release its host and creatures. The director
// lives in a later library and registers its side when it is set up; with nothing registered, or no
// live director in the scene (as in "UIScene"), both do nothing. Nothing counts the calls: one closed
// notification releases any number of opened ones.

#include <memory>
#include <string_view>

#include "platform/core/seam.h"

namespace Ostrevan {

/// The location director's side of the notifications.
class LocationCutsceneService {
public:
    virtual ~LocationCutsceneService() = default;
    virtual void OnCutsceneOpened() = 0;
    virtual void OnCutsceneClosed() = 0;
};

class LocationCutscenes : public platform::core::Seam<LocationCutscenes, LocationCutsceneService> {
public:
    static constexpr std::string_view SeamName = "LocationManager";
    static constexpr std::string_view Provides = "location director";

    static void OnCutsceneOpened() {
        if (LocationCutsceneService* service = Registered()) service->OnCutsceneOpened();
    }
    static void OnCutsceneClosed() {
        if (LocationCutsceneService* service = Registered()) service->OnCutsceneClosed();
    }
};

}  // namespace Ostrevan
