/*
 * Holds the application-wide state of a run and launches the start-up sequence on first use. The
 * public members other than SetStarted go through Current(), which marks the state used, stamps
 * the start time and, while the account state is still pending, starts the AppStart coroutine
 * without waiting for it. SetStarted takes the same state straight from the run context, since
 * going through Current() would start the very sequence it is there to prevent.
 */
#include "backend/global.h"

#include <fmt/format.h>

#include <string>

#include "backend/analytics.h"
#include "backend/auth.h"
#include "backend/cub_data.h"
#include "backend/dlc.h"
#include "backend/links.h"
#include "backend/messaging.h"
#include "backend/reward_data.h"
#include "platform/core/run_context.h"
#include "platform/core/text.h"
#include "platform/device/device.h"
#include "state/log.h"
#include "state/sys_config.h"

namespace Ostrevan {

namespace {

platform::core::UtcTime UtcNow() {
    return platform::core::RunContext::Current().Loop().UtcNow();
}

std::string_view PlatformName(platform::device::PlatformKind kind) {
    switch (kind) {
        case platform::device::PlatformKind::Android:
            return "Android";
        case platform::device::PlatformKind::IPhone:
            return "IPhone";
        case platform::device::PlatformKind::Desktop:
            return "Desktop";
    }
    return "Desktop";
}

}  // namespace

struct Global::RunState {
    bool used = false;
    platform::core::UtcTime appStartTime{};
    Location currentLocation = Location::Rainforest;
};

Global::RunState& Global::Current() {
    RunState& state = platform::core::RunContext::Current().Get<RunState>();
    if (!state.used) {
        // Set before anything else: AppStart runs inside this call up to its first wait and uses
        // Global itself, and a use that found the flag unset would start a second sequence.
        state.used = true;
        // Only the start-up sequence settles the account state in a real run, so a settled state here
        // means the run was prepared as already started.
        const bool fresh = Auth::Status() == AuthStatus::Pending;
        if (fresh) Log::Info("Global ctor");
        // Stamped ahead of AppStart, whose last step reports the seconds since this moment.
        state.appStartTime = UtcNow();
        if (fresh) platform::core::Forget(AppStart());
    }
    return state;
}

void Global::SetStarted() {
    RunState& state = platform::core::RunContext::Current().Get<RunState>();
    if (state.used) return;
    state.used = true;
    state.appStartTime = UtcNow();
}

platform::core::Task<> Global::AppStart() {
    co_await Auth::InitFirebase();
    if (Auth::IsFirebaseAvailable()) {
        // The signed-in branches of the cub model reach the cloud through these; a double a test
        // installed beforehand stays.
        if (!CubData::Registered()) CubData::UseCloud();
        if (!RewardData::Registered()) RewardData::UseCloud();
    }
    Analytics::Init();
    Auth::Init();
    Dlc::Init();
    // Both Init calls have been made by now, so account and content settle side by side; if the
    // content is ready first, the second await has nothing left to wait for.
    co_await Auth::StartupTask();
    co_await Dlc::StartupTask();
    Links::Init();
    Messaging::Init();
    Log::Info("Global.AppStart() - Complete " + platform::core::FormatNumber(TimeFromStart()));
}

Location Global::CurrentLocation() {
    return Current().currentLocation;
}

void Global::SetCurrentLocation(Location location) {
    Current().currentLocation = location;
}

platform::core::UtcTime Global::AppStartTime() {
    return Current().appStartTime;
}

double Global::TimeFromStart() {
    // Read in a statement of its own: on a first use Current() stamps the time, and within one
    // expression the clock might be read before that stamp, giving a negative result.
    const auto start = Current().appStartTime;
    return platform::core::ToSeconds(UtcNow() - start);
}

std::int32_t Global::LaunchCount() {
    // Called for its effect alone: reading a setting also counts as a use of Global and may start
    // the sequence.
    Current();
    return SysConfig::Config().LaunchCount;
}

bool Global::MessagingEnabled() {
    Current();
    return SysConfig::Config().MessagingEnabled;
}

std::int32_t Global::MessagingModalFirstShownLaunchCount() {
    Current();
    return SysConfig::Config().MessagingModalFirstShownLaunchCount;
}

void Global::LetsGo() {
    Current();
}

void Global::LogAppInfo() {
    Current();
    auto& device = platform::device::Device::Current();
    // The device layer knows no package identifier, build id or device model and name; those lines
    // say so rather than invent values.
    Log::Info(fmt::format(
        "Global.LogAppInfo()\n"
        "productName: Ostrevan\n"
        "version: {}\n"
        "identifier: unknown\n"
        "persistentDataPath: {}\n"
        "platform: {}\n"
        "runInBackground: false\n"
        "buildGUID: unknown\n"
        "deviceModel: unknown\n"
        "deviceName: unknown\n"
        "deviceType: {}",
        device.Info.AppVersion, device.Files.DataFolder().string(), PlatformName(device.Info.Platform),
        device.Info.Platform == platform::device::PlatformKind::Desktop ? "Desktop" : "Handheld"));
}

}  // namespace Ostrevan
