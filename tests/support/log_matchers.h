#pragma once
// Reading the engine log and the exception report as a user or a peer would: each line with its level
// and its text (the game log's "==> HH:mm:ss.fff: " prefix taken off), gmock matchers over lines and
// logs, and the few questions every fixture asks of them.
//
//   EXPECT_THAT(bench.Lines(), Contains(Error("CubStore.Load(): denied")));
//   EXPECT_THAT(bench.Lines(), HasLine(LogLevel::Warning, "not found"));
//   EXPECT_THAT(bench.Lines(), LinesInOrder({LineStartingWith("Global ctor"), Info("Auth.Init() -
//   Start...")})); EXPECT_THAT(bench.Exceptions(), ElementsAre(HasSubstr("InvalidOperationException")));

#include <gmock/gmock.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/run_context.h"

namespace testing_support {

using platform::core::LogLevel;

/// One line of the log: its level and its text without the game log's time prefix.
struct LogLine {
    LogLevel Level = LogLevel::Info;
    std::string Message;
    friend bool operator==(const LogLine&, const LogLine&) = default;
};
std::ostream& operator<<(std::ostream& out, const LogLine& line);

inline LogLine Error(std::string message) {
    return {LogLevel::Error, std::move(message)};
}
inline LogLine Warning(std::string message) {
    return {LogLevel::Warning, std::move(message)};
}
inline LogLine Info(std::string message) {
    return {LogLevel::Info, std::move(message)};
}

/// Strips the game log's "==> HH:mm:ss.fff: " prefix where a line has it.
std::string StripLogPrefix(const std::string& line);
/// Every line the run has logged so far, in order.
std::vector<LogLine> LogLines(platform::core::RunContext& context);
/// The lines at one level, and their messages, in order.
std::vector<LogLine> LinesAt(const std::vector<LogLine>& lines, LogLevel level);
std::vector<std::string> MessagesAt(const std::vector<LogLine>& lines, LogLevel level);

// ---- matchers of one line ----

/// A line at `level` whose message matches (a text, HasSubstr, StartsWith, ...).
inline ::testing::Matcher<const LogLine&> LineAt(LogLevel level,
                                                 ::testing::Matcher<const std::string&> message) {
    return ::testing::AllOf(::testing::Field("level", &LogLine::Level, level),
                            ::testing::Field("message", &LogLine::Message, std::move(message)));
}
/// A line at any level whose message begins with `start`.
inline ::testing::Matcher<const LogLine&> LineStartingWith(std::string start) {
    return ::testing::Field("message", &LogLine::Message, ::testing::StartsWith(std::move(start)));
}

// ---- matchers of a log (the lines of a run) ----

/// "has a line at level L containing S".
inline auto HasLine(LogLevel level, std::string fragment) {
    return ::testing::Contains(LineAt(level, ::testing::HasSubstr(std::move(fragment))));
}

using LineMatchers = std::vector<::testing::Matcher<const LogLine&>>;

MATCHER_P(LinesInOrderMatcher, matchers, "has lines in the order given") {
    auto at = arg.begin();
    for (std::size_t i = 0; i < matchers.size(); ++i) {
        at = std::find_if(at, arg.end(), [&](const LogLine& line) { return matchers[i].Matches(line); });
        if (at == arg.end()) {
            if (result_listener->IsInterested()) {
                *result_listener << "line " << i << " of the order (";
                matchers[i].DescribeTo(result_listener->stream());
                *result_listener << ") does not follow the ones before it";
            }
            return false;
        }
        ++at;
    }
    return true;
}
/// Lines matching these, in this order, with any others between them.
inline auto LinesInOrder(LineMatchers matchers) {
    return LinesInOrderMatcher(std::move(matchers));
}

}  // namespace testing_support
