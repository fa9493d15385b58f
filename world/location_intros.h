#pragma once
// The first-visit tutorial (the tunnel intro) and the host character's greeting (the host intro) of a
// location scene, started by its director. The director makes the intro's cancellation source (its
// `introTask`) before it starts one and cancels it when a reward, a hotspot's voice-over or the scene's
// end overtakes the intro; the intros run under its token and end quietly once it is cancelled. The
// intros register here when they are set up; with none registered the director logs that it has no
// intro to play and the scene stays in its current state.

#include <memory>
#include <string_view>

#include "platform/core/cancellation.h"
#include "platform/core/seam.h"

namespace Ostrevan {

class LocationManager;

class LocationIntroService {
public:
    virtual ~LocationIntroService() = default;
    /// Starts the tunnel intro and returns at once.
    virtual void PlayTunnelIntro(LocationManager& director, platform::core::CancellationToken token) = 0;
    /// Starts the host intro and returns at once.
    virtual void PlayHostIntro(LocationManager& director, platform::core::CancellationToken token) = 0;
};

class LocationIntros : public platform::core::Seam<LocationIntros, LocationIntroService> {
public:
    static constexpr std::string_view SeamName = "LocationManager";
    static constexpr std::string_view Provides = "intros";
};

}  // namespace Ostrevan
