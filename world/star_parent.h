#pragma once
// StarParent: the location's free stars of a scene, grouped under one object (one per scene; a second
// logs "Multiple instances detected" and replaces the first). When set up it takes every `Star` among its
// active children, in hierarchy order, and gives each its index and the parent's collection handler,
// which clears that star's flag in the bound `LocationData.Stars`. The statics act on the live instance
// and do nothing without one. Stars beyond the 24 flags are left as placed.

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"

namespace Ostrevan {

class LocationData;
class Star;

class StarParent : public platform::scene::Component, public platform::scene::SingleInstance<StarParent> {
public:
    /// Binds the stars to `locationData` and shows each star whose flag is set, hiding the others.
    static void Init(LocationData& locationData) {
        if (StarParent* inst = Instance()) inst->Bind(locationData);
    }
    /// Shows or hides each star by its flag (nothing before `Init`).
    static void RefreshStars();
    static void HideStars();
    /// Scales every star in at once, whatever its flag.
    static void FadeInStars();
    static void ShowStars();

protected:
    void Awake() override;
    virtual void Bind(LocationData& locationData);

private:
    void HandleStarCollected(int index);

    std::vector<platform::scene::Handle<Star>> stars;
    LocationData* locationData = nullptr;
};

}  // namespace Ostrevan
