/*
 * Runs the start-up sequence on a test bench and checks its log order, the account and content
 * states it settles in, the analytics events and the device settings. The fixture's SetUp prepares
 * the cloud and content but leaves Global unused, so each test decides what its first use is.
 * Tests of the sequence let it run until its completion line; tests of the settings and the app
 * info call SetStarted first, which keeps the sequence and its log lines out of the way.
 */
#include "backend/global.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backend/dlc.h"
#include "backend/testing/startup_fixture.h"
#include "platform/device/device.h"
#include "state/sys_config.h"

namespace Ostrevan {
namespace {

using platform::cloud::Availability;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class GlobalStartUp : public testing::StartUpTest {
protected:
    void SetUp() override {
        StartCloud();
        UseShippedContent();
    }

    // Collects the statuses in the order of the Location enumerators, so the expected lists in the
    // tests are positional: adding or moving a location means changing them too.
    static std::vector<DlcStatus> Statuses() {
        std::vector<DlcStatus> statuses;
        for (Location location : EnumValues<Location>())
            statuses.push_back(Dlc::GetLocationDlc(location).Status());
        return statuses;
    }
    /// Names and parameters of an event as one text: "Name(a=x, b=y)".
    static std::string Describe(const platform::cloud::AnalyticsEvent& event) {
        // Two parameters, version 1.0.0 and platform other, give "App_Launched(version=1.0.0,
        // platform=other)". A value that is not a string is taken as a 64-bit integer; any other
        // alternative would throw from std::get and fail the test.
        std::string text = event.Name + "(";
        for (std::size_t i = 0; i < event.Parameters.size(); ++i) {
            const auto& p = event.Parameters[i];
            text += (i ? ", " : "") + p.Name + "=";
            if (const auto* s = std::get_if<std::string>(&p.Value))
                text += *s;
            else
                text += std::to_string(std::get<std::int64_t>(p.Value));
        }
        return text + ")";
    }
    std::vector<std::string> DescribedEvents() {
        std::vector<std::string> out;
        for (const auto& e : Events()) out.push_back(Describe(e));
        return out;
    }
};

using enum DlcStatus;

TEST_F(GlobalStartUp, TheFirstUseStampsTheStartAndRunsTheSequenceToItsFirstWaitBeforeItReturns) {
    // Half a second passes without any use of Global and must log nothing. It also sets the start
    // of the run apart from the first use, so a stamp taken too early would show up below.
    bench.RunMs(500);
    ASSERT_TRUE(LogLines().empty());

    // Reading the seconds since the start is itself the first use: the start is now.
    EXPECT_EQ(Global::TimeFromStart(), 0.0);
    EXPECT_EQ(Global::AppStartTime(), bench.Loop().UtcNow());
    // The second line shows that the sequence already ran inside the first use; the missing
    // "Complete" line shows that it stopped at its first wait.
    EXPECT_THAT(LogLines(),
                ElementsAre(testing_support::Info("Global ctor"), testing_support::Info("Auth.InitFirebase() - Start...")));

    // The 500 ms before the first use do not count: the result is 0.25, not 0.75.
    bench.RunMs(250);
    EXPECT_DOUBLE_EQ(Global::TimeFromStart(), 0.25);
    ASSERT_TRUE(bench.RunUntil([&] { return Completed(); }));
    // Later uses start nothing more.
    Global::SetCurrentLocation(Location::City);
    EXPECT_EQ(Global::CurrentLocation(), Location::City);
    const auto lines = LogLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), testing_support::Info("Global ctor")), 1);
    // A prefix match, since rfind from position 0 can only find the text at the very start of the
    // message.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const auto& l) { return l.Message.rfind("Auth.InitFirebase() - Start", 0) == 0; }),
        1);
}

