#pragma once
// The headless test bench: a fresh run context per test with its own temporary data folder, the virtual
// clock at a start instant and time zone the test chooses, the engine log and the exception report to
// read (tests/support/log_matchers.h), and helpers that drive time only through the main loop.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/run_context.h"
#include "platform/core/task.h"
#include "tests/support/log_matchers.h"

namespace testing_support {

/// The project's source folder, for tests that read its files (assets, scripts, interop sources). Fixed
/// when the project is configured: __FILE__ is relative when ccache rewrites paths, and tests run from
/// their own build folders.
std::filesystem::path SourceRoot();

/// A path of this test process's own under the system's temporary folder ("ostrevan-{pid}-{name}"), for
/// files a test writes without a bench: a fixed name is shared by every test run at once (both presets,
/// several checkouts) and one run's clean-up removes another's files.
std::filesystem::path ScratchPath(std::string_view name);

struct BenchOptions {
    /// UTC instant at clock zero (default 2027-01-01T09:30:00Z).
    platform::core::UtcTime StartUtc = platform::core::UtcTime(std::chrono::seconds(1798795800));
    std::chrono::minutes UtcOffset{0};
    std::string TimeZoneName = "UTC";
    std::uint64_t Seed = 1;
};

/// Owns one run context and the folders of one test; removes the folders afterwards.
class TestBench {
public:
    explicit TestBench(BenchOptions options = {});
    ~TestBench();
    TestBench(const TestBench&) = delete;
    TestBench& operator=(const TestBench&) = delete;

    platform::core::RunContext& Context() const { return *context; }
    platform::core::MainLoop& Loop() const { return context->Loop(); }
    /// The app's private data folder for this test (set on the device services).
    const std::filesystem::path& DataFolder() const { return dataFolder; }
    /// A second folder apart from the data folder (for a backend server).
    const std::filesystem::path& ServerFolder() const { return serverFolder; }

    void RunFrames(int frames);
    void RunMs(std::int64_t ms);
    /// Runs frames until `done()` holds; fails the test when `limitMs` passes first.
    bool RunUntil(const std::function<bool()>& done, std::int64_t limitMs = 10'000);

    /// Every line logged so far, prefixes off (the log matchers read these).
    std::vector<LogLine> Lines() const;
    std::vector<std::string> LogTexts() const;
    /// Log texts with the "==> HH:mm:ss.fff: " prefix taken off where present.
    std::vector<std::string> LogMessages() const;
    bool LogContains(const std::string& fragment) const;
    /// The exception report's entries (each failure's full text), in order.
    const std::vector<std::string>& Exceptions() const;
    /// Destroys the context and makes a new one on the same folders (an app restart).
    void Restart();

private:
    void MakeContext();

    BenchOptions options;
    std::filesystem::path root, dataFolder, serverFolder;
    std::unique_ptr<platform::core::RunContext> context;
};

/// A GoogleTest fixture with a bench, reached as `bench`, and the questions every fixture asks of its
/// run: what was logged, and the outcome of a task awaited on the virtual clock.
class BenchTest : public ::testing::Test {
protected:
    TestBench bench;

    // ---- the log ----

    std::vector<LogLine> LogLines() const { return bench.Lines(); }
    /// How many lines have been logged, and those logged since the log had `first`.
    std::size_t LogSize() const { return bench.Context().Log().Entries().size(); }
    std::vector<LogLine> LinesFrom(std::size_t first) const;
    bool Logged(const LogLine& line) const;
    /// How many lines are exactly `line`.
    std::size_t Count(const LogLine& line) const;
    bool LoggedStartingWith(const std::string& start) const;
    bool LoggedStartingWith(LogLevel level, const std::string& start) const;
    /// Whether some line's text (prefix included) contains `fragment`.
    bool AnyLogContains(const std::string& fragment) const { return bench.LogContains(fragment); }
    /// Whether these lines appear in this order (not necessarily next to each other).
    bool LoggedInOrder(const std::vector<LogLine>& lines) const;
    /// Whether lines beginning with these texts appear in this order; the first one missing fails the test.
    bool LoggedInOrder(std::initializer_list<std::string> starts) const;
    /// The messages at one level, and those that begin with `prefix`.
    std::vector<std::string> Errors() const { return MessagesAt(LogLines(), LogLevel::Error); }
    std::vector<std::string> Warnings() const { return MessagesAt(LogLines(), LogLevel::Warning); }
    std::vector<std::string> LogStartingWith(const std::string& prefix) const;
    /// Lines written straight to the engine log (not through the game's prefixed log) at a level.
    std::vector<std::string> EngineLines(LogLevel level) const;
    const std::vector<std::string>& Exceptions() const { return bench.Exceptions(); }

