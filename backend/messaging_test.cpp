/*
 * Checks push messaging through the start-up fixture: tokens and messages are injected into the
 * client, frames are run to deliver them, and the log, the clipboard and the handler counts are
 * examined. The prompt rule is tested from a table; each row is turned into stored settings and a
 * stored cub before the start, then into the flags of the running session. The last test restarts
 * the bench to separate what lasts for one run from what is kept on the device.
 */
#include "backend/messaging.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backend/testing/startup_fixture.h"
#include "platform/device/device.h"
#include "state/sys_config.h"

namespace Ostrevan {
namespace {

using platform::cloud::Availability;
using platform::cloud::PushMessage;
using platform::cloud::PushNotification;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MessagingTest : public testing::StartUpTest {
protected:
    platform::cloud::MessagingClient& Client() { return App().Messaging(); }
    std::string& Clipboard() { return platform::device::Device::Current().Info.Clipboard; }
};

TEST_F(MessagingTest, ThePushTokenIsLoggedShortenedAndCopiedWhole) {
    StartServices();
    const std::string token = Client().Token();
    // A token of 8 characters or fewer would appear whole in front of the "…", and the check at
    // the end that no log line holds it could not pass.
    ASSERT_GT(token.size(), 8u);
    const std::string shown = token.substr(0, 8) + "…";
    Messaging::Init();
    bench.RunFrames(1);  // a new token subscriber is told the current token
    EXPECT_TRUE(LoggedStartingWith("HandleTokenReceived() " + shown));

    const std::string refreshed = "fresh-registration-token-0123456789";
    Client().InjectToken(refreshed);
    bench.RunFrames(1);
    EXPECT_TRUE(LoggedStartingWith("HandleTokenReceived() fresh-re…"));

    Messaging::CopyMessagingTokenToClipboard();
    // The copy runs as a task of its own, so frames are run until the text arrives instead of
    // expecting it right after the call.
    bench.RunUntil([&] { return Clipboard() == refreshed; });
    EXPECT_EQ(Clipboard(), refreshed);
    EXPECT_TRUE(LoggedInOrder(
        {"GetMessagingToken() - fresh-re…", "CopyMessagingTokenToClipboard() token - fresh-re…"}));

    // No log line holds either token whole.
    EXPECT_FALSE(AnyLogContains(token));
    EXPECT_FALSE(AnyLogContains(refreshed));
}

TEST_F(MessagingTest, WithoutBackendTheCopyBufferSaysTheTokenIsUnavailable) {
    StartServices(Availability::UnavailableMissing);
    Messaging::Init();
    // Init found no backend and left isAvailable false, so the fixed text is copied without a
    // token request.
    Messaging::CopyMessagingTokenToClipboard();
    bench.RunFrames(2);

    EXPECT_EQ(Clipboard(), "MessagingToken unavailable");
    EXPECT_TRUE(LoggedStartingWith("CopyMessagingTokenToClipboard() token - MessagingToken unavailable"));
    EXPECT_THAT(Errors(),
                ElementsAre("Messaging.Init() - Firebase is not available, messaging will not start"));
    EXPECT_EQ(Client().TokenReceived().HandlerCount(), 0u);
    EXPECT_EQ(Client().MessageReceived().HandlerCount(), 0u);
}

TEST_F(MessagingTest, DisabledMessagingWaitsForSetEnabled) {
    StartServices();
    // Switched off after start-up, in the live settings; the other tests that call Init after
    // StartServices rely on messaging being on by then.
    SysConfig::Config().MessagingEnabled = false;
    const auto first = LogSize();
    Messaging::Init();
    EXPECT_THAT(LinesFrom(first),
                ElementsAre(testing_support::Info("Messaging.Init() - Start..."),
                            testing_support::Info("Messaging.Init() - Messaging is not enabled")));
    EXPECT_EQ(Client().TokenReceived().HandlerCount(), 0u);

    Messaging::SetEnabled();
    EXPECT_TRUE(SysConfig::Config().MessagingEnabled);
    // Both counts would still be 0 if the earlier, disabled Init had marked the run as
    // initialised.
    EXPECT_EQ(Client().TokenReceived().HandlerCount(), 1u);
    EXPECT_EQ(Client().MessageReceived().HandlerCount(), 1u);
    EXPECT_TRUE(LoggedStartingWith("Messaging.Init() - Complete"));
}

TEST_F(MessagingTest, ASecondInitOnlyLogsItsStart) {
    StartServices();
    Messaging::Init();
    // Taken between the two calls, so the comparison holds the second call's lines alone.
    const auto first = LogSize();
    Messaging::Init();
    EXPECT_THAT(LinesFrom(first), ElementsAre(testing_support::Info("Messaging.Init() - Start...")));
    EXPECT_EQ(Client().TokenReceived().HandlerCount(), 1u);
}

TEST_F(MessagingTest, AReceivedMessageIsLoggedAsOneEntry) {
    StartServices();
    Messaging::Init();
    // Lets the token that a new subscriber is told be logged now, so that its line does not land
    // in the first case's comparison.
    bench.RunFrames(1);

    PushMessage full;
    full.MessageId = "m-1";
    full.MessageType = "notification";
    full.From = "sender-42";
    full.Link = "https://ostre-van.local/news";
    full.Notification = PushNotification{"New place!", "Tahiti is here", "news"};
    full.Data = {{"location", "Tahiti"}, {"feature", "3"}};
    // Has a notification without a channel id and no data: the channel line is expected with an
    // empty value, and the Data block is left out.
    PushMessage bare;
    bare.MessageId = "m-2";
    bare.Notification = PushNotification{"Hi", "There", std::nullopt};

    // Data entries are expected in the order given, location before feature, not sorted by key.
    // The last case is an empty message, which keeps its four header lines with empty values and
    // has no notification lines.
    const std::vector<std::pair<PushMessage, std::string>> cases = {
        {full,
         "HandleMessageReceived()\nMessageId: m-1\nMessageType: notification\nFrom: sender-42\n"
         "Link: https://ostre-van.local/news\nNotification.Title: New place!\nNotification.Body: Tahiti is "
         "here\n"
         "Notification.Android.ChannelId: news\nData:\n location: Tahiti\n feature: 3"},
        {bare,
         "HandleMessageReceived()\nMessageId: m-2\nMessageType: \nFrom: \nLink: \nNotification.Title: Hi\n"
         "Notification.Body: There\nNotification.Android.ChannelId: "},
        {PushMessage{}, "HandleMessageReceived()\nMessageId: \nMessageType: \nFrom: \nLink: "},
    };
    for (const auto& [message, expected] : cases) {
        // A fresh position for each case, so that exactly one entry is expected however many lines
        // its text has.
        const auto first = LogSize();
        Client().InjectMessage(message);
        bench.RunFrames(1);
        EXPECT_THAT(LinesFrom(first), ElementsAre(testing_support::Info(expected)));
    }
}

// One row of the prompt rule: the state when the question is asked, and the expected answer.
struct PromptCase {
    const char* name;
    bool enabled;
    bool shownThisSession;
    std::int32_t launchCount;  // this launch
    // The launch count at the first showing, with 0 for a prompt that was never shown.
    std::int32_t firstShown;
    std::int32_t stars;  // of the one cub on the device
    bool required;
};

class MessagingPrompt : public testing::StartUpTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(MessagingPrompt, TheRuleOfTheNotificationsPrompt) {
    const PromptCase& c = GetParam();
    SysConfig stored;
    // Starting adds one to the stored count, so a row for launch 5 stores 4. The ASSERT further
    // down confirms this before the rule itself is checked.
    stored.LaunchCount = c.launchCount - 1;
    stored.MessagingModalFirstShownLaunchCount = c.firstShown;
    Utils::SaveFile(stored, SysConfig::configFilename);
    WriteDeviceCubs({{"Mia", c.stars}});
    Global::SetStarted();
    CubStore::LoadLocalCubs();
    // This setting and the session flag are written directly, because SetEnabled would also run
    // Init, and OnModalShown would also pass the showing on to the device settings.
    SysConfig::Config().MessagingEnabled = c.enabled;
    Messaging::SetModalShownThisSession(c.shownThisSession);
    ASSERT_EQ(Global::LaunchCount(), c.launchCount);