TEST_F(GlobalStartUp, AFirstRunWithNoAccountSettlesSignedOutWithEveryContentStatus) {
    ASSERT_TRUE(StartApp());

    EXPECT_EQ(Auth::Status(), AuthStatus::UnAuthed);
    EXPECT_THAT(CubNames(), IsEmpty());
    // Nothing is cached yet: every downloadable location is offered, Rainforest is built in and
    // Galapagos is coming soon.
    EXPECT_EQ(Statuses(),
              (std::vector<DlcStatus>{Complete, Ready, Ready, Ready, Ready, Ready, Complete, Ready}));
    // Covers the part of the order that is fixed. Which of account and content settles first is
    // left open, so the loop below checks each of them separately against the later steps.
    EXPECT_TRUE(
        LoggedInOrder({"Global ctor", "Auth.InitFirebase() - Start...", "Auth.InitFirebase() - Complete",
                       "Analytics.Init() - Start...", "Analytics.Init() - Complete", "Auth.Init() - Start...",
                       "Dlc.Init() - Start..."}));
    // The account state and the content states settle on their own; links and messaging follow both.
    for (const char* settled : {"Auth.Init() Complete UnAuthed", "Dlc.Init() - Complete (Global) "})
        EXPECT_TRUE(
            LoggedInOrder({settled, "Links.Init() - Start...", "Links.Init() - Complete",
                           "Messaging.Init() - Start...", "Messaging.Init() - Complete", CompleteLine}));
    // With no account there is a launch event but no User_Authed event.
    EXPECT_THAT(DescribedEvents(), ElementsAre("App_Launched(version=1.0.0, platform=other)"));
    EXPECT_THAT(Errors(), IsEmpty());
    EXPECT_TRUE(bench.Exceptions().empty());
    // The first launch is counted in the device settings.
    EXPECT_EQ(Global::LaunchCount(), 1);
    EXPECT_TRUE(Global::MessagingEnabled());
    EXPECT_EQ(Global::MessagingModalFirstShownLaunchCount(), 0);
}

TEST_F(GlobalStartUp, ARestoredSessionUploadsTheDeviceCubsBeforeLinksAndMessagingStart) {
    // An earlier run signed in on this device and left cubs of signed-out play in the device file.
    const auto created = App().Auth().CreateUserWithEmailAndPassword(Staff("parent"), "secret-pass");
    ASSERT_TRUE(Await(created));
    ASSERT_TRUE(created.IsCompletedSuccessfully()) << platform::core::FullText(created.Exception());
    WriteDeviceCubs({{"Mia", 12}, {"Leo", 3}});
    // Restarted only after the account and the cub file are in place, so the new run finds both
    // when it starts.
    Restart();
    // Set before the first use of Global, because the launch event sent during the sequence is
    // expected to carry platform=android.
    platform::device::Device::Current().Info.Platform = platform::device::PlatformKind::Android;

    // This write is the first use of Global in the new run and so starts the sequence.
    Global::SetCurrentLocation(Location::Rainforest);
    // The content states are known within the first frames, long before the account's round trips
    // end: links and messaging still wait for the account state.
    ASSERT_TRUE(Await(Dlc::StartupTask()));
    EXPECT_FALSE(Auth::StartupTask().IsCompleted());
    EXPECT_FALSE(LoggedStartingWith("Links.Init()"));
    EXPECT_FALSE(LoggedStartingWith("Messaging.Init()"));
    ASSERT_TRUE(bench.RunUntil([&] { return Completed(); }));

    EXPECT_EQ(Auth::Status(), AuthStatus::Authed);
    EXPECT_EQ(Auth::Provider(), AuthProvider::Password);
    EXPECT_THAT(CubNames(), ::testing::UnorderedElementsAre("Mia", "Leo"));
    // Once the cubs belong to the account, the device file must be gone.
    EXPECT_FALSE(DeviceCubsExist());
    const std::string userId = Auth::UserId();
    // Checked before the id goes into the expected event text below, where an empty id could match
    // an equally empty one.
    ASSERT_FALSE(userId.empty());
    int onServer = 0;
    for (const auto& cub : *CubStore::Cubs()) {
        // Stops the test before the next line dereferences an id that was never assigned.
        ASSERT_TRUE(cub->CubId.has_value());
        const auto doc = CloudServer().Documents().AdminGet("cubs/" + *cub->CubId);
        ASSERT_TRUE(doc.has_value()) << cub->Name;
        ++onServer;
    }
    // Guards the loop above, which would pass without checking anything if the cub list were
    // empty; Mia and Leo make two.
    EXPECT_EQ(onServer, 2);
    EXPECT_TRUE(LoggedInOrder({"Global ctor", "Analytics.Init() - Complete", "Auth.Init() - Start...",
                               "Auth.Init() Complete Authed", "Links.Init() - Complete",
                               "Messaging.Init() - Complete", CompleteLine}));
    // Analytics events in order, each with "platform" last.
    EXPECT_THAT(DescribedEvents(), ElementsAre("App_Launched(version=1.0.0, platform=android)",
                                               "User_Authed(userId=" + userId + ", platform=android)"));
    EXPECT_EQ(App().Analytics().UserId(), userId);
    EXPECT_THAT(Errors(), IsEmpty());
    EXPECT_TRUE(bench.Exceptions().empty());
}

