// The content store script and its sounds: a small assets folder built into a store in a test folder,
// then downloaded, as the app would.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/content/asset_catalog.h"
#include "platform/content/content_delivery.h"
#include "platform/content/sha256.h"
#include "tests/support/test_bench.h"
#include "tools/placeholder_audio/placeholder_audio.h"

namespace Ostrevan::PlaceholderAudio {
namespace {

namespace fs = std::filesystem;
using namespace platform::content;

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the script reads it.
    std::ofstream(file, std::ios::binary) << text;
}

// Gives an empty string for a missing file, so a test comparing two reads should also know that
// the file exists.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

class StoreSoundsTest : public testing_support::BenchTest {
protected:
    // Sets up two labels because the store treats them differently: Builtin ends up as a plain
    // folder of sounds, TinyAll as a label that can be downloaded. The scene file shows that other
    // assets are listed next to the generated sounds.
    void SetUp() override {
        Write(
            assets / "Builtin" / "manifest.json",
            R"({"label": "Builtin", "sounds": {"Tap": {"length": 0.15}, "Hello": {"length": 1, "kind": "voice"}}})");
        Write(assets / "TinyAll" / "manifest.json", R"({"label": "TinyAll", "sounds": {
            "TinyAmbience": {"length": 1.5, "kind": "music"},
            "TinyHostIntro": {"length": 0.5, "kind": "voice", "text": "Hi there"}}})");
        Write(assets / "TinyAll" / "scene.bin", "scene");
    }

    /// Runs the script with that tool; its exit status, and what it said on stderr in `errors`.
    int BuildStore(const std::string& tool, std::string* errors = nullptr) {
        const fs::path err = root / "stderr.txt";
        // Each path stands in single quotes so that spaces survive the shell; a path must
        // therefore not contain a single quote itself. The script's normal output is dropped and
        // stderr goes to a file, since std::system returns only a status.
        const std::string command = "OSTREVAN_PLACEHOLDER_AUDIO='" + tool + "' bash '" +
                                    OSTREVAN_BUILD_CONTENT_STORE + "' '" + store.string() + "' '" +
                                    assets.string() + "' >/dev/null 2>'" + err.string() + "'";
        // On POSIX this is a wait status and not the plain exit code, so the tests compare it with
        // zero only.
        const int status = std::system(command.c_str());
        if (errors) *errors = Read(err);
        return status;
    }

    // Members are initialised in the order they are declared, so `root` has to stay ahead of the
    // two paths built from it.
    fs::path root = bench.ServerFolder();
    fs::path assets = root / "assets";
    fs::path store = root / "store";
};

TEST_F(StoreSoundsTest, ALabelListsItsSoundFilesAndADownloadBringsThem) {
    ASSERT_EQ(BuildStore(OSTREVAN_PLACEHOLDER_AUDIO_TOOL), 0);

    const LabelManifest label = LabelManifest::Load(store / "TinyAll" / LabelManifestFile);
    std::vector<std::string> paths;
    for (const ContentFile& file : label.Files) {
        paths.push_back(file.Path);
        const fs::path stored = store / "TinyAll" / LabelFilesFolder / file.Path;
        // Size and digest are taken from the stored file itself, so a manifest written before the
        // sounds were finished would be caught here.
        EXPECT_EQ(file.Size, static_cast<std::int64_t>(fs::file_size(stored))) << file.Path;
        EXPECT_EQ(Sha256::HexOfFile(stored), file.Sha256) << file.Path;
    }
    // The comparison includes the order, so the listing has to come out sorted by path and hold
    // nothing else.
    EXPECT_EQ(paths, (std::vector<std::string>{"manifest.json", "scene.bin", "sounds/TinyAmbience.wav",
                                               "sounds/TinyHostIntro.wav"}));
    // 1.5 s are 33075 samples, which makes 44 + 66150 = 66194 bytes.
    EXPECT_EQ(label.Find("sounds/TinyAmbience.wav")->Size,
              static_cast<std::int64_t>(WavHeaderBytes + 2 * SampleCount(1.5)));

    // The built-in sounds sit in their own folder, which is no label.
    EXPECT_EQ(fs::file_size(BuiltinSoundFolder(store) / "Tap.wav"), WavHeaderBytes + 2 * SampleCount(0.15));
    // One second of speech is 44 + 2 * 22050 = 44144 bytes, whatever length espeak-ng spoke.
    EXPECT_EQ(fs::file_size(BuiltinSoundFolder(store) / "Hello.wav"), WavHeaderBytes + 2 * SampleCount(1));
    EXPECT_FALSE(fs::exists(store / "Builtin" / LabelManifestFile));

    // A download brings the sounds with the label, and the catalog finds them in the cache.
    auto& delivery = ContentDelivery::Current();
    // The delivery is a shared instance, so it has to be pointed at this test's store before the
    // download starts.
    delivery.SetStorePath(store);
    delivery.SetDownloadRate(1024 * 1024);
    DownloadHandle handle = delivery.Download("TinyAll");
    // The download advances while the bench runs, so its result is only looked at once the handle
    // reports that it is done.
    bench.RunUntil([&] { return handle.IsDone(); });
    ASSERT_TRUE(handle.Succeeded()) << platform::core::FullText(handle.Failure());
    const auto file = AssetCatalog::Current().SoundFile("TinyHostIntro");
    ASSERT_TRUE(file);
    // Comparing digests shows that the catalog's file has the very bytes the label lists, not just
    // the right name.
    EXPECT_EQ(Sha256::HexOfFile(*file), label.Find("sounds/TinyHostIntro.wav")->Sha256);
}

TEST_F(StoreSoundsTest, TheStoreIsTheSameEachTimeAndIsNotBuiltWithoutTheTool) {
    ASSERT_EQ(BuildStore(OSTREVAN_PLACEHOLDER_AUDIO_TOOL), 0);
    // The label's manifest carries the digest of each of its files, so comparing this one text
    // also compares the sounds.
    const std::string first = Read(store / "TinyAll" / LabelManifestFile);
    // Builds over the store that already exists, which covers replacing an old one as well as
    // repeatability.
    ASSERT_EQ(BuildStore(OSTREVAN_PLACEHOLDER_AUDIO_TOOL), 0);
    EXPECT_EQ(Read(store / "TinyAll" / LabelManifestFile), first);

    std::string errors;
    // The path lies in the test's own folder, where no such tool was put, so the build has to stop
    // with a message that names it.
    EXPECT_NE(BuildStore((root / "no-tool").string(), &errors), 0);
    EXPECT_NE(errors.find("no placeholder-audio tool at " + (root / "no-tool").string()), std::string::npos)
        << errors;
    EXPECT_EQ(Read(store / "TinyAll" / LabelManifestFile), first) << "the old store was replaced";

    // A label whose sound cannot be a file fails the build, naming it.
    Write(assets / "TinyAll" / "manifest.json", R"({"label": "TinyAll", "sounds": {"../x": {"length": 1}}})");
    // The sound's name has to travel from the exception through the tool's stderr into the
    // script's output to be found here.
    EXPECT_NE(BuildStore(OSTREVAN_PLACEHOLDER_AUDIO_TOOL, &errors), 0);
    EXPECT_NE(errors.find("'../x'"), std::string::npos) << errors;
}

}  // namespace
}  // namespace Ostrevan::PlaceholderAudio
