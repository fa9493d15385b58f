/*
 * Builds a run context over temporary folders unique to one bench, drives its main loop and reads
 * back what was logged. The constructor makes the folders before the context and the destructor
 * takes them down in the reverse order, while Restart replaces the context and keeps the folders.
 * The fixture's searches for whole lines, beginnings and order work on copies of the log with the
 * time prefix removed; EngineLines reads the raw text.
 */
#include "tests/support/test_bench.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "platform/device/device.h"

namespace testing_support {

std::filesystem::path SourceRoot() {
    return OSTREVAN_SOURCE_DIR;
}

namespace {
// The process id keeps test runs apart and the counter keeps the benches of one process apart. A
// slash, as in the name of a parameterised test, would otherwise make nested folders.
std::filesystem::path MakeRoot() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "bench";
    for (auto& c : name)
        if (c == '/' || c == ' ') c = '_';
    auto root = std::filesystem::temp_directory_path() /
                ("ostrevan-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + name);
    // A process id can come round again, so a folder left by an earlier run is cleared first.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    return root;
}
}  // namespace

std::filesystem::path ScratchPath(std::string_view name) {
    return std::filesystem::temp_directory_path() /
           ("ostrevan-" + std::to_string(::getpid()) + "-" + std::string(name));
}

TestBench::TestBench(BenchOptions opts) : options(std::move(opts)) {
    root = MakeRoot();
    dataFolder = root / "data";
    serverFolder = root / "server";
    std::filesystem::create_directories(dataFolder);
    std::filesystem::create_directories(serverFolder);
    MakeContext();
}

TestBench::~TestBench() {
    // The context goes while its folders still exist.
    context.reset();
    // With an error code a failed removal does not throw, which in a destructor would end the
    // process.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

void TestBench::MakeContext() {
    platform::core::RunOptions run;
    run.Loop.StartUtc = options.StartUtc;
    run.Loop.UtcOffset = options.UtcOffset;
    run.Loop.TimeZoneName = options.TimeZoneName;
    run.Seed = options.Seed;
    context = std::make_unique<platform::core::RunContext>(run);
    // Set again for each new context, so a restarted run finds the files of the one before.
    platform::device::Device::Current().Files.SetDataFolder(dataFolder);
}

void TestBench::Restart() {
    // Read before the context goes. The new clock starts at zero, so the start instant moves on by
    // the time already run: a run begun at 09:30:00 and restarted after 5 seconds resumes at
    // 09:30:05.
    const auto elapsed = context->Loop().Now();
    context.reset();
    options.StartUtc += elapsed;
    MakeContext();
}

void TestBench::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) Loop().RunFrame();
}

void TestBench::RunMs(std::int64_t ms) {
    Loop().RunFor(std::chrono::milliseconds(ms));
}

bool TestBench::RunUntil(const std::function<bool()>& done, std::int64_t limitMs) {
    const bool held = Loop().RunUntil(done, std::chrono::milliseconds(limitMs));
    EXPECT_TRUE(held) << "condition not reached within " << limitMs << " ms";
    return held;
}

std::vector<std::string> TestBench::LogTexts() const {
    return context->Log().Texts();
}

std::vector<std::string> TestBench::LogMessages() const {
    std::vector<std::string> out;
    for (const auto& t : context->Log().Texts()) out.push_back(StripLogPrefix(t));
    return out;
}

bool TestBench::LogContains(const std::string& fragment) const {
    return context->Log().Contains(fragment);
}

const std::vector<std::string>& TestBench::Exceptions() const {
    return context->Exceptions().Entries();
}

std::vector<LogLine> TestBench::Lines() const {
    return LogLines(*context);
}

bool BenchTest::Logged(const LogLine& line) const {
    return Count(line) > 0;
}

std::size_t BenchTest::Count(const LogLine& line) const {
    const auto lines = LogLines();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

std::vector<LogLine> BenchTest::LinesFrom(std::size_t first) const {
    auto lines = LogLines();
    // Capped at the size, so a start beyond the end gives an empty list: with 3 lines and a start
    // of 5, 3 are erased.
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(first, lines.size())));
    return lines;
}

bool BenchTest::LoggedStartingWith(const std::string& start) const {
    // Value only answers whether the matcher holds; it records no test failure.
    return ::testing::Value(LogLines(), ::testing::Contains(LineStartingWith(start)));
}

bool BenchTest::LoggedStartingWith(LogLevel level, const std::string& start) const {
    return ::testing::Value(LogLines(), ::testing::Contains(LineAt(level, ::testing::StartsWith(start))));
}

bool BenchTest::LoggedInOrder(const std::vector<LogLine>& expected) const {
    LineMatchers matchers(expected.begin(), expected.end());
    return ::testing::Value(LogLines(), LinesInOrder(std::move(matchers)));
}

bool BenchTest::LoggedInOrder(std::initializer_list<std::string> starts) const {
    const auto lines = LogLines();
    auto at = lines.begin();
    for (const auto& start : starts) {
        at = std::find_if(at, lines.end(), [&](const LogLine& l) { return l.Message.rfind(start, 0) == 0; });
        if (at == lines.end()) {
            ADD_FAILURE() << "not logged in order: " << start;
            return false;
        }
        // Moves past the matched line, so a beginning given twice needs two lines.
        ++at;
    }
    return true;
}

std::vector<std::string> BenchTest::LogStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& line : LogLines())
        if (line.Message.rfind(prefix, 0) == 0) out.push_back(line.Message);
    return out;
}

std::vector<std::string> BenchTest::EngineLines(LogLevel level) const {
    std::vector<std::string> out;
    // Lines of the game log are known by their leading "==> ", which LogLines takes off with the
    // time.
    for (const auto& entry : bench.Context().Log().Entries())
        if (entry.Level == level && entry.Text.rfind("==> ", 0) != 0) out.push_back(entry.Text);
    return out;
}

// Rethrowing is how the type of a stored exception is found. The pointer must not be null, which
// FailureMessage checks before it calls.
std::string BenchTest::ApplicationMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const platform::core::ApplicationError& e) {
        return e.Message();
    } catch (...) {
        return "not an application error: " + platform::core::FullText(error);
    }
}

}  // namespace testing_support