// One way of having no backend: the cloud is started but its check answers that an update is
// required, or it is not started at all. The name becomes the suffix of the test's name.
struct Unavailable {
    const char* name;
    bool cloudStarted;
};

// Replaces the SetUp of GlobalStartUp without calling it, as that one would start a cloud with its
// default availability.
class GlobalWithoutBackend : public GlobalStartUp, public ::testing::WithParamInterface<Unavailable> {
protected:
    void SetUp() override {
        if (GetParam().cloudStarted) StartCloud(Availability::UnavailableUpdateRequired);
        UseShippedContent();
    }
};

TEST_P(GlobalWithoutBackend, TheSequenceStillCompletesSignedOutWithTheDeviceCubsAndTheServicesOff) {
    WriteDeviceCubs({{"Mia", 0}});
    ASSERT_TRUE(StartApp());

    EXPECT_EQ(Auth::Status(), AuthStatus::UnAuthed);
    EXPECT_FALSE(Auth::IsFirebaseAvailable());
    EXPECT_THAT(CubNames(), ElementsAre("Mia"));
    EXPECT_EQ(Statuses(),
              (std::vector<DlcStatus>{Complete, Ready, Ready, Ready, Ready, Ready, Complete, Ready}));
    EXPECT_TRUE(
        LoggedInOrder({"Global ctor", "Analytics.Init() - Start...", "Analytics.Init() - Firebase is not",
                       "Auth.Init() - Start...", "Links.Init() - Start...", "Links.Init() - Firebase is not",
                       "Messaging.Init() - Start...", "Messaging.Init() - Firebase is not", CompleteLine}));
    // Each service must take its "Firebase is not" path instead of completing, while the sequence
    // as a whole still reaches its last line.
    EXPECT_FALSE(LoggedStartingWith("Analytics.Init() - Complete"));
    EXPECT_FALSE(LoggedStartingWith("Links.Init() - Complete"));
    EXPECT_FALSE(LoggedStartingWith("Messaging.Init() - Complete"));
    // The recorded events and the clients of App() are looked at only in the case that started a
    // cloud.
    if (GetParam().cloudStarted) {
        // Nothing reaches the recording clients: no events, no handlers.
        EXPECT_THAT(Events(), IsEmpty());
        EXPECT_EQ(App().Links().LinkReceived().HandlerCount(), 0u);
        EXPECT_EQ(App().Messaging().TokenReceived().HandlerCount(), 0u);
    }
    EXPECT_TRUE(bench.Exceptions().empty());
}

// The first argument is left empty, so the test names carry no instantiation prefix. The names
// returned by the lambda must be unique and made of letters, digits or underscores, as GoogleTest
// requires.
INSTANTIATE_TEST_SUITE_P(, GlobalWithoutBackend,
                         ::testing::Values(Unavailable{"CheckAnswersUnavailable", true},
                                           Unavailable{"NoCloudAtAll", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlobalStartUp, SettingsForwardsReadTheDeviceSettingsOfThisLaunch) {
    // Two launches before this one, the prompt first shown at the second.
    SysConfig earlier;
    earlier.LaunchCount = 2;
    earlier.MessagingModalFirstShownLaunchCount = 2;
    // Saved before anything reads the settings, so that the first read below loads this record.
    Utils::SaveFile(earlier, SysConfig::configFilename);
    Global::SetStarted();

    // The saved count of 2 plus this launch gives 3, while the launch at which the prompt was
    // first shown stays 2.
    EXPECT_EQ(Global::LaunchCount(), 3);
    EXPECT_TRUE(Global::MessagingEnabled());
    EXPECT_EQ(Global::MessagingModalFirstShownLaunchCount(), 2);
    // A started run: nothing was started by these uses.
    EXPECT_FALSE(LoggedStartingWith("Global ctor"));
    EXPECT_FALSE(LoggedStartingWith("Auth.InitFirebase()"));
}

TEST_F(GlobalStartUp, AppInfoIsOneLogHeadedByItsName) {
    // Without this the first use would add "Global ctor" and start-up lines, and the count of
    // exactly one log would fail.
    Global::SetStarted();
    Global::LogAppInfo();
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Message.rfind("Global.LogAppInfo()\n", 0), 0u);
    EXPECT_NE(lines[0].Message.find("\nversion: 1.0.0\n"), std::string::npos);
    EXPECT_NE(lines[0].Message.find("\npersistentDataPath: " + bench.DataFolder().string() + "\n"),
              std::string::npos);
}

}  // namespace
}  // namespace Ostrevan
