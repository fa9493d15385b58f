// Interoperability with the reference formatter (Mono's BinaryFormatter): files we write are read by it
// into the C# classes with equal values and shared objects, and files it writes are read by our schema
// into equal C++ objects. The C# side and its samples are in interop/.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/nrbf/schema.h"
#include "platform/nrbf/testing/sample_schema.h"

namespace platform::nrbf {
namespace {

using testing::Album;
using testing::SysConfig;

// An exit code of -1 means no normal exit: the driver was not built in, the pipe could not be
// opened, or the process was ended by a signal.
struct RunResult {
    int exitCode = -1;
    std::string output;
};

// The test parameter names the sample. It goes to the C# driver on the command line and also picks
// the C++ object to compare with, so both sides must know the same names.
class MonoInterop : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
#if !defined(OSTREVAN_NRBF_MONO) || !defined(OSTREVAN_NRBF_INTEROP)
        GTEST_SKIP()
            << "Mono (mono and mcs) was not found when the build was configured; install mono-runtime and "
               "mono-mcs and configure again to run the interop tests";
#else
        // The process id and sample name keep concurrent runs and cases out of each other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("nrbf-interop-" + std::to_string(::getpid()) + "-" + GetParam());
        std::filesystem::create_directories(folder);
        testing::RegisterSample(schema);
#endif
    }
    void TearDown() override {
        std::error_code ignored;
        // TearDown also runs after a skipped SetUp, when `folder` is still empty. The error_code
        // overload keeps a failed cleanup from throwing.
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }

    // Runs the driver through the shell as: mono, program, mode, sample name, file. The quotes
    // keep paths with spaces whole, and 2>&1 brings error text into `output`, so a failed
    // expectation can show it.
    RunResult Driver(const std::string& mode, const std::filesystem::path& file) {
        RunResult result;
#if defined(OSTREVAN_NRBF_MONO) && defined(OSTREVAN_NRBF_INTEROP)
        const std::string command = std::string("'") + OSTREVAN_NRBF_MONO + "' '" + OSTREVAN_NRBF_INTEROP +
                                    "' " + mode + " " + GetParam() + " '" + file.string() + "' 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return result;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
        // Called once the output has been read to its end, so the child cannot block on a full
        // pipe while pclose waits for it.
        const int status = ::pclose(pipe);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#else
        (void)mode;
        (void)file;
#endif
        return result;
    }

    bool IsConfig() const {
        return std::string(GetParam()) == "config";
    }
    // Any name other than "album" gives the empty album, so callers must rule out "config" first.
    Album SampleAlbum() const {
        return std::string(GetParam()) == "album" ? testing::SampleAlbum() : testing::EmptyAlbum();
    }

    static void Save(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<std::uint8_t> Load(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        // Stream buffer iterators take every byte as it is, whitespace included. A file that
        // cannot be opened gives an empty vector.
        return {std::istreambuf_iterator<char>(in), {}};
    }

    Schema schema;
    std::filesystem::path folder;
};

TEST_P(MonoInterop, OurFileReadsIntoTheCSharpClasses) {
    const auto file = folder / "ours.bin";
    Save(file, IsConfig() ? schema.Write(testing::SampleConfig()) : schema.Write(SampleAlbum()));
    const RunResult run = Driver("check", file);
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST_P(MonoInterop, ItsFileReadsIntoOurClasses) {
    const auto file = folder / "mono.bin";
    const RunResult run = Driver("write", file);
    // Stops here on failure, as there may be no complete file to load.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto bytes = Load(file);
    if (IsConfig()) {
        EXPECT_EQ(schema.Read<SysConfig>(bytes), testing::SampleConfig());
        return;
    }
    const Album read = schema.Read<Album>(bytes);
    EXPECT_TRUE(read == SampleAlbum());
    if (std::string(GetParam()) == "album") {
        // One object held three times stays one object; so does the track in the list and the shelf.
        EXPECT_EQ(read.First, read.Second);
        EXPECT_EQ(read.First, read.Tracks->Items[0]->Label);
        EXPECT_EQ(read.Tracks->Items[0], read.Tracks->Items[3]);
        EXPECT_EQ(read.Tracks->Items[0], read.ByColour->Entries.at(testing::Colour::Blue));
        // The counterpart to the checks above: a reader that merged distinct tracks into one would
        // pass those but fail here.
        EXPECT_NE(read.Tracks->Items[0], read.Tracks->Items[1]);
        EXPECT_TRUE(read.Tracks->Items[2]->Loaded);
    }
}

// Each name runs both tests. A new sample needs its own branch in the helpers above, or it will be
// compared with the empty album.
INSTANTIATE_TEST_SUITE_P(Samples, MonoInterop, ::testing::Values("config", "album", "empty"));

}  // namespace
}  // namespace platform::nrbf
