// The device bundle, the run context's cloud host and the analytics, messaging and link stand-ins.
#include "platform/cloud/app.h"

#include "platform/cloud/testing/cloud_fixture.h"

namespace platform::cloud {
namespace {

class AppTest : public testing::CloudTest {};

// The app is made directly from its own settings, with a status other than the default, so the
// answer can only come from those settings.
TEST_F(AppTest, AvailabilityCheckAnswersTheConfiguredStatusPosted) {
    ClientSettings s;
    s.DataFolder = bench.DataFolder();
    s.Status = Availability::UnavailableUpdateRequired;
    s.ProjectId = "ostre-van--staging";
    App app(server, s);
    auto check = app.CheckAndFixDependencies();
    // The answer is posted, so it cannot be there before a frame has run.
    EXPECT_FALSE(check.IsCompleted());
    bench.RunFrames(1);
    EXPECT_EQ(check.Result(), Availability::UnavailableUpdateRequired);
    EXPECT_EQ(AvailabilityName(check.Result()), "UnavailableUpdateRequired");
    EXPECT_EQ(AvailabilityName(Availability::Available), "Available");
    EXPECT_EQ(app.ProjectId(), "ostre-van--staging");
}

// Follows one write through a restart: it is made offline, survives the app that made it, and
// reaches the server from the app that replaces it.
TEST_F(AppTest, CloudHostOwnsTheDefaultAppAndRestartsItOnTheSameDataFolder) {
    auto& host = CloudHost::Current();
    // Nothing has called Start or Use yet, so there is no current app to return.
    EXPECT_THROW(host.DefaultApp(), std::logic_error);
    ClientSettings client;
    client.DataFolder = bench.DataFolder();
    client.Link = {20, false};
    bool installed = false;
    host.Start(ServerSettings::ForTests(bench.ServerFolder() / "host"), client, [&](Server& s) {
        installed = true;
        s.AddAccessRule("notes/{id}", [](const AccessRequest&) { return true; });
    });
    EXPECT_TRUE(installed);
    host.DefaultApp().Link().SetOnline(true);
    SignUp(host.DefaultApp(), "ann@example.com");
    // With the link down the write cannot reach the server, so it stays pending in the data
    // folder.
    host.DefaultApp().Link().SetOnline(false);
    Forget(host.DefaultApp().Documents().Document("notes/n1").Set(Map{{"v", 1}}));
    host.RestartApp();
    // The count comes from a new app object, so the one pending write was read back from disk.
    EXPECT_EQ(host.DefaultApp().Documents().PendingWriteCount(), 1u);
    host.DefaultApp().Link().SetOnline(true);
    Succeeds(host.DefaultApp().Documents().WaitForPendingWrites());
    // Read on the server side, which shows that the write arrived and not just that the client's
    // queue emptied.
    EXPECT_EQ(host.DefaultServer().Documents().AdminGet("notes/n1"), (Map{{"v", 1}}));

    auto mine = MakeApp("mine");
    // Use stops the host first, which destroys the app and server made by Start; the fixture's
    // server and this app stay the test's own.
    host.Use(&server, mine.get());
    EXPECT_EQ(&host.DefaultApp(), mine.get());
    host.Use(nullptr, nullptr);
    EXPECT_FALSE(host.IsStarted());
}

TEST(CloudServerSettings, DefaultFolderIsBesideTheDataFolder) {
    EXPECT_EQ(ServerSettings::DefaultFolderBeside("/home/ann/.local/share/ostrevan"),
              std::filesystem::path("/home/ann/.local/share/ostrevan-cloud"));
    // A path ending in a slash has an empty last component, so this form needs its own check: both
    // spellings must give the same sibling folder.
    EXPECT_EQ(ServerSettings::DefaultFolderBeside("/home/ann/.local/share/ostrevan/"),
              std::filesystem::path("/home/ann/.local/share/ostrevan-cloud"));
}

TEST_F(AppTest, AnalyticsRecordsEventsWithTypedParametersAndTheUserId) {
    auto app = MakeApp();
    app->Analytics().LogEvent("App_Launched", {{"version", "1.2.3"}, {"platform", "desktop"}});
    // The explicit 64-bit type makes count an integer parameter, while type is text.
    app->Analytics().LogEvent("Prize_Won", {{"count", std::int64_t{250}}, {"type", "Ribbon"}});
    app->Analytics().SetUserId("U1");
    ASSERT_EQ(app->Analytics().Events().size(), 2u);
    const auto& prize = app->Analytics().Events()[1];
    EXPECT_EQ(prize.Name, "Prize_Won");
    EXPECT_EQ(prize.Integer("count"), 250);
    EXPECT_EQ(*prize.Text("type"), "Ribbon");
    // Reading a parameter as the wrong type gives null and no conversion: count holds 250, not the
    // text "250".
    EXPECT_EQ(prize.Text("count"), nullptr);
    EXPECT_EQ(app->Analytics().EventsNamed("App_Launched").size(), 1u);
    EXPECT_EQ(*app->Analytics().UserId(), "U1");
    EXPECT_FALSE(Result(app->Analytics().GetAnalyticsInstanceId()).empty());
}

// Records what the handlers receive as plain strings, in order of arrival, so a test can compare
// whole lists.
struct Inbox {
    std::vector<std::string> Tokens;
    std::vector<std::string> Messages;
    std::vector<std::string> Links;
    void OnToken(const std::string& t) { Tokens.push_back(t); }
    // Needs at least one data entry, since only the first value is kept: id "m1" with k = "v" is
    // recorded as "m1:v".
    void OnMessage(const PushMessage& m) { Messages.push_back(m.MessageId + ":" + m.Data.at(0).second); }
    void OnLink(const ReceivedLink& l) {
        Links.push_back(l.Url + " " + std::string(MatchStrengthName(l.MatchStrength)));
    }
};

TEST_F(AppTest, MessagingTellsSubscribersTheTokenAndDeliversInjectedMessages) {
    auto app = MakeApp();
    Inbox inbox;
    app->Messaging().TokenReceived().Add(&inbox, &Inbox::OnToken);
    app->Messaging().MessageReceived().Add(&inbox, &Inbox::OnMessage);
    EXPECT_TRUE(inbox.Tokens.empty());
    bench.RunFrames(1);
    // A new subscriber is told the current token once, without any injection.
    EXPECT_EQ(inbox.Tokens, (std::vector<std::string>{app->Messaging().Token()}));
    EXPECT_EQ(Result(app->Messaging().GetToken()), app->Messaging().Token());

    app->Messaging().InjectToken("refreshed-token");
    PushMessage m;
    m.MessageId = "m1";
    m.Data = {{"k", "v"}};
    app->Messaging().InjectMessage(m);
    EXPECT_TRUE(inbox.Messages.empty()) << "delivery is posted";
    bench.RunFrames(1);
    // The token and the message were injected between the same two frames, and one frame delivers
    // both.
    EXPECT_EQ(inbox.Tokens.back(), "refreshed-token");
    EXPECT_EQ(inbox.Messages, (std::vector<std::string>{"m1:v"}));
}

TEST_F(AppTest, DynamicLinksDeliverInjectedLinksAndKeepTheOpeningLinkForTheFirstSubscriber) {
    auto app = MakeApp();
    // Injected before anyone subscribes, as when a link opens the app.
    app->Links().InjectLink("https://ostre-van.local/open", LinkMatchStrength::PerfectMatch);
    Inbox first, second;
    app->Links().LinkReceived().Add(&first, &Inbox::OnLink);
    app->Links().LinkReceived().Add(&second, &Inbox::OnLink);
    bench.RunFrames(1);
    EXPECT_EQ(first.Links, (std::vector<std::string>{"https://ostre-van.local/open PerfectMatch"}));
    // The kept link is used up by the first subscriber, so the second one, added before the same
    // frame, gets nothing.
    EXPECT_TRUE(second.Links.empty());
    app->Links().InjectLink("https://ostre-van.local/later", LinkMatchStrength::WeakMatch);
    bench.RunFrames(1);
    EXPECT_EQ(second.Links, (std::vector<std::string>{"https://ostre-van.local/later WeakMatch"}));
    // The later link goes to both subscribers, so the first now has the opening link and this one.
    EXPECT_EQ(first.Links.size(), 2u);
}

}  // namespace
}  // namespace platform::cloud
