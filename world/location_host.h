#pragma once
// ILocationHost: the host character of a location scene as its director and intros use it. The
// director finds it at set-up as the component of its `LocationHost` object that implements this.

#include <string>

#include "platform/core/cancellation.h"
#include "platform/core/task.h"

namespace Ostrevan {

class ILocationHost {
public:
    virtual ~ILocationHost() = default;
    /// The host's greeting; ends cancelled when `token` is cancelled.
    virtual platform::core::Task<> PlayIntro(platform::core::CancellationToken token) = 0;
    virtual void PlayIdle() = 0;
    /// Says one line; ends cancelled when `token` is cancelled.
    virtual platform::core::Task<> PlayVO(std::string soundName, platform::core::CancellationToken token) = 0;
    /// Arms the host's touch zone, playing its zone animation when `playAnimations` is true.
    virtual void EnableZone(bool playAnimations) = 0;
};

}  // namespace Ostrevan
