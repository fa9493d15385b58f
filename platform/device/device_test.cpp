/*
 * Checks title casing, the data folder, calendar conversion and device info against small fixed
 * inputs. The storage tests work on real folders under the system's temporary directory and remove
 * them at the end, while the calendar test builds its own run context with a fixed start time.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/error.h"
#include "platform/core/run_context.h"
#include "platform/device/calendar.h"
#include "platform/device/device.h"

namespace platform::device {
namespace {

TEST(Culture, TitleCasingUpperCasesWordStartsAndKeepsAcronyms) {
    Culture culture;
    // "mCdonald" has a lower-case letter, so it is recased whole, while "NASA" is kept. An
    // apostrophe does not end a word but a hyphen does, hence "O'neil-Smith".
    const std::pair<const char*, const char*> cases[] = {
        {"anna maria", "Anna Maria"},       {"mCdonald jones", "Mcdonald Jones"},
        {"NASA rocket", "NASA Rocket"},     {"o'neil-smith", "O'neil-Smith"},
        {"\xC3\xA9lodie", "\xC3\x89lodie"}, {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(culture.ToTitleCase(in), out) << in;
}

TEST(Storage, FilesStayInsideTheDataFolder) {
    Storage storage;
    const auto dir = std::filesystem::temp_directory_path() / "ostrevan-storage-test";
    storage.SetDataFolder(dir);
    EXPECT_EQ(storage.FileInDataFolder("cubs.bin"), dir / "cubs.bin");
    for (const char* bad : {"../cubs.bin", "a/b.bin", "/etc/passwd", "..", ""})
        EXPECT_THROW(storage.FileInDataFolder(bad), core::Exception) << bad;
    EXPECT_EQ(Storage::Join("/data", "config.bin"), "/data/config.bin");
    std::filesystem::remove_all(dir);
}

TEST(Storage, TheDataFolderIsCreatedOwnerOnly) {
    const auto root =
        std::filesystem::temp_directory_path() / ("ostrevan-storage-mode-" + std::to_string(::getpid()));
    // Leftovers must go first: a folder that already exists is not created again, and its mode
    // would then say nothing about creation.
    std::filesystem::remove_all(root);
    Storage storage;
    // Neither "share" nor its parent exists yet, so this covers creating the parents too.
    storage.SetDataFolder(root / "share" / "ostrevan");
    const auto& folder = storage.DataFolder();
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::filesystem::remove_all(root);
}

TEST(Calendar, LocalAndUtcPartsFollowTheClockAndTicksRoundTrip) {
    core::RunOptions options;
    options.Loop.StartUtc = core::UtcTime(std::chrono::seconds(1798761600 - 1));  // 2026-12-31T23:59:59Z
    options.Loop.UtcOffset = std::chrono::minutes(60);
    // The now functions read the current run context, so it has to exist before they are called.
    core::RunContext context(options);
    const auto utc = UtcNowParts();
    EXPECT_EQ(utc.Year, 2026);
    EXPECT_EQ(utc.Day, 31);
    const auto local = LocalNowParts();
    // One hour ahead of 23:59:59 UTC is 00:59:59 on the next day, which changes the day, month and
    // year together.
    EXPECT_EQ(local.Year, 2027);
    EXPECT_EQ(local.Month, 1);
    EXPECT_EQ(local.Hour, 0);
    const auto now = context.Loop().UtcNow();
    EXPECT_EQ(FromTicks(ToTicks(now)), now);
    EXPECT_EQ(ToTicks(core::UtcTime{}), 621355968000000000LL);
}

TEST(DeviceInfo, PortraitSwapsTheScreenAndUrlsAreRecorded) {
    DeviceInfo info;
    info.SetOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(info.ScreenWidth, 1080);
    EXPECT_EQ(info.ScreenHeight, 1920);
    // The size is portrait by now, so the landscape request swaps it back.
    info.SetOrientation(ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(info.ScreenWidth, 1920);
    info.OpenURL("https://legal.example/legal/privacy-policy/");
    EXPECT_EQ(info.OpenedUrls().size(), 1u);
    EXPECT_FALSE(info.IsAndroid());
}

}  // namespace
}  // namespace platform::device
