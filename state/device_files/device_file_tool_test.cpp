#include "state/device_files/device_file_tool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/run_context.h"
#include "state/device_files/cub_schema.h"
#include "state/sys_config.h"
#include "state/testing/sample_cubs.h"

namespace Ostrevan {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Json = nlohmann::ordered_json;

struct ToolRun {
    int status = -1;
    std::string out, err;
};

/// The tool runs with no run context current, as the app's sub-command does.
class DeviceFileTool : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            fs::temp_directory_path() / ("devicefile-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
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
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return folder / name;
    }
    fs::path Write(const std::string& name, const std::string& text) {
        return Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    static std::vector<std::uint8_t> Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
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
    const Json& cub = json[2];
    EXPECT_EQ(cub["CubId"], "cloud-id");
    EXPECT_TRUE(json[0]["CubId"].is_null());
    EXPECT_EQ(cub["CreatedAt"], "2021-06-15T12:30:45.1234569Z");
    EXPECT_EQ(cub["UpdatedAt"], "0001-01-01T00:00:00.0000000");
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
    auto edit = [&](const std::function<void(Json&)>& change) {
        Json j = Json::parse(json);
        change(j);
        return j.dump();
    };
    struct Case {
        const char* what;
        std::string json;
        const char* message;
    };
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
    };
    for (const auto& c : cases) {
        const fs::path input = Write("input.json", c.json);
        const ToolRun run = Tool({"write", input.string(), target.string()});
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << c.what;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.what << ": " << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Read(target), good) << c.what;
    }
    EXPECT_THAT(Entries(), ::testing::ElementsAre("cubs.bin", "input.json"));

    const fs::path junk = Write("junk.bin", std::string("not a device file"));
    const ToolRun dump = Tool({"dump", junk.string()});
    EXPECT_EQ(dump.status, 1);
    EXPECT_EQ(std::count(dump.err.begin(), dump.err.end(), '\n'), 1) << dump.err;
    EXPECT_EQ(dump.out, "");
    EXPECT_EQ(Tool({"dump", (folder / "missing.bin").string()}).status, 1);
    EXPECT_EQ(Tool({"dump"}).status, 2);
    EXPECT_EQ(Tool({"copy", "a", "b"}).status, 2);
}

}  // namespace
}  // namespace Ostrevan
