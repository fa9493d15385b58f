/*
 * Checks that a second Metrics component does not displace the first, and that reporting leaves no
 * parameters behind.
 */
#include "backend/metrics.h"

#include <gtest/gtest.h>

#include "backend/auth.h"
#include "platform/scene/game_object.h"
#include "tests/support/test_bench.h"

namespace Ostrevan {
namespace {

class MetricsTest : public testing_support::BenchTest {};

TEST_F(MetricsTest, RegistersTheFirstInstanceLogsAndSendsNothing) {
    auto& first = platform::scene::GameObject::Create("Metrics").AddComponent<Metrics>();
    platform::scene::GameObject::Create("Metrics2").AddComponent<Metrics>();
    EXPECT_EQ(Metrics::inst(), &first);

    first.Init();
    first.HandleAuthStatusChanged(AuthStatus::Authed, AuthProvider::Password);
    first.ReportEvent(Location::Arctic, Hotspot::Quiz);
    EXPECT_TRUE(first.LastParameters().empty());  // never initialised, so nothing is built
    EXPECT_EQ(Auth::Env(), Env::None);
    EXPECT_EQ(first.GetApiKey(), "");
    // The whole log is compared in call order, so an extra entry from the second component or from
    // ReportEvent would fail here. The last entry comes from the GetApiKey call above, made while
    // the environment is Env::None.
    EXPECT_EQ(bench.LogMessages(),
              (std::vector<std::string>{"Metrics.Init() - Start...", "Metrics.Init() - Complete",
                                        "Metrics.HandleAuthStatusChanged() status: Authed",
                                        "Metrics.GetApiKey() when Env.None"}));
}

}  // namespace
}  // namespace Ostrevan
