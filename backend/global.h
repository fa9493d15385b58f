#pragma once
// The application state that outlives every scene, as far as the player state needs it: the location
// whose scenes are open. The start time and the start-up sequence that the first use of `Global` begins
// join this class with the start-up sequence.

#include "state/enums.h"

namespace Ostrevan {

class Global {
public:
    /// The location whose scenes are open; `Rainforest` until the first write.
    static Location CurrentLocation();
    /// Written by each scene's configuration when the scene is set up.
    static void SetCurrentLocation(Location location);

private:
    struct State;
    static State& Current();
};

}  // namespace Ostrevan
