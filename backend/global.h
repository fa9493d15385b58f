#pragma once
// `Global`: the application state that outlives every scene: the location whose scenes are open, the
// moment the app started, and read-only forwards of three device settings.
//
// The first use of any member in a run logs "Global ctor", stamps `AppStartTime` and starts the
// start-up sequence `AppStart`, which runs up to its first wait before that use completes (so a first
// write of `CurrentLocation` lands after it). Nothing waits for `AppStart` itself: screens wait for the
// account state (`Auth::StartupTask`) and the content states (`Dlc::StartupTask`), which it awaits too:
//   availability check -> analytics -> account session and content check (not awaited) -> first
//   account state -> content states -> dynamic links -> push messaging -> "Global.AppStart() - Complete".
// A failure of a step ends the sequence there and goes to the exception report.
//
// A run whose account state was settled before `Global`'s first use was put in a chosen state by its
// maker (a test, through `Auth::SetAccountState`); there that first use only stamps the start time, as
// `SetStarted` does. All state lives in the run context.

#include <cstdint>

#include "platform/core/main_loop.h"
#include "platform/core/task.h"
#include "state/enums.h"

namespace Ostrevan {

class Global {
public:
    Global() = delete;

    /// The location whose scenes are open; `Rainforest` until the first write.
    static Location CurrentLocation();
    /// Written by each scene's configuration when the scene is set up.
    static void SetCurrentLocation(Location location);

    /// The UTC time of the first use of `Global` in this run.
    static platform::core::UtcTime AppStartTime();
    /// Seconds from `AppStartTime` to now (UTC).
    static double TimeFromStart();

    /// Forwards of the device settings record (`SysConfig`); reading one may be its first use.
    static std::int32_t LaunchCount();
    static bool MessagingEnabled();
    static std::int32_t MessagingModalFirstShownLaunchCount();

    /// A use of `Global` and nothing more.
    static void LetsGo();
    /// One info log of several lines, headed "Global.LogAppInfo()", describing the app and the device.
    static void LogAppInfo();

    /// Counts `Global` as used from now on without starting the start-up sequence: for tests that put
    /// the player state in a chosen state (they settle the start-up tasks themselves). Nothing once
    /// `Global` is in use.
    static void SetStarted();

private:
    struct RunState;
    /// The run's state, making the first use's effects happen first.
    static RunState& Current();
    static platform::core::Task<> AppStart();
};

}  // namespace Ostrevan
