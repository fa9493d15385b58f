/*
 * Checks the settings record across simulated restarts, and the file saving beneath it step by
 * step. The tests change the record through SysConfig, then read the file separately to see what
 * really reached the disk. bench.Restart() begins a new run on the same folder, so the next
 * Config() call loads and counts again. The save tests steer DeviceFiles::Faults(), which lists
 * the completed steps and can make a chosen one fail.
 */
#include "state/sys_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

#include "state/device_file.h"
#include "state/utils.h"
#include "tests/support/test_bench.h"

namespace Ostrevan {
namespace {

namespace fs = std::filesystem;

class SettingsFile : public testing_support::BenchTest {
protected:
    fs::path ConfigPath() const { return bench.DataFolder() / "config.bin"; }
    // Reads the file itself, not the record in memory, so a change that was never saved shows up
    // as a mismatch. A failed load is reported and then compared as a default record.
    SysConfig Stored() const {
        auto loaded = Utils::LoadFile<SysConfig>(ConfigPath());
        EXPECT_TRUE(loaded.has_value());
        return loaded.value_or(SysConfig{});
    }
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the next load.
    void WriteRaw(const std::string& bytes) { std::ofstream(ConfigPath(), std::ios::binary) << bytes; }
    std::vector<fs::path> FolderEntries() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(bench.DataFolder())) out.push_back(e.path().filename());
        return out;
    }
};

TEST_F(SettingsFile, FirstRunCreatesTheFileAndEachRunCountsOneLaunch) {
    EXPECT_FALSE(fs::exists(ConfigPath()));
    EXPECT_EQ(SysConfig::Config().LaunchCount, 1);
    // Starting from defaults, the first use has already raised the count from 0 to 1 and turned
    // messaging on, and both are in the file.
    EXPECT_EQ(Stored(), (SysConfig{1, 0, true, 0}));
    EXPECT_TRUE(SysConfig::IsFeatureModalRequired());
    SysConfig::OnFeatureModalShown();
    EXPECT_FALSE(SysConfig::IsFeatureModalRequired());
    EXPECT_EQ(Stored().FeatureId, 3);

    bench.Restart();
    EXPECT_EQ(SysConfig::Config().LaunchCount, 2);
    EXPECT_FALSE(SysConfig::IsFeatureModalRequired());

    bench.Restart();
    // Deleted after the restart but before the first Config() call, so that call finds no file and
    // counts from 0 to 1 again.
    Utils::DeleteFile("config.bin");
    Utils::DeleteFile("config.bin");  // a missing file is no error
    EXPECT_EQ(SysConfig::Config().LaunchCount, 1);
    EXPECT_TRUE(bench.Exceptions().empty());
}

TEST_F(SettingsFile, TheLaunchCountStopsAtTheTopOfItsRange) {
    // Config() first loads and counts this run, then the value is overwritten with one below the
    // maximum. The first restart reaches the maximum and the second must stay there.
    SysConfig::Config().LaunchCount = std::numeric_limits<std::int32_t>::max() - 1;
    SysConfig::SaveConfig();
    for (int run = 0; run < 2; ++run) {
        bench.Restart();
        EXPECT_EQ(SysConfig::Config().LaunchCount, std::numeric_limits<std::int32_t>::max());
    }
    EXPECT_EQ(Stored().LaunchCount, std::numeric_limits<std::int32_t>::max());
}

TEST_F(SettingsFile, MessagingIsSwitchedOnEveryRunAndThePromptRecordsItsFirstLaunch) {
    for (int run = 1; run <= 7; ++run) {
        if (run > 1) bench.Restart();
        // A stored "off" never survives the first use of a run.
        auto c = SysConfig::Config();
        EXPECT_TRUE(c.MessagingEnabled);
        // The showing in run 7 must not replace the 3 recorded in run 3.
        if (run == 3 || run == 7) SysConfig::OnMessagingModalShown();
        // Saves "off" in run 4, so that run 5 has to turn it on again.
        if (run == 4) {
            SysConfig::Config().MessagingEnabled = false;
            SysConfig::SaveConfig();
        }
    }
    EXPECT_EQ(Stored().MessagingModalFirstShownLaunchCount, 3);
    EXPECT_EQ(Stored().LaunchCount, 7);
}

