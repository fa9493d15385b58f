/*
 * Checks the manifest rules from three sides: a manifest survives a round trip through JSON,
 * malformed texts are refused as Corrupt, and a label written to disk reads back as the manifest
 * that WriteStoreLabel returned.
 */
#include "platform/content/content_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/content/sha256.h"
#include "tests/support/test_bench.h"

namespace platform::content {
namespace {

const std::string kDigest = Sha256::Hex("x");

// Pastes its arguments in unescaped, and size without quotes, so a caller can pass -1, 1.5 or a
// quoted number. The defaults are valid, which leaves the argument under test as the only thing
// wrong.
std::string ManifestWithFile(const std::string& path, const std::string& size = "1",
                             const std::string& digest = Sha256::Hex("x")) {
    return R"({"label": "ArcticAll", "files": [{"path": ")" + path + R"(", "size": )" + size +
           R"(, "sha256": ")" + digest + R"("}]})";
}

TEST(LabelManifest, ParsesWhatItWritesAndNamesTheTotal) {
    LabelManifest m{"ArcticAll",
                    {{"manifest.json", 12, kDigest}, {"scenes/Arctic.bin", 30, Sha256::Hex("y")}}};
    const LabelManifest back = LabelManifest::Parse(m.ToJson());
    EXPECT_EQ(back, m);
    EXPECT_EQ(back.TotalBytes(), 42);
    ASSERT_NE(back.Find("scenes/Arctic.bin"), nullptr);
    EXPECT_EQ(back.Find("scenes/Arctic.bin")->Size, 30);
    // Find compares whole paths, so the bare file name finds nothing.
    EXPECT_EQ(back.Find("Arctic.bin"), nullptr);
}

// Manifests come from outside the app and name files on disk: anything that could reach outside the
// label's folder, or that does not say exactly what a file must be, is refused.
TEST(LabelManifest, RefusesAnythingThatIsNotAWellFormedManifest) {
    // Backslashes are halved twice, by C++ and by JSON, so that path holds a single one. 64
    // letters G have the length of a digest but are not hex digits, and the last text lists one
    // path twice.
    const std::string bad[] = {
        "not json",
        "[]",
        R"({"files": []})",
        R"({"label": "../up", "files": []})",
        R"({"label": "ArcticAll"})",
        ManifestWithFile("../outside"),
        ManifestWithFile("/etc/passwd"),
        ManifestWithFile("a//b"),
        ManifestWithFile("a/./b"),
        ManifestWithFile("a\\\\b"),
        ManifestWithFile(""),
        ManifestWithFile("ok.bin", "-1"),
        ManifestWithFile("ok.bin", "1.5"),
        ManifestWithFile("ok.bin", "\"1\""),
        ManifestWithFile("ok.bin", "1", "short"),
        ManifestWithFile("ok.bin", "1", std::string(64, 'G')),
        R"({"label": "ArcticAll", "files": [{"path": "a", "size": 1, "sha256": ")" + kDigest +
            R"("}, {"path": "a", "size": 1, "sha256": ")" + kDigest + R"("}]})",
    };
    for (const auto& text : bad) {
        try {
            (void)LabelManifest::Parse(text);
            // Reached only when Parse accepted the text. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.Reason(), ContentErrorReason::Corrupt) << text;
        }
    }
    EXPECT_NO_THROW((void)LabelManifest::Parse(ManifestWithFile("sub/dir/file-1_a.bin")));
}

TEST(LabelManifest, WritingALabelRecordsSizesAndDigestsOfItsFiles) {
    const auto store = testing_support::ScratchPath("store-test");
    // Clears what an interrupted earlier run may have left.
    std::filesystem::remove_all(store);
    const LabelManifest written =
        WriteStoreLabel(store, "CityAll", {{"manifest.json", "abc"}, {"a/b.bin", ""}});
    const LabelManifest read = LabelManifest::Load(store / "CityAll" / LabelManifestFile);
    EXPECT_EQ(read, written);
    ASSERT_EQ(read.Files.size(), 2u);
    EXPECT_EQ(read.Files[0], (ContentFile{"manifest.json", 3, Sha256::Hex("abc")}));
    EXPECT_EQ(read.Files[1], (ContentFile{"a/b.bin", 0, Sha256::Hex("")}));
    EXPECT_TRUE(std::filesystem::exists(store / "CityAll" / LabelFilesFolder / "a" / "b.bin"));
    EXPECT_THROW(WriteStoreLabel(store, "City/All", {}), ContentError);
    // The label is valid here, so the CityAll folder is removed before the path is refused; this
    // has to stay after the checks that read that folder.
    EXPECT_THROW(WriteStoreLabel(store, "CityAll", {{"../x", ""}}), ContentError);
    std::filesystem::remove_all(store);
}

}  // namespace
}  // namespace platform::content
