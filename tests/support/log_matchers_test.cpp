/*
 * Checks the log matchers and the fixture's log questions against four lines that SetUp writes to
 * a fresh bench for each test. Three carry the game log's time prefix and the warning has none, so
 * both outcomes of the stripping are seen. The expectations rely on those texts and on their
 * order.
 */
#include "tests/support/log_matchers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/test_bench.h"

namespace testing_support {
namespace {

using ::testing::Contains;
using ::testing::Not;

class LogMatchers : public BenchTest {
protected:
    void SetUp() override {
        auto& log = bench.Context().Log();
        log.Info("==> 00:00:01.250: Global ctor");
        log.Warning("Sound 'Nope' not found");
        log.Error("==> 00:00:02.000: CubStore.LoadCubs(): denied");
        log.Info("==> 00:00:02.500: Global.AppStart() - Complete 2500");
    }
};

TEST_F(LogMatchers, LinesLoseOnlyTheGameLogsTimePrefix) {
    EXPECT_THAT(LogLines(), ::testing::ElementsAre(Info("Global ctor"), Warning("Sound 'Nope' not found"),
                                                   Error("CubStore.LoadCubs(): denied"),
                                                   Info("Global.AppStart() - Complete 2500")));
    // This text has 17 characters, one fewer than the prefix, so it comes back whole.
    EXPECT_EQ(StripLogPrefix("==> not a time: x"), "==> not a time: x");
}

TEST_F(LogMatchers, ALineMatchesOnlyAtItsLevel) {
    EXPECT_THAT(LogLines(), HasLine(LogLevel::Error, "denied"));
    EXPECT_THAT(LogLines(), Not(HasLine(LogLevel::Warning, "denied")));
    EXPECT_THAT(LogLines(), Contains(LineStartingWith("Global.AppStart() - Complete")));
    EXPECT_EQ(Errors(), std::vector<std::string>{"CubStore.LoadCubs(): denied"});
}

TEST_F(LogMatchers, LinesInOrderAllowGapsButNotAnotherOrder) {
    EXPECT_THAT(LogLines(), LinesInOrder({Info("Global ctor"), LineStartingWith("Global.AppStart()")}));
    EXPECT_THAT(LogLines(), Not(LinesInOrder({LineStartingWith("Global.AppStart()"), Info("Global ctor")})));
    // The matcher steps past each line it has matched, so asking for the same text twice needs two
    // lines; the log holds one.
    EXPECT_THAT(LogLines(), Not(LinesInOrder({Info("Global ctor"), Info("Global ctor")})));
    EXPECT_TRUE(LoggedInOrder({Info("Global ctor"), Error("CubStore.LoadCubs(): denied")}));
    // Skips the first three of the four lines.
    EXPECT_EQ(LinesFrom(3), std::vector<LogLine>{Info("Global.AppStart() - Complete 2500")});
}

}  // namespace
}  // namespace testing_support