    EXPECT_EQ(Messaging::IsModalRequired(), c.required);
}

// The first two rows have launch 5 and 50 stars, either of which would ask, so it is the enabled
// setting or the session flag that makes them false. Later rows follow the difference: 6 - 0 = 6
// waits, and 13 - 3 = 10 asks even without stars. In ShownBeforeStarsDoNotCount, 4 - 3 = 1 waits
// despite 50 stars, because stars matter just until the first showing.
INSTANTIATE_TEST_SUITE_P(
    , MessagingPrompt,
    ::testing::Values(PromptCase{"EnabledNeverAsks", true, false, 5, 0, 50, false},
                      PromptCase{"ShownThisRunNeverAsks", false, true, 5, 0, 50, false},
                      PromptCase{"NeverShownAsksOnceACubHasTenStars", false, false, 2, 0, 10, true},
                      PromptCase{"NeverShownNineStarsWaits", false, false, 2, 0, 9, false},
                      PromptCase{"NeverShownAsksAtTheFifthLaunch", false, false, 5, 0, 0, true},
                      PromptCase{"NeverShownAsksAtTheTenthLaunch", false, false, 10, 0, 0, true},
                      PromptCase{"NeverShownSixthLaunchWaits", false, false, 6, 0, 0, false},
                      PromptCase{"FiveLaunchesAfterTheFirstShowing", false, false, 8, 3, 50, true},
                      PromptCase{"TenLaunchesAfterTheFirstShowing", false, false, 13, 3, 0, true},
                      PromptCase{"ShownBeforeStarsDoNotCount", false, false, 4, 3, 50, false},
                      PromptCase{"FifteenLaunchesAfterIsNoMore", false, false, 18, 3, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessagingTest, TheFirstShowingIsRememberedAcrossLaunches) {
    SysConfig stored;
    // The start below turns the stored 3 into launch 4, which is the number the first showing
    // records.
    stored.LaunchCount = 3;
    Utils::SaveFile(stored, SysConfig::configFilename);
    Global::SetStarted();
    SysConfig::Config().MessagingEnabled = false;

    Messaging::OnModalShown();
    EXPECT_TRUE(Messaging::ModalShownThisSession());
    // False on two grounds: the session flag is set, and the first showing was at this launch, so
    // the difference is 4 - 4 = 0.
    EXPECT_FALSE(Messaging::IsModalRequired());
    EXPECT_EQ(Global::MessagingModalFirstShownLaunchCount(), 4);
    Messaging::OnModalShown();  // a second showing keeps the first launch count
    EXPECT_EQ(Global::MessagingModalFirstShownLaunchCount(), 4);

    // The new run clears the session flag, while the stored settings carry over: the launch count
    // goes from 4 to 5 and the first showing stays at 4.
    bench.Restart();
    Global::SetStarted();
    EXPECT_FALSE(Messaging::ModalShownThisSession());
    EXPECT_EQ(Global::LaunchCount(), 5);
    EXPECT_EQ(Global::MessagingModalFirstShownLaunchCount(), 4);
}

}  // namespace
}  // namespace Ostrevan
