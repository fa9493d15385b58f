#pragma once
// OrientedInstances<T>: the two static instances of a modal that exists once for the landscape screens
// and once on the portrait canvas, chosen by the instance's `IsPortrait`. Registering a second live
// instance of one orientation writes "Multiple portrait instances detected" (or "... landscape ...") to
// the engine's error log and the newcomer takes over. Both read as absent once their object is removed.
// The owner keeps this object in its run state.

#include "platform/core/run_context.h"
#include "platform/scene/handle.h"

namespace Ostrevan {

template <class T>
class OrientedInstances {
public:
    void Register(T& self, bool isPortrait) {
        platform::scene::InstanceSlot<T>& slot = isPortrait ? portrait : landscape;
        if (slot.IsSet() && slot.Get() != &self)
            platform::core::RunContext::Current().Log().Error(isPortrait
                                                                  ? "Multiple portrait instances detected"
                                                                  : "Multiple landscape instances detected");
        slot.Set(&self);
    }
    T* Landscape() const { return landscape.Get(); }
    T* Portrait() const { return portrait.Get(); }

private:
    platform::scene::InstanceSlot<T> landscape, portrait;
};

}  // namespace Ostrevan
