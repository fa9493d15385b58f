/*
 * Checks which analytics events are sent, with which parameters, and what is logged around them. A
 * shared table pairs a call with the event it should produce, and three tests run through it:
 * after a normal start, before `Analytics::Init`, and with the backend unavailable. The other
 * tests cover `Init` itself, the platform value and the instance id. Where log lines are counted,
 * the log position is noted just before the calls under test, so that earlier start-up lines do
 * not count.
 */
#include "backend/analytics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "backend/testing/startup_fixture.h"
#include "platform/device/device.h"
#include "state/reward.h"

namespace Ostrevan {
namespace {

using platform::cloud::AnalyticsEvent;
using platform::cloud::AnalyticsParameter;
using platform::cloud::Availability;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using P = std::vector<AnalyticsParameter>;

class AnalyticsTest : public testing::StartUpTest {
protected:
};

struct EventCase {
    const char* name;
    std::function<void()> send;
    std::string event;
    P parameters;  // without "platform"
};

std::vector<EventCase> EventCases() {
    // The lambda below captures this reward by copy, because the local is gone by the time a test
    // calls `send`. Its 350 is expected as a 64-bit `count`, and the outfit id as the pair
    // "Outfit" and "ScubaPink".
    Reward outfit(350, OutfitId::ScubaPink);
    return {
        {"Plain", [] { Analytics::LogEvent("Login_Success"); }, "Login_Success", {}},
        {"ScreenOpened", [] { Analytics::LogEvent_ScreenOpened("CubSelectorView", "UIScene"); },
         "Screen_Opened", P{{"screen", "CubSelectorView"}, {"fromScene", "UIScene"}}},
        {"RewardEarned", [outfit] { Analytics::LogEvent_RewardEarned(outfit); }, "Reward_Earned",
         P{{"count", std::int64_t{350}}, {"type", "Outfit"}, {"typeId", "ScubaPink"}}},
        {"HotspotOpened", [] { Analytics::LogEvent_HotspotOpened(Location::City, Hotspot::RunnerGame); },
         "Hotspot_Opened_City", P{{"hotspot", "RunnerGame"}}},
        {"LocationOpened",
         [] { Analytics::LogEvent_LocationOpened(Location::GreatBarrierReef); },
         "Location_Opened_GreatBarrierReef",
         {}},
        {"UserAuthed", [] { Analytics::SetUser("u-123"); }, "User_Authed", P{{"userId", "u-123"}}},
    };
}

TEST_F(AnalyticsTest, EveryEventCarriesItsOwnParametersThenThePlatform) {
    StartServices();
    platform::device::Device::Current().Info.Platform = platform::device::PlatformKind::IPhone;
    Analytics::Init();
    ASSERT_EQ(Events().size(), 1u);  // "App_Launched"

    for (const auto& c : EventCases()) {
        SCOPED_TRACE(c.name);
        // Counted afresh for each row, so a call that sends nothing or sends twice fails under its
        // own trace name. The first row has to take the count from 1 to 2.
        const auto before = Events().size();
        c.send();
        ASSERT_EQ(Events().size(), before + 1);
        const AnalyticsEvent& sent = Events().back();
        EXPECT_EQ(sent.Name, c.event);
        // Vectors compare in order, so the platform has to be the last parameter. "Login_Success"
        // has none of its own and is expected with just `platform` = "ios".
        P expected = c.parameters;
        expected.emplace_back("platform", "ios");
        EXPECT_EQ(sent.Parameters, expected);
    }
    EXPECT_EQ(App().Analytics().UserId(), "u-123");
}

TEST_F(AnalyticsTest, EventsBeforeInitAreDroppedSilently) {
    StartServices();
    const auto logged = LogSize();
    for (const auto& c : EventCases()) c.send();
    EXPECT_THAT(Events(), IsEmpty());
    EXPECT_EQ(App().Analytics().UserId(), std::nullopt);
    EXPECT_EQ(LogSize(), logged);
}

TEST_F(AnalyticsTest, InitSendsAppLaunchedOnceAndASecondInitOnlyLogsItsStart) {
    StartServices();
    platform::device::Device::Current().Info.AppVersion = "2.4.1";
    // Noted after `StartServices`, so the three lines expected below come from the two `Init`
    // calls alone; the second call adds a start line but no "Complete".
    const auto first = LogSize();
    Analytics::Init();
    Analytics::Init();

    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].Name, "App_Launched");
    EXPECT_EQ(Events()[0].Parameters, (P{{"version", "2.4.1"}, {"platform", "other"}}));
    EXPECT_THAT(LinesFrom(first), ElementsAre(testing_support::Info("Analytics.Init() - Start..."),
                                              testing_support::Info("Analytics.Init() - Complete"),
                                              testing_support::Info("Analytics.Init() - Start...")));
}

TEST_F(AnalyticsTest, WithoutBackendEventsStayOffForTheRun) {
    StartServices(Availability::UnavailableDisabled);
    Analytics::Init();
    // Taken after the first `Init`, whose error line is therefore not counted. The sends must add
    // nothing, which leaves one line for the second `Init`.
    const auto logged = LogSize();
    for (const auto& c : EventCases()) c.send();
    Analytics::Init();

    EXPECT_THAT(Events(), IsEmpty());
    EXPECT_EQ(App().Analytics().UserId(), std::nullopt);
    EXPECT_THAT(Errors(),
                ElementsAre("Analytics.Init() - Firebase is not available, analytics will not start"));
    EXPECT_EQ(LogSize(), logged + 1);  // only the second start line
}

TEST_F(AnalyticsTest, ThePlatformValueFollowsTheDevice) {
    auto& info = platform::device::Device::Current().Info;
    const std::vector<std::pair<platform::device::PlatformKind, std::string>> cases = {
        {platform::device::PlatformKind::Android, "android"},
        {platform::device::PlatformKind::IPhone, "ios"},
        {platform::device::PlatformKind::Desktop, "other"},
    };
    // `info` refers to the shared device, so an assignment here is what `GetPlatform` sees on its
    // next call; neither the services nor `Init` are needed.
    for (const auto& [kind, value] : cases) {
        info.Platform = kind;
        EXPECT_EQ(Analytics::GetPlatform(), value);
    }
}

TEST_F(AnalyticsTest, TheInstanceIdIsLoggedOnceKnown) {
    StartServices();
    Analytics::Init();
    // The test fetches the id itself first, to know which text to look for in the log.
    auto id = App().Analytics().GetAnalyticsInstanceId();
    ASSERT_TRUE(Await(id));
    Analytics::LogAnalyticsInstanceId();
    EXPECT_FALSE(AnyLogContains(id.Result()));  // it is asked for, not known at once
    bench.RunFrames(1);
    EXPECT_TRUE(LoggedStartingWith("Analytics.LogAnalyticsInstanceId() - " + id.Result()));
}

}  // namespace
}  // namespace Ostrevan
