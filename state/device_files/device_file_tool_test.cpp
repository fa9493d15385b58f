/*
 * Drives the device-file tool through its command entry, with string streams for input, output and
 * errors and real files in a folder made afresh for each test. The round-trip tests encode sample
 * data, dump it to JSON, write that JSON to a device file and compare what comes back. The refusal
 * tests check the status, the error text and the files on disk, since a failed write must change
 * nothing. A run context is opened only after the last tool call or in a scope that closes before
 * the next one, because the tool must start with none current.
 */
#include "state/device_files/device_file_tool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/run_context.h"
#include "platform/nrbf/writer.h"
#include "state/device_files/cub_schema.h"
#include "state/sys_config.h"
#include "state/testing/sample_cubs.h"

namespace Ostrevan {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Json = nlohmann::ordered_json;

struct ToolRun {
    // Starts at a value the tool does not return (it gives 0, 1 or 2), so an unset status cannot
    // pass for a result.
    int status = -1;
    std::string out, err;
};

/// The tool runs with no run context current, as the app's sub-command does.
class DeviceFileTool : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep tests that run in parallel processes out
        // of each other's folders.
        folder =
            fs::temp_directory_path() / ("devicefile-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An aborted run may have left a folder of this name; stale files in it would upset the
        // checks on the folder's entries.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a failed clean-up cannot turn a
        // passed test into a failure.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    ToolRun Tool(std::vector<std::string> args, const std::string& input = {}) {
        std::istringstream in(input);
        std::ostringstream out, err;
        ToolRun run;
        run.status = RunDeviceFileTool(args, in, out, err);
        run.out = out.str();
        run.err = err.str();
        return run;
    }
    fs::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller hands the path to the tool. Opening it truncates the file, so a shorter
        // text fully replaces a longer one of the same name.
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return folder / name;
    }
    fs::path Write(const std::string& name, const std::string& text) {
        return Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    // A file that cannot be opened reads as no bytes, so a vanished target shows up as a mismatch
    // with the expected content.
    static std::vector<std::uint8_t> Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        // Directory iteration has no specified order; sorting lets the tests compare the whole
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder;
};

TEST_F(DeviceFileTool, ACubsFileDumpsAsPlainJsonAndWritesBackToTheSameCubs) {
    const fs::path file = Write("cubs.bin", EncodeCubs(testing::SampleCubs()));
    const ToolRun dump = Tool({"dump", file.string()});
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(dump.err, "");
    const Json json = Json::parse(dump.out);
    ASSERT_TRUE(json.is_array());
    ASSERT_EQ(json.size(), 3u);
    // The last sample carries the values checked in most detail below, while the first has no
    // cloud id and must show it as null rather than as an empty text.
    const Json& cub = json[2];
    EXPECT_EQ(cub["CubId"], "cloud-id");
    EXPECT_TRUE(json[0]["CubId"].is_null());
    // Seven fractional digits keep the full resolution of a stored date-time, whose tick is 100
    // ns; the "Z" marks UTC. The next value has neither "Z" nor an offset, so its kind is
    // unspecified.
    EXPECT_EQ(cub["CreatedAt"], "2021-06-15T12:30:45.1234569Z");
    EXPECT_EQ(cub["UpdatedAt"], "0001-01-01T00:00:00.0000000");
    // Objects of this JSON type compare in member order, so these checks fix the order as well as
    // the values. The extra parentheses stop the preprocessor from splitting the macro argument at
    // the commas inside the braces.
    EXPECT_EQ(cub["Born"], "2016-03");
    EXPECT_EQ(cub["Locations"]["City"]["Hotspots"]["RunnerGame"],
              (Json{{"hotspot", "RunnerGame"}, {"IsComplete", true}}));
    EXPECT_EQ(cub["Locations"]["City"]["CollectionStatus"].size(), 100u);
    EXPECT_EQ(cub["Locations"]["City"]["CollectionStatus"][3], true);
    EXPECT_EQ(cub["Rewards"][3]["Type"], "Card");
    EXPECT_EQ(cub["Rewards"][3]["CardId"], "Warthog");
    EXPECT_EQ(cub["Rewards"][1]["RewardId"], "50");
    EXPECT_EQ(cub["StarCounts"],
              (Json{{"locationCounts", {{"City", 42}, {"Arctic", 7}}}, {"bonusCount", 15}}));
    // The ordered JSON type keeps members as they stand in the text, so this list fixes both the
    // complete set of a cub's members and the order in which they are dumped.
    std::vector<std::string> keys;
    for (const auto& [key, value] : cub.items()) keys.push_back(key);
    EXPECT_THAT(keys, ::testing::ElementsAre("CubId", "CreatedAt", "CreatedBy", "UpdatedAt", "UpdatedBy",
                                             "Name", "HeadSkinName", "BodySkinName", "HairColorIndex",
                                             "SkinColorIndex", "OutfitColorIndex", "Born", "Locations",
                                             "Rewards", "StarCount", "StarCounts", "TreeCount"));

    const fs::path edited = Write("edited.json", dump.out);
    const ToolRun write = Tool({"write", edited.string(), (folder / "again.bin").string()});
    ASSERT_EQ(write.status, 0) << write.err;
    EXPECT_EQ(Tool({"dump", (folder / "again.bin").string()}).out, dump.out);
    // Opened only here, after the last tool call. Decoding the new file and comparing the stored
    // fields also catches a member that dump and write would both drop, which equal dumps alone
    // would not show.
    platform::core::RunContext context;
    const CubList back = DecodeCubs(Read(folder / "again.bin"));
    const CubList sample = testing::SampleCubs();
    for (std::size_t i = 0; i < 3; ++i) testing::ExpectStoredEqual(*sample[i], *back[i]);
}

