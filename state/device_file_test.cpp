/*
 * Runs DeviceFiles against real files in the bench's data folder: what a load refuses, where the
 * size limit lies, and which leftovers are removed. Loads expected to fail go through LoadFailure,
 * which runs them on another thread and returns the exception's text for the test to match.
 */
#include "state/device_file.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "state/cub_store.h"
#include "state/sys_config.h"
#include "state/utils.h"
#include "tests/support/test_bench.h"

namespace Ostrevan {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class DeviceFileLoad : public testing_support::BenchTest {
protected:
    /// The message of the load's failure; fails the test when the load does not end within seconds.
    std::string LoadFailure(const fs::path& path, const char* what) {
        // The path is captured by value for the other thread. Other exception types come back as
        // marked text, so they fail the match instead of ending the test through get().
        auto load = std::async(std::launch::async, [path]() -> std::string {
            try {
                DeviceFiles::LoadBytes(path);
                return "no failure";
            } catch (const IOException& e) {
                return e.what();
            } catch (const std::exception& e) {
                return std::string("not an IOException: ") + e.what();
            }
        });
        if (load.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return load.get();
        ADD_FAILURE() << what << ": the load blocks";
        // A blocked reader of a FIFO is let go by a writer that opens and closes it.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        // The load must have ended by now: get() waits without a limit, and so would the
        // destructor of a future made by std::async.
        return load.get();
    }
};

TEST_F(DeviceFileLoad, AFileThatIsNoRegularFileIsRefusedWithoutBlocking) {
    const fs::path fifo = bench.DataFolder() / "cubs.bin";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THAT(LoadFailure(fifo, "a FIFO"), HasSubstr("is not a regular file"));
    ASSERT_FALSE(HasFailure()) << "the cases below would block for good";

    const fs::path folder = bench.DataFolder() / "config.bin";
    fs::create_directory(folder);
    // /dev/zero never reaches an end of file, so a load that read it before checking its type
    // would not stop by itself.
    for (const auto& [path, what] :
         {std::pair{folder, "a folder"}, std::pair{fs::path("/dev/zero"), "a device"}})
        EXPECT_THAT(LoadFailure(path, what), HasSubstr("is not a regular file")) << what;

    // "cubs.bin" is still the FIFO made above, so this covers the same refusal through Utils,
    // where it becomes an empty result and one logged exception.
    const auto before = bench.Exceptions().size();
    EXPECT_FALSE(Utils::TryLoadFile<SysConfig>("cubs.bin").has_value());
    EXPECT_EQ(bench.Exceptions().size(), before + 1) << "one report, and start-up goes on";
}

TEST_F(DeviceFileLoad, AFileAboveTheSizeLimitIsRefusedBeforeItIsRead) {
    const fs::path file = bench.DataFolder() / "cubs.bin";
    {
        std::ofstream out(file, std::ios::binary);
        out << "x";
    }
    // resize_file extends the one-byte file to 16777217 bytes, one past the limit, without the
    // test writing them.
    fs::resize_file(file, DeviceFiles::MaxFileBytes + 1);
    EXPECT_THAT(LoadFailure(file, "a large file"), HasSubstr("larger than the 16 MiB a device file may be"));
    fs::resize_file(file, DeviceFiles::MaxFileBytes);
    EXPECT_EQ(DeviceFiles::LoadBytes(file)->size(), DeviceFiles::MaxFileBytes) << "the limit itself is read";
}

TEST_F(DeviceFileLoad, OnlyTheSavesOwnStaleTemporaryFilesAreRemoved) {
    // An interrupted save leaves ".{name}.XXXXXX" beside the file.
    const fs::path data = bench.DataFolder();
    Utils::SaveFile(SysConfig{2, 3, true, 0}, "config.bin");
    const char* stale[] = {".cubs.bin.a1B2c3", ".config.bin.ZZZZZZ", ".cubs.bin.000000"};
    // Each name misses the pattern in one way: three characters, seven characters, a character
    // outside letters and digits, no leading dot, a file not asked for, text after the suffix, and
    // the saved file itself.
    const char* kept[] = {".cubs.bin.abc",     ".cubs.bin.a1B2c3d",  ".cubs.bin.a1B2-3", "cubs.bin.a1B2c3",
                          ".notes.bin.a1B2c3", ".cubs.bin.a1B2c3.x", "config.bin"};
    for (const char* name : stale) std::ofstream(data / name) << "partial";
    for (const char* name : kept)
        if (!fs::exists(data / name)) std::ofstream(data / name) << "not ours";
    // "Folder" has six letters, so the name matches in full and only the file type spares this
    // entry.
    fs::create_directory(data / ".cubs.bin.Folder");

    DeviceFiles::RemoveStaleTemporaries({CubStore::cubsFilename, SysConfig::configFilename});

    for (const char* name : stale) EXPECT_FALSE(fs::exists(data / name)) << name;
    for (const char* name : kept) EXPECT_TRUE(fs::exists(data / name)) << name;
    EXPECT_TRUE(fs::is_directory(data / ".cubs.bin.Folder")) << "only files are removed";
    // The file saved at the start still loads with equal values, so it was neither removed nor
    // overwritten by the loop over kept names.
    EXPECT_EQ(Utils::LoadFile<SysConfig>(data / "config.bin"), (SysConfig{2, 3, true, 0}));
}

}  // namespace
}  // namespace Ostrevan
