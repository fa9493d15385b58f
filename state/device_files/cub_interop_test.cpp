// Interoperability of "cubs.bin" with the platform's reference formatter (Mono's BinaryFormatter): the
// sample cub list we write is read by it into the C# cub classes with equal values, and the list it
// writes is read by our schema into equal cubs. The C# classes and driver are in interop/ beside this
// file and are compiled when the test runs; without Mono (mono and mcs) the tests skip.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "platform/core/run_context.h"
#include "state/device_files/cub_schema.h"
#include "state/sys_config.h"
#include "state/testing/sample_cubs.h"
#include "tests/support/test_bench.h"

namespace Ostrevan {
namespace {

namespace fs = std::filesystem;

// Searches the PATH folders in order and takes the first executable match. An unset PATH gives no
// folders, and empty entries are passed over rather than read as the current folder.
std::optional<fs::path> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path candidate = fs::path(folder) / name;
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// exitCode stays -1 when the command could not be started or did not exit normally, so a
// comparison with 0 covers those cases too.
struct RunResult {
    int exitCode = -1;
    std::string output;
};

RunResult RunCommand(const std::string& command) {
    RunResult result;
    // The shell folds standard error into the pipe, so compiler and driver messages show up in the
    // failure text of the assertions.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    // Called only after the output is read to its end; a command still writing could otherwise
    // fill the pipe and never finish.
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Single quotes keep spaces and other shell characters literal. The path itself must contain no
// single quote.
std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

class CubInterop : public testing_support::SceneTestBase {
protected:
    void SetUp() override {
        // Looked up before anything is created: on a skip, folder stays empty and TearDown has
        // nothing to remove. mono is kept as a member because Driver needs it later, while mcs
        // serves only here.
        mono = FindProgram("mono");
        const auto mcs = FindProgram("mcs");
        if (!mono || !mcs) GTEST_SKIP() << "Mono (mono and mcs) is not installed; the interop tests need it";
        // The process id and the test name together keep test runs in parallel from sharing or
        // deleting each other's files.
        folder =
            fs::temp_directory_path() / ("cub-interop-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        const fs::path sources = testing_support::SourceRoot() / "state" / "device_files" / "interop";
        // The assembly's name is the library record's: the formatter resolves the stored classes by it.
        const auto library = RunCommand(
            Quoted(*mcs) + " -nologo -target:library -out:" + Quoted(folder / "Assembly-CSharp.dll") + " " +
            Quoted(sources / "CubTypes.cs"));
        // The driver is compiled against this library, so a failed build has to stop here, with
        // the compiler's output as the message.
        ASSERT_EQ(library.exitCode, 0) << library.output;
        const auto driver =
            RunCommand(Quoted(*mcs) + " -nologo -r:" + Quoted(folder / "Assembly-CSharp.dll") +
                       " -out:" + Quoted(folder / "CubInterop.exe") + " " + Quoted(sources / "CubDriver.cs"));
        ASSERT_EQ(driver.exitCode, 0) << driver.output;
    }
    void TearDown() override {
        // Clean-up problems are swallowed, so they cannot turn a passed test into a failed one.
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }
    // Runs the compiled driver in one of its modes on one file. The modes used here are "check"
    // and "check-config" for files written by our code, "write" and "write-config" for files the
    // driver creates.
    RunResult Driver(const std::string& mode, const fs::path& file) {
        return RunCommand(Quoted(*mono) + " " + Quoted(folder / "CubInterop.exe") + " " + mode + " " +
                          Quoted(file));
    }

    std::optional<fs::path> mono;
    fs::path folder;
};

TEST_F(CubInterop, TheReferenceFormatterReadsOurCubList) {
    const fs::path file = folder / "ours.bin";
    const auto bytes = EncodeCubs(testing::SampleCubs());
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the driver opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The comparison happens on the C# side; this test sees only the exit code and shows the
    // driver's output when it is not 0.
    const auto checked = Driver("check", file);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
}

TEST_F(CubInterop, WeReadTheReferenceFormattersCubList) {
    const fs::path file = folder / "theirs.bin";
    const auto written = Driver("write", file);
    // Fatal, because without a written file the decoding below would fail for a misleading reason.
    ASSERT_EQ(written.exitCode, 0) << written.output;
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const CubList read = DecodeCubs(bytes);
    const CubList expected = testing::SampleCubs();
    // Must hold before the loop, which indexes both lists up to the count of the one read.
    ASSERT_EQ(read.Count(), expected.Count());
    for (std::size_t i = 0; i < read.Count(); ++i) testing::ExpectStoredEqual(*expected[i], *read[i]);
    EXPECT_TRUE(context.Log().Entries().empty()) << "a current file needs no after-reading repairs";
}

TEST_F(CubInterop, SettingsFileGoesBothWays) {
    // None of the four values is zero or false, so a member that either side loses and leaves at
    // zero shows as a difference.
    const SysConfig sample{7, 3, true, 3};
    const fs::path ours = folder / "config-ours.bin";
    const auto bytes = SysConfig::DeviceSchema().Write(sample);
    std::ofstream(ours, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const auto checked = Driver("check-config", ours);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;

    // A second file name, so that the read below cannot succeed on the bytes our own code wrote.
    const fs::path theirs = folder / "config-theirs.bin";
    const auto written = Driver("write-config", theirs);
    ASSERT_EQ(written.exitCode, 0) << written.output;
    std::ifstream in(theirs, std::ios::binary);
    const std::vector<std::uint8_t> read{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(SysConfig::DeviceSchema().Read<SysConfig>(read), sample);
}

}  // namespace
}  // namespace Ostrevan