TEST_F(DeviceFileTool, TheSettingsFileDumpsAndWritesFromStandardInput) {
    const fs::path file = Write("config.bin", SysConfig::DeviceSchema().Write(SysConfig{7, 3, true, 5}));
    const ToolRun dump = Tool({"dump", file.string()});
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(Json::parse(dump.out), (Json{{"LaunchCount", 7},
                                           {"FeatureId", 3},
                                           {"MessagingEnabled", true},
                                           {"MessagingModalFirstShownLaunchCount", 5}}));
    Json edited = Json::parse(dump.out);
    // Only one member changes, from 7 to 1; the other three must come back as they were. The
    // target is the file the dump came from, so this also covers replacing an existing file.
    edited["LaunchCount"] = 1;
    const ToolRun write = Tool({"write", "-", file.string()}, edited.dump());
    ASSERT_EQ(write.status, 0) << write.err;
    EXPECT_EQ(SysConfig::DeviceSchema().Read<SysConfig>(Read(file)), (SysConfig{1, 3, true, 5}));
    EXPECT_THAT(Entries(), ::testing::ElementsAre("config.bin")) << "no temporary file is left behind";
}

TEST_F(DeviceFileTool, BadInputGivesOneErrorLineAndLeavesTheTargetWhole) {
    const std::vector<std::uint8_t> good = EncodeCubs(testing::SampleCubs());
    const fs::path target = Write("cubs.bin", good);
    std::string json;
    {
        const ToolRun dump = Tool({"dump", target.string()});
        ASSERT_EQ(dump.status, 0);
        json = dump.out;
    }
    // Every edit starts from a fresh parse of the valid dump, so a case has just the one fault it
    // makes and its error cannot stem from an earlier case.
    auto edit = [&](const std::function<void(Json&)>& change) {
        Json j = Json::parse(json);
        change(j);
        return j.dump();
    };
    struct Case {
        const char* what;
        std::string json;
        // A part the error line must contain; where it begins with a path such as
        // cubs[0].Rewards[2].Count, it also checks that the fault is located correctly.
        const char* message;
    };
    // The values sit where a lax reader would slip. 4294967296 is 2^32, whose low 32 bits are all
    // zero, so a truncating read would take it as 0. February 30 has the right shape but is no
    // calendar day. The nested arrays go 40,001 levels deep, far past the limit of 64.
    const Case cases[] = {
        {"syntax", "[{\"CubId\": ", "parse error"},
        {"unknown member", edit([](Json& j) { j[0]["Nickname"] = "x"; }),
         "cubs[0]: unknown member \"Nickname\""},
        {"missing member", edit([](Json& j) { j[1].erase("TreeCount"); }),
         "cubs[1]: missing member \"TreeCount\""},
        {"wrong type", edit([](Json& j) { j[0]["Rewards"][2]["Count"] = "100"; }),
         "cubs[0].Rewards[2].Count: expected a 32-bit integer"},
        {"too large", edit([](Json& j) { j[0]["StarCount"] = 4294967296LL; }),
         "cubs[0].StarCount: expected a 32-bit"},
        {"no member", edit([](Json& j) { j[0]["Rewards"][0]["BadgeId"] = "Gold"; }),
         "\"Gold\" is no BadgeId member"},
        {"bad key", edit([](Json& j) { j[0]["Locations"]["Atlantis"] = j[0]["Locations"]["City"]; }),
         "cubs[0].Locations.Atlantis: \"Atlantis\" is no Location member"},
        {"bad date", edit([](Json& j) { j[2]["CreatedAt"] = "2021-02-30T00:00:00Z"; }),
         "cubs[2].CreatedAt: expected an ISO 8601 date-time"},
        {"root", "\"cubs\"", "root: expected an array"},
        {"deep nesting", "[" + std::string(40'000, '[') + std::string(40'000, ']') + "]",
         "nested deeper than"},
        {"duplicate member",
         [&] {
             // A parsed object holds a key only once, so the duplicate has to be spliced into the
             // text. The compact dump has no space after the colon, which makes the searched key
             // exactly 7 characters; the first hit lies in the first cub, hence cubs[0] in the
             // message.
             std::string text = edit([](Json&) {});
             return text.replace(text.find("\"Name\":"), 7, "\"Name\":\"Twice\",\"Name\":");
         }(),
         "cubs[0]: duplicate member \"Name\""},
        {"long value", edit([](Json& j) { j[0]["StarCount"] = std::string(100'000, '7'); }),
         "cubs[0].StarCount: expected a 32-bit integer, found \"7777"},
    };
    for (const auto& c : cases) {
        const fs::path input = Write("input.json", c.json);
        const ToolRun run = Tool({"write", input.string(), target.string()});
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << c.what;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.what << ": " << run.err;
        // The case with 100,000 digits would break this bound if the value were quoted whole.
        EXPECT_LT(run.err.size(), 200u) << c.what << ": a value is quoted by a short prefix at most";
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Read(target), good) << c.what;
    }
    // Just the target and the last input remain, so none of the refused writes left a temporary
    // file.
    EXPECT_THAT(Entries(), ::testing::ElementsAre("cubs.bin", "input.json"));

    const fs::path junk = Write("junk.bin", std::string("not a device file"));
    const ToolRun dump = Tool({"dump", junk.string()});
    EXPECT_EQ(dump.status, 1);
    EXPECT_EQ(std::count(dump.err.begin(), dump.err.end(), '\n'), 1) << dump.err;
    EXPECT_EQ(dump.out, "");
    // A file that cannot be read is a failure (1), whereas a missing argument or an unknown
    // command is a misuse (2).
    EXPECT_EQ(Tool({"dump", (folder / "missing.bin").string()}).status, 1);
    EXPECT_EQ(Tool({"dump"}).status, 2);
    EXPECT_EQ(Tool({"copy", "a", "b"}).status, 2);
}

TEST_F(DeviceFileTool, AFileThatIsNoRegularFileIsRefusedWithoutBlocking) {
    // Opening a FIFO for reading normally waits until a writer opens it, and none ever does here,
    // so a tool that opened it plainly would hang the test. /dev/zero is the opposite trap: it
    // opens at once but never ends.
    const fs::path fifo = folder / "cubs.bin";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder / "config.bin");
    // Each path is tried both as the device file to dump and as the JSON to write from, since both
    // inputs must be refused alike.
    for (const fs::path& path : {fifo, folder / "config.bin", fs::path("/dev/zero")})
        for (const auto& args :
             {std::vector<std::string>{"dump", path.string()},
              std::vector<std::string>{"write", path.string(), (folder / "out.bin").string()}}) {
            const ToolRun run = Tool(args);
            EXPECT_EQ(run.status, 1) << path;
            EXPECT_THAT(run.err, HasSubstr("is not a regular file")) << path;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        }
    EXPECT_FALSE(fs::exists(folder / "out.bin"));
}

TEST_F(DeviceFileTool, EveryDateTimeTheReaderTakesDumpsAndWritesBack) {
    namespace nrbf = platform::nrbf;
    constexpr std::int64_t maxTicks = nrbf::DateTime::MaxTicks;
    struct Case {
        std::int64_t ticks;
        nrbf::DateTimeKind kind;
        // Whether the dump must accept the value; if not, it must fail with an error about the
        // date-time.
        bool readable;
    };
    // Both ends of the range appear as local time, where applying an offset could carry the value
    // out of range. One tick past the maximum is the smallest value to be refused.
    const Case cases[] = {
        {maxTicks, nrbf::DateTimeKind::Utc, true},
        {maxTicks, nrbf::DateTimeKind::Local, true},
        {maxTicks, nrbf::DateTimeKind::Unspecified, true},
        {0, nrbf::DateTimeKind::Local, true},
        {maxTicks + 1, nrbf::DateTimeKind::Utc, false},
        {maxTicks + 1, nrbf::DateTimeKind::Local, false},
        {static_cast<std::int64_t>(nrbf::DateTime::TicksMask), nrbf::DateTimeKind::Unspecified, false},
    };
    // The writer stores no date-time past the range, so those are put into the bytes in place of a mark.
    const nrbf::DateTime mark = nrbf::DateTime::FromTicks(maxTicks - 12345, nrbf::DateTimeKind::Unspecified);
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes;
        {
            // Building and writing the graph happens in this scope so that the context is gone
            // before the tool runs.
            platform::core::RunContext context;
            nrbf::Graph graph = CubListSchema().ToGraph(testing::SampleCubs());
            // Puts the mark into the creation time of the first cub only and then stops, so that
            // the byte search below has a single place to find.
            for (std::uint32_t i = 0; i < graph.NodeCount(); ++i) {
                const auto& node = graph.At(nrbf::ObjectRef{i});
                if (node.Kind != nrbf::NodeKind::Class || node.Class->Name != "Ostrevan.Cub") continue;
                for (std::size_t m = 0; m < node.Class->Members.size(); ++m)
                    if (node.Class->Members[m].Name == "<CreatedAt>k__BackingField")
                        graph.Values(nrbf::ObjectRef{i})[m] = mark;
                break;
            }
            bytes = nrbf::Write(graph);
        }
        // Looks for the mark's eight bytes as they lie in memory, which matches the file because
        // the format stores numbers little-endian and the host is taken to do so too.
        const auto at =
            std::search(bytes.begin(), bytes.end(), reinterpret_cast<const std::uint8_t*>(&mark.Raw),
                        reinterpret_cast<const std::uint8_t*>(&mark.Raw) + 8);
        ASSERT_NE(at, bytes.end());
        const std::uint64_t raw = nrbf::DateTime::FromTicks(c.ticks, c.kind).Raw;
        // Overwrites eight bytes with eight, so nothing else in the file moves and the date-time
        // is the only difference from a valid file.
        std::copy_n(reinterpret_cast<const std::uint8_t*>(&raw), 8, at);
        const ToolRun dump = Tool({"dump", Write("cubs.bin", bytes).string()});
        if (!c.readable) {
            EXPECT_EQ(dump.status, 1) << c.ticks;
            EXPECT_THAT(dump.err, HasSubstr("date-time")) << c.ticks;
            continue;
        }
        ASSERT_EQ(dump.status, 0) << c.ticks << ": " << dump.err;
        const ToolRun write =
            Tool({"write", Write("edited.json", dump.out).string(), (folder / "again.bin").string()});
        ASSERT_EQ(write.status, 0) << c.ticks << ": " << write.err;
        EXPECT_EQ(Tool({"dump", (folder / "again.bin").string()}).out, dump.out) << c.ticks;
    }
}

}  // namespace
}  // namespace Ostrevan
