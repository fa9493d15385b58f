#include "backend/global.h"

#include "platform/core/run_context.h"

namespace Ostrevan {

struct Global::State {
    Location currentLocation = Location::Rainforest;
};

Global::State& Global::Current() {
    return platform::core::RunContext::Current().Get<State>();
}

Location Global::CurrentLocation() {
    return Current().currentLocation;
}
void Global::SetCurrentLocation(Location location) {
    Current().currentLocation = location;
}

}  // namespace Ostrevan