    // ---- tasks on the virtual clock ----

    /// Frames until the task completes; false (and a test failure) when `limitMs` passes first.
    template <class T>
    bool Await(const platform::core::Task<T>& task, std::int64_t limitMs = 10'000) {
        return bench.RunUntil([&] { return task.IsCompleted(); }, limitMs);
    }
    /// Awaits the task and gives its result; a failure fails the test.
    template <class T>
    decltype(auto) Result(const platform::core::Task<T>& task) {
        Await(task);
        if (task.IsFaulted()) ADD_FAILURE() << platform::core::FullText(task.Exception());
        return task.Result();
    }
    /// Awaits the task; anything but success fails the test.
    void Succeeds(const platform::core::Task<>& task) {
        Await(task);
        EXPECT_TRUE(task.IsCompletedSuccessfully())
            << (task.IsFaulted() ? platform::core::FullText(task.Exception()) : "still running or cancelled");
    }
    /// Awaits the task and gives the message of the application error it failed with; one that did not
    /// fail fails the test, and another failure reads "not an application error: {full text}".
    template <class T>
    std::string FailureMessage(const platform::core::Task<T>& task) {
        const std::exception_ptr failure = AwaitFailure(task);
        return failure ? ApplicationMessage(failure) : "";
    }
    /// Awaits the task and gives the message of whatever it failed with; one that did not fail fails the
    /// test.
    template <class T>
    std::string FailureOf(const platform::core::Task<T>& task) {
        const std::exception_ptr failure = AwaitFailure(task);
        return failure ? platform::core::MessageOf(failure) : "";
    }

private:
    template <class T>
    std::exception_ptr AwaitFailure(const platform::core::Task<T>& task) {
        Await(task);
        if (task.IsFaulted()) return task.Exception();
        ADD_FAILURE() << "the task did not fail";
        return nullptr;
    }
    static std::string ApplicationMessage(const std::exception_ptr& error);
};

/// The current run's clock in whole milliseconds.
inline std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               platform::core::RunContext::Current().Loop().Now())
        .count();
}
/// A duration in whole milliseconds.
inline std::int64_t Ms(platform::core::Duration d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

/// A bench fixture for scenes and the parts that run on the main loop: the loop, a trace that recorders
/// write to, and time stepped through the loop only. The run context is fresh; fixtures of started runs
/// build on it (backend/testing/startup_fixture.h).
class SceneTestBase : public BenchTest {
protected:
    /// The first run's context and loop; after `bench.Restart()` they are gone: use `bench.Context()` and
    /// `bench.Loop()`.
    platform::core::RunContext& context = bench.Context();
    platform::core::MainLoop& loop = bench.Loop();
    std::vector<std::string> trace;

    /// The trace so far, emptied.
    std::vector<std::string> Take() { return std::exchange(trace, {}); }
    /// Frames of this many milliseconds from now on (1 keeps every moment of a timeline whole).
    void SetFrameMs(std::int64_t ms) { bench.Loop().SetFrameLength(platform::core::Milliseconds(ms)); }
    void RunFrames(int frames) { bench.RunFrames(frames); }
    void RunMs(std::int64_t ms) { bench.RunMs(ms); }
    /// Frames until `done` holds, at most `limitMs`.
    bool RunUntil(const std::function<bool()>& done, std::int64_t limitMs = 10'000) {
        return bench.RunUntil(done, limitMs);
    }
    /// Runs `probe` in the timer phase of the frame that ends at `ms` on the clock (after that frame's
    /// tweens have advanced). It goes on the current run's loop, which after a restart is not `loop`.
    void At(std::int64_t ms, std::function<void()> probe) {
        platform::core::MainLoop& current = bench.Loop();
        current.After(platform::core::Milliseconds(ms) - current.Now(), std::move(probe));
    }
};

}  // namespace testing_support
