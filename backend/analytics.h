#pragma once
// `Analytics`: the game's analytics events, sent to the run's analytics client (CloudHost's default
// app). `Init` runs once per run, from the start-up sequence: with the backend available it turns
// events on, sends "App_Launched" and has the account session report every signed-in account to
// `SetUser`; without it events stay off for the run. Events sent while off
// (before `Init`, or without backend) are dropped without a word. Every event carries, after its own
// parameters, the string parameter "platform" ("android", "ios", or "other").

#include <string>
#include <string_view>
#include <vector>

#include "platform/cloud/analytics_client.h"
#include "state/enums.h"

namespace Ostrevan {

class Reward;

class Analytics {
public:
    Analytics() = delete;

    /// Logs its start; the first call in a run turns events on when the backend is available and sends
    /// "App_Launched" with "version".
    static void Init();
    /// The account the session has loaded: sets the analytics user id and sends "User_Authed".
    static void SetUser(std::string_view userId);
    /// An event without parameters of its own ("Login_Success", ...).
    static void LogEvent(std::string_view name);
    /// "Screen_Opened" with "screen" and "fromScene".
    static void LogEvent_ScreenOpened(std::string_view screenName, std::string_view fromSceneName);
    /// "Reward_Earned" with "count" (an integer), "type" and "typeId".
    static void LogEvent_RewardEarned(const Reward& reward);
    /// "Hotspot_Opened_{location}" with "hotspot".
    static void LogEvent_HotspotOpened(Location location, Hotspot hotspot);
    /// "Location_Opened_{location}".
    static void LogEvent_LocationOpened(Location location);
    /// The platform value of the events, worked out afresh.
    static std::string GetPlatform();
    /// Logs the analytics client's instance id once it is known.
    static void LogAnalyticsInstanceId();

private:
    struct RunState;
    static RunState& Current();
    /// Drops the event while events are off; otherwise appends "platform" and hands it to the client.
    static void LogEventInternal(std::string name,
                                 std::vector<platform::cloud::AnalyticsParameter> parameters);
};

}  // namespace Ostrevan
