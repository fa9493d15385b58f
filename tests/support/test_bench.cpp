#include "tests/support/test_bench.h"

#include <unistd.h>
#include <atomic>

#include "platform/device/device.h"

namespace testing_support {
namespace {
std::filesystem::path MakeRoot() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "bench";
    for (auto& c : name)
        if (c == '/' || c == ' ') c = '_';
    auto root = std::filesystem::temp_directory_path() /
                ("ostrevan-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + name);
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    return root;
}
}  // namespace

TestBench::TestBench(BenchOptions opts) : options(std::move(opts)) {
    root = MakeRoot();
    dataFolder = root / "data";
    serverFolder = root / "server";
    std::filesystem::create_directories(dataFolder);
    std::filesystem::create_directories(serverFolder);
    MakeContext();
}

TestBench::~TestBench() {
    context.reset();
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
    platform::device::Device::Current().Files.SetDataFolder(dataFolder);
}

void TestBench::Restart() {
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

std::string StripLogPrefix(const std::string& line) {
    // "==> HH:mm:ss.fff: " is 18 characters.
    if (line.size() >= 18 && line.compare(0, 4, "==> ") == 0 && line[6] == ':' && line[9] == ':' &&
        line[12] == '.' && line.compare(16, 2, ": ") == 0)
        return line.substr(18);
    return line;
}

}  // namespace testing_support