TEST_F(SettingsFile, UnreadableFilesLoadAsNothingWithOneReportEach) {
    const std::string valid = [] {
        auto bytes = SysConfig::DeviceSchema().Write(SysConfig{5, 3, true, 2});
        return std::string(bytes.begin(), bytes.end());
    }();
    const std::pair<const char*, std::string> cases[] = {
        {"arbitrary bytes", "not a graph at all \x01\x02\x03"},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : cases) {
        bench.Restart();
        WriteRaw(bytes);
        // Measured inside the loop, so reports from earlier loads do not count towards this case.
        const auto before = bench.Exceptions().size();
        EXPECT_FALSE(Utils::TryLoadFile<SysConfig>("config.bin").has_value()) << what;
        EXPECT_EQ(bench.Exceptions().size(), before + 1) << what;
        EXPECT_EQ(SysConfig::Config().LaunchCount, 1) << what;  // the settings start from a new record
    }
    EXPECT_TRUE(bench.LogTexts().empty());
}

TEST_F(SettingsFile, ASaveSyncsTheNewFileBeforeTheRenameAndTheFolderAfterIt) {
    auto& faults = DeviceFiles::Faults();
    // Small chunks split even this short record into several writes, which the check for more than
    // one write relies on.
    faults.ChunkSize = 16;
    Utils::SaveFile(SysConfig{4, 3, true, 2}, "config.bin");
    std::vector<SaveStep> steps = faults.Completed;
    // The writes, however many, then the file's sync, the rename and the folder's sync.
    ASSERT_GE(steps.size(), 5u);
    EXPECT_EQ(steps.front(), SaveStep::Open);
    steps.erase(steps.begin());
    // Counts the writes wherever they are. The next two checks then prove that they come in one
    // block right after Open, with exactly three steps behind them.
    const auto writes = std::count(steps.begin(), steps.end(), SaveStep::Write);
    EXPECT_GT(writes, 1);
    EXPECT_TRUE(
        std::all_of(steps.begin(), steps.begin() + writes, [](SaveStep s) { return s == SaveStep::Write; }));
    EXPECT_EQ(std::vector<SaveStep>(steps.begin() + writes, steps.end()),
              (std::vector<SaveStep>{SaveStep::Flush, SaveStep::Rename, SaveStep::FlushFolder}));
}

// Each parameter is the step to fail and the value for FailWriteIndex, which is 0 for steps other
// than Write.
class SaveFaults : public SettingsFile, public ::testing::WithParamInterface<std::pair<SaveStep, int>> {};

TEST_P(SaveFaults, AFailureAtAnyStepLeavesAWholeFile) {
    const SysConfig old{4, 3, true, 2};
    Utils::SaveFile(old, "config.bin");
    auto& faults = DeviceFiles::Faults();
    faults.ChunkSize = 16;  // several writes per save
    faults.FailAt = GetParam().first;
    faults.FailWriteIndex = GetParam().second;
    // Differs from the old record in all four fields, so a mixture of the two could not pass for
    // either.
    const SysConfig next{9, 0, false, 0};
    EXPECT_THROW(Utils::SaveFile(next, "config.bin"), IOException);
    // Clears the injected failure before the file is read back.
    faults.FailAt.reset();

    // The folder sync comes after the rename, so when it fails the new record is already in place.
    // A failure at an earlier step leaves the old one.
    const SysConfig expected = GetParam().first == SaveStep::FlushFolder ? next : old;
    EXPECT_EQ(Stored(), expected);
    EXPECT_EQ(FolderEntries(), (std::vector<fs::path>{"config.bin"}));  // no temporary file left behind
}

INSTANTIATE_TEST_SUITE_P(EveryStep, SaveFaults,
                         ::testing::Values(std::pair{SaveStep::Open, 0}, std::pair{SaveStep::Write, 0},
                                           std::pair{SaveStep::Write, 2}, std::pair{SaveStep::Flush, 0},
                                           std::pair{SaveStep::Rename, 0},
                                           std::pair{SaveStep::FlushFolder, 0}));

}  // namespace
}  // namespace Ostrevan
