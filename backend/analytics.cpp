/*
 * Sends the game's events to the analytics client through one gate. Init decides once per run
 * whether events are on and keeps that, with the platform text, in RunState. The event methods
 * shape a name and parameters and pass them to LogEventInternal, which checks the state, adds the
 * platform and sends. Init must therefore come before any event that is to be kept.
 */
#include "backend/analytics.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "backend/auth.h"
#include "platform/cloud/app.h"
#include "platform/core/run_context.h"
#include "platform/device/device.h"
#include "state/log.h"
#include "state/reward.h"

namespace Ostrevan {

// The two flags differ when the backend was unavailable at Init: isInitialised is then true and
// isAvailable false. platform stays empty until Init gets past that check.
struct Analytics::RunState {
    bool isInitialised = false;
    bool isAvailable = false;
    std::string platform;
};

namespace {

using platform::cloud::AnalyticsParameter;

platform::cloud::AnalyticsClient& Client() {
    return platform::cloud::CloudHost::Current().DefaultApp().Analytics();
}

// A separate coroutine, so that LogAnalyticsInstanceId can return while the id is still awaited.
platform::core::Task<> LogInstanceIdAsync() {
    const std::string id = co_await Client().GetAnalyticsInstanceId();
    Log::Info("Analytics.LogAnalyticsInstanceId() - " + id);
}

}  // namespace

Analytics::RunState& Analytics::Current() {
    return platform::core::RunContext::Current().Get<RunState>();
}

void Analytics::LogEventInternal(std::string name, std::vector<AnalyticsParameter> parameters) {
    const RunState& state = Current();
    if (!state.isAvailable) return;
    parameters.emplace_back("platform", state.platform);
    Client().LogEvent(std::move(name), std::move(parameters));
}

std::string Analytics::GetPlatform() {
    switch (platform::device::Device::Current().Info.Platform) {
        case platform::device::PlatformKind::Android:
            return "android";
        case platform::device::PlatformKind::IPhone:
            return "ios";
        case platform::device::PlatformKind::Desktop:
            // Desktop shares the final return, which also covers a value that matches no case.
            break;
    }
    return "other";
}

void Analytics::Init() {
    Log::Info("Analytics.Init() - Start...");
    RunState& state = Current();
    if (state.isInitialised) return;
    // Set before the backend check, so a start without the backend still counts as the run's one
    // attempt and is not repeated.
    state.isInitialised = true;
    if (!Auth::IsFirebaseAvailable()) {
        Log::Error("Analytics.Init() - Firebase is not available, analytics will not start");
        return;
    }
    // This and isAvailable must be set before "App_Launched" goes out, because LogEventInternal
    // drops events while the flag is false and copies the platform text into those it sends.
    state.platform = GetPlatform();
    state.isAvailable = true;
    // From now on every signed-in account the session loads becomes the analytics user.
    Auth::SetUserReporter(&Analytics::SetUser);
    LogEventInternal("App_Launched", {{"version", platform::device::Device::Current().Info.AppVersion}});
    Log::Info("Analytics.Init() - Complete");
}

void Analytics::SetUser(std::string_view userId) {
    RunState& state = Current();
    if (!state.isAvailable) return;
    // The id goes first, so that "User_Authed" is sent with the new user already set.
    Client().SetUserId(std::string(userId));
    LogEventInternal("User_Authed", {{"userId", std::string(userId)}});
}

void Analytics::LogEvent(std::string_view name) {
    LogEventInternal(std::string(name), {});
}

void Analytics::LogEvent_ScreenOpened(std::string_view screenName, std::string_view fromSceneName) {
    LogEventInternal("Screen_Opened",
                     {{"screen", std::string(screenName)}, {"fromScene", std::string(fromSceneName)}});
}

void Analytics::LogEvent_RewardEarned(const Reward& reward) {
    const RunState& state = Current();
    // LogEventInternal checks this too; returning here spares building the reward's texts while
    // events are off.
    if (!state.isAvailable) return;
    LogEventInternal("Reward_Earned", {{"count", std::int64_t{reward.Count}},
                                       {"type", fmt::format("{}", reward.Type)},
                                       {"typeId", reward.GetTypeIdAsString()}});
}

void Analytics::LogEvent_HotspotOpened(Location location, Hotspot hotspot) {
    // The location becomes part of the event's name and the hotspot a parameter, so each location
    // has its own event.
    LogEventInternal(fmt::format("Hotspot_Opened_{}", location), {{"hotspot", fmt::format("{}", hotspot)}});
}

void Analytics::LogEvent_LocationOpened(Location location) {
    LogEventInternal(fmt::format("Location_Opened_{}", location), {});
}

void Analytics::LogAnalyticsInstanceId() {
    if (!Current().isAvailable) return;
    platform::core::Forget(LogInstanceIdAsync());
}

}  // namespace Ostrevan
