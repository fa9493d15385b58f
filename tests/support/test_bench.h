#pragma once
// The headless test bench: a fresh run context per test with its own temporary data folder, the virtual
// clock at a start instant and time zone the test chooses, the engine log and the exception report to
// read, and helpers that drive time only through the main loop.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/run_context.h"

namespace testing_support {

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

    platform::core::RunContext& Context() { return *context; }
    platform::core::MainLoop& Loop() { return context->Loop(); }
    /// The app's private data folder for this test (set on the device services).
    const std::filesystem::path& DataFolder() const { return dataFolder; }
    /// A second folder apart from the data folder (for a backend server).
    const std::filesystem::path& ServerFolder() const { return serverFolder; }

    void RunFrames(int frames);
    void RunMs(std::int64_t ms);
    /// Runs frames until `done()` holds; fails the test when `limitMs` passes first.
    bool RunUntil(const std::function<bool()>& done, std::int64_t limitMs = 10'000);

    std::vector<std::string> LogTexts() const;
    /// Log texts with the "==> HH:mm:ss.fff: " prefix taken off where present.
    std::vector<std::string> LogMessages() const;
    bool LogContains(const std::string& fragment) const;
    const std::vector<std::string>& Exceptions() const;
    /// Destroys the context and makes a new one on the same folders (an app restart).
    void Restart();

private:
    void MakeContext();

    BenchOptions options;
    std::filesystem::path root, dataFolder, serverFolder;
    std::unique_ptr<platform::core::RunContext> context;
};

/// A GoogleTest fixture with a bench; tests reach it as `bench`.
class BenchTest : public ::testing::Test {
protected:
    TestBench bench;
};

/// Strips the game log's "==> HH:mm:ss.fff: " prefix.
std::string StripLogPrefix(const std::string& line);

}  // namespace testing_support
