/*
 * Checks the level and the exact text of each log call in a run whose clock starts at a fixed
 * time.
 */
#include "state/log.h"

#include <gtest/gtest.h>

#include "platform/core/run_context.h"

namespace Ostrevan {
namespace {

using platform::core::LogLevel;

TEST(Log, EachLevelWritesOneLineWithTheUtcTimePrefix) {
    platform::core::RunOptions options;
    // 07:05:09.042 UTC; the local zone must not matter.
    options.Loop.StartUtc =
        platform::core::UtcTime(std::chrono::seconds(1798761600 + 7 * 3600 + 5 * 60 + 9)) +
        std::chrono::milliseconds(42);
    // Five hours behind UTC: a prefix built from local time would show 02 as its hour, not 07.
    options.Loop.UtcOffset = std::chrono::minutes(-300);
    // Created before the first log call, because `Log` finds its clock and its output through the
    // current context.
    platform::core::RunContext context(options);

    Log::Info("Dlc.Init() - Start...");
    Log::Warning("w");
    // One second of loop time moves the last stamp from 09 to 10 and leaves 042 as it was.
    context.Loop().RunFor(std::chrono::milliseconds(1000));
    Log::Error("e");

    const auto& lines = context.Log().Entries();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].Level, LogLevel::Info);
    EXPECT_EQ(lines[0].Text, "==> 07:05:09.042: Dlc.Init() - Start...");
    EXPECT_EQ(lines[1].Level, LogLevel::Warning);
    EXPECT_EQ(lines[1].Text, "==> 07:05:09.042: w");
    EXPECT_EQ(lines[2].Level, LogLevel::Error);
    EXPECT_EQ(lines[2].Text, "==> 07:05:10.042: e");
}

}  // namespace
}  // namespace Ostrevan
