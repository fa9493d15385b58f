/*
 * Drives link handling through the start-up fixture: links are injected into the client, frames
 * are run to deliver them, and the log lines written since a saved position are compared in full.
 * One test has the backend available and the other does not; both end by counting the handlers on
 * the client's event.
 */
#include "backend/links.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backend/testing/startup_fixture.h"

namespace Ostrevan {
namespace {

using platform::cloud::Availability;
using platform::cloud::LinkMatchStrength;
using ::testing::ElementsAre;

class LinksTest : public testing::StartUpTest {
protected:
    platform::cloud::DynamicLinksClient& Client() { return App().Links(); }
};

TEST_F(LinksTest, ReceivedLinksAreLoggedWithTheirMatchStrength) {
    StartServices();
    // The link that opened the app arrives before anyone listens; it is handed over at Init.
    Client().InjectLink("https://ostre-van.local/open?location=Arctic", LinkMatchStrength::PerfectMatch);
    // Taken after the services have started, so their own log lines stay out of the exact
    // comparison.
    const auto first = LogSize();
    Links::Init();
    // May add nothing but its start line; a second handler would log each link twice and make the
    // count 2.
    Links::Init();
    // The early link is logged in this frame, which is why its line is expected after both start
    // lines.
    bench.RunFrames(1);
    Client().InjectLink("https://ostre-van.local/x", LinkMatchStrength::WeakMatch);
    bench.RunFrames(1);

    EXPECT_THAT(
        LinesFrom(first),
        ElementsAre(testing_support::Info("Links.Init() - Start..."),
                    testing_support::Info("Links.Init() - Complete"),
                    testing_support::Info("Links.Init() - Start..."),
                    testing_support::Info(
                        "HandleDynamicLinkReceived() Url: https://ostre-van.local/open?location=Arctic, "
                        "MatchStrength: PerfectMatch"),
                    testing_support::Info("HandleDynamicLinkReceived() Url: https://ostre-van.local/x, "
                                          "MatchStrength: WeakMatch")));
    EXPECT_EQ(Client().LinkReceived().HandlerCount(), 1u);
}

TEST_F(LinksTest, WithoutBackendNoLinkIsHeard) {
    StartServices(Availability::UnavailableOther);
    const auto first = LogSize();
    Links::Init();
    // No second error is expected, because the first call already marked the run as initialised.
    Links::Init();
    Client().InjectLink("https://ostre-van.local/x", LinkMatchStrength::StrongMatch);
    bench.RunFrames(2);

    EXPECT_THAT(LinesFrom(first),
                ElementsAre(testing_support::Info("Links.Init() - Start..."),
                            testing_support::Error(
                                "Links.Init() - Firebase is not available, dynamic links will not start"),
                            testing_support::Info("Links.Init() - Start...")));
    EXPECT_EQ(Client().LinkReceived().HandlerCount(), 0u);
}

}  // namespace
}  // namespace Ostrevan
