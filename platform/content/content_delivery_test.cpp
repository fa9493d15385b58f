/*
 * Runs ContentDelivery end to end against a small store on disk, with the test bench driving time
 * and frames. A test writes a label into the store, asks for its size or downloads it, pumps the
 * bench until the task or handle is done, then checks the handle, the cache folder, the asset
 * catalog or the log. The rate is fixed at 1000 bytes a second, so byte counts follow from the
 * milliseconds run. The delivery, catalog and device are shared objects reached through Current().
 */
#include "platform/content/content_delivery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/content/asset_catalog.h"
#include "platform/content/sha256.h"
#include "platform/device/device.h"
#include "platform/scene/game_object.h"
#include "tests/support/test_bench.h"

namespace platform::content {
namespace {

namespace fs = std::filesystem;

// The sound is named after the label, so different labels bring different sounds. For ArcticAll
// the text is 67 bytes long and names ArcticAllMusic with a length of 2.
std::string AssetManifestText(const std::string& label) {
    return R"({"label": ")" + label + R"(", "sounds": {")" + label + R"(Music": {"length": 2}}})";
}

/// Bytes that differ from place to place, so a changed byte changes the digest.
std::string Filler(std::size_t size, char seed = 'a') {
    std::string s(size, ' ');
    // Steps through 23 consecutive values from the seed and starts over. Two different seeds
    // disagree at every position, which lets a test change a file's content while its size stays
    // the same.
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>(seed + i % 23);
    return s;
}

// Replaces a file without updating the manifest that lists it, so the recorded size and digest go
// stale; also used to break a manifest itself.
void Overwrite(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class ContentDeliveryTest : public testing_support::BenchTest {
protected:
    void SetUp() override { Configure(); }

    // Called by SetUp and again after every bench restart, so that the store path and rate are set
    // before the delivery is used.
    void Configure() {
        Delivery().SetStorePath(store);
        Delivery().SetDownloadRate(1000);
    }
    static ContentDelivery& Delivery() { return ContentDelivery::Current(); }

    /// A label of exactly `total` bytes: its asset manifest and a scene file that fills the rest.
    LabelManifest WriteLabel(const std::string& label, std::size_t total, char seed = 'a') {
        // The scene file takes what the manifest text leaves: 2500 bytes for ArcticAll split into
        // 67 and 2433. total must be at least the size of that text, as the subtraction is
        // unsigned and would wrap.
        const std::string assets = AssetManifestText(label);
        return WriteStoreLabel(
            store, label, {{"manifest.json", assets}, {"scene.bin", Filler(total - assets.size(), seed)}});
    }
    fs::path StoreFile(const std::string& label, const std::string& path) const {
        return store / label / LabelFilesFolder / path;
    }

    template <class T>
    T Await(const core::Task<T>& task) {
        bench.RunUntil([&] { return task.IsCompleted(); });
        return task.Result();
    }
    DownloadSize SizeOf(const std::string& label) { return Await(Delivery().GetDownloadSizeAsync(label)); }
    DownloadHandle DownloadAll(const std::string& label) {
        // Returns once the handle is done, whether the download succeeded or failed. The operation
        // stays open until the caller releases it.
        DownloadHandle handle = Delivery().Download(label);
        bench.RunUntil([&] { return handle.IsDone(); }, 60'000);
        return handle;
    }

    fs::path store = bench.ServerFolder() / "store";
};

TEST_F(ContentDeliveryTest, DownloadSizeCountsOnlyWhatTheCacheLacks) {
    WriteLabel("ArcticAll", 2500);
    auto pending = Delivery().GetDownloadSizeAsync("ArcticAll");
    EXPECT_FALSE(pending.IsCompleted());  // never inside the call
    const DownloadSize before = Await(pending);
    EXPECT_TRUE(before.Succeeded());
    EXPECT_EQ(before.Bytes, 2500);

    DownloadAll("ArcticAll").Release();
    EXPECT_EQ(SizeOf("ArcticAll").Bytes, 0);

    // A new version of one file: only that file is missing now, and only it is fetched.
    const std::string assets = AssetManifestText("ArcticAll");
    // Same size but another seed, so only the digest of scene.bin shows that it is new. The
    // manifest text is unchanged and its 67 bytes are not counted again, which leaves 2433.
    WriteStoreLabel(store, "ArcticAll",
                    {{"manifest.json", assets}, {"scene.bin", Filler(2500 - assets.size(), 'b')}});
    EXPECT_EQ(SizeOf("ArcticAll").Bytes, static_cast<std::int64_t>(2500 - assets.size()));
    EXPECT_TRUE(Delivery().IsPresent("ArcticAll"));  // the older content stays usable meanwhile
    DownloadHandle update = DownloadAll("ArcticAll");
    EXPECT_TRUE(update.Succeeded());
    EXPECT_EQ(update.TotalBytes(), static_cast<std::int64_t>(2500 - assets.size()));
    EXPECT_EQ(SizeOf("ArcticAll").Bytes, 0);
}

// One way for a size query to fail: arrange spoils the store or the network, label is what is then
// asked for, and reason is the expected error.
struct UnreachableCase {
    const char* name;
    std::function<void(const fs::path& store)> arrange;
    std::string label;
    ContentErrorReason reason;
};

TEST_F(ContentDeliveryTest, ASizeQueryThatCannotKnowFailsInsteadOfReportingNothingToDownload) {
    const UnreachableCase cases[] = {
        {"no network",
         [](const fs::path&) {
             device::Device::Current().Info.Reachability = device::NetworkReachability::NotReachable;
         },
         "ArcticAll", ContentErrorReason::Unreachable},
        {"no store folder", [](const fs::path& s) { fs::remove_all(s); }, "ArcticAll",
         ContentErrorReason::Unreachable},
        {"unknown label", [](const fs::path&) {}, "GalapagosAll", ContentErrorReason::UnknownLabel},
        {"label that names a folder outside", [](const fs::path&) {}, "../ArcticAll",
         ContentErrorReason::UnknownLabel},
        {"broken manifest", [](const fs::path& s) { Overwrite(s / "ArcticAll" / LabelManifestFile, "{"); },
         "ArcticAll", ContentErrorReason::Corrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves the network off and the second removes the whole store, so each
        // round turns the network on and writes the label anew before arrange spoils it.
        device::Device::Current().Info.Reachability =
            device::NetworkReachability::ReachableViaLocalAreaNetwork;
        WriteLabel("ArcticAll", 800);
        c.arrange(store);
        const DownloadSize size = SizeOf(c.label);
        EXPECT_FALSE(size.Succeeded());
        EXPECT_EQ(ReasonOf(size.Failure), c.reason);
        // A download of the same label reports the same failure through its handle, never by throwing.
        DownloadHandle handle = DownloadAll(c.label);
        EXPECT_EQ(ReasonOf(handle.Failure()), c.reason);
        EXPECT_FALSE(Delivery().IsPresent("ArcticAll"));
        handle.Release();
    }
}

// At this rate one millisecond moves one byte, so 2500 bytes need exactly 2500 ms. The test stops
// at 500, 2499 and 2500 ms to see that nothing is registered early.
TEST_F(ContentDeliveryTest, ADownloadCopiesAtTheSetRateAndRegistersTheLabelWhenWhole) {
    WriteLabel("ArcticAll", 2500);
    EXPECT_FALSE(AssetCatalog::Current().HasLabel("ArcticAll"));
    DownloadHandle handle = Delivery().Download("ArcticAll");
    EXPECT_TRUE(handle.IsValid());
    EXPECT_FALSE(handle.IsDone());
    EXPECT_EQ(handle.PercentComplete(), 0.0f);

    bench.RunMs(500);
    EXPECT_EQ(handle.DownloadedBytes(), 500);
    EXPECT_EQ(handle.TotalBytes(), 2500);
    EXPECT_FLOAT_EQ(handle.PercentComplete(), 0.2f);
    EXPECT_FALSE(Delivery().IsPresent("ArcticAll"));

    bench.RunMs(1999);
    EXPECT_EQ(handle.DownloadedBytes(), 2499);
    EXPECT_FALSE(handle.IsDone());
    EXPECT_FALSE(AssetCatalog::Current().HasLabel("ArcticAll"));

    bench.RunMs(1);
    EXPECT_TRUE(handle.IsDone());
    EXPECT_TRUE(handle.Succeeded());
    EXPECT_EQ(handle.PercentComplete(), 1.0f);
    EXPECT_TRUE(Delivery().IsPresent("ArcticAll"));
    // The length of 2 comes from the label's own manifest.json, so reading it back shows that the
    // downloaded manifest was registered.
    EXPECT_EQ(AssetCatalog::Current().Sound("ArcticAllMusic").Length, 2.0);
    EXPECT_EQ(AssetCatalog::Current().SoundFile("ArcticAllMusic"),
              Delivery().CacheFolder() / "ArcticAll" / LabelFilesFolder / "sounds" / "ArcticAllMusic.wav");
    EXPECT_EQ(Sha256::HexOfFile(Delivery().CacheFolder() / "ArcticAll" / LabelFilesFolder / "scene.bin"),
              Sha256::HexOfFile(StoreFile("ArcticAll", "scene.bin")));

    // The operation lives until it is released.
    bench.RunMs(1000);
    EXPECT_EQ(Delivery().OpenDownloads(), 1u);
    handle.Release();
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(Delivery().OpenDownloads(), 0u);

    // Nothing is left to fetch: a second download finishes at once, in the callback phase.
    DownloadHandle again = Delivery().Download("ArcticAll");
    EXPECT_FALSE(again.IsDone());
    bench.RunFrames(1);
    EXPECT_TRUE(again.Succeeded());
    EXPECT_EQ(again.TotalBytes(), 0);
    // With nothing to fetch the total is 0, and a plain division would be 0 / 0; the finished
    // handle has to read 1.
    EXPECT_EQ(again.PercentComplete(), 1.0f);
}

TEST_F(ContentDeliveryTest, ADownloadThatBreaksOffLeavesNothingBehind) {
    WriteLabel("ArcticAll", 2500);
    // One download is to break after 1200 bytes. That download uses the setting up, so the retry
    // below goes through.
    Delivery().FailNextDownloads(1, 1200);
    DownloadHandle broken = DownloadAll("ArcticAll");
    EXPECT_EQ(ReasonOf(broken.Failure()), ContentErrorReason::Interrupted);
    EXPECT_EQ(broken.DownloadedBytes(), 1200);
    EXPECT_FALSE(Delivery().IsPresent("ArcticAll"));
    EXPECT_FALSE(AssetCatalog::Current().HasLabel("ArcticAll"));
    // The full 2500 again: the 1200 bytes that did arrive earn no credit towards a retry.
    EXPECT_EQ(SizeOf("ArcticAll").Bytes, 2500);
    EXPECT_FALSE(fs::exists(Delivery().CacheFolder() / "ArcticAll" / LabelManifestFile));
    // is_empty throws for a path that does not exist, so the staging folder itself has to be
    // there, with nothing left in it.
    EXPECT_TRUE(fs::is_empty(Delivery().CacheFolder() / ".staging"));
    broken.Release();

    DownloadHandle retry = DownloadAll("ArcticAll");
    EXPECT_TRUE(retry.Succeeded());
    EXPECT_TRUE(Delivery().IsPresent("ArcticAll"));
}

// corrupt damages the stored files after their manifest was written; refusal is the expected log
// text without its "Content: " prefix.
struct CorruptionCase {
    const char* name;
    std::function<void(const fs::path& sceneFile, const fs::path& assetsFile)> corrupt;
    std::string refusal;
};

TEST_F(ContentDeliveryTest, ACorruptedStoreFileIsRefusedAndTheLabelStaysAbsent) {
    // Each case breaks scene.bin while content.json keeps describing the 2433-byte original. Seed
    // 'z' keeps the size, so only the digest can reveal it; the next two give 2432 and 2434 bytes.
    // file_size is read as an argument, before Overwrite truncates the file.
    const CorruptionCase cases[] = {
        {"changed bytes",
         [](const fs::path& scene, const fs::path&) { Overwrite(scene, Filler(fs::file_size(scene), 'z')); },
         "File 'scene.bin' of label 'ArcticAll' does not match its digest; refused"},
        {"cut short",
         [](const fs::path& scene, const fs::path&) { Overwrite(scene, Filler(fs::file_size(scene) - 1)); },
         "File 'scene.bin' of label 'ArcticAll' is shorter than its manifest says; refused"},
        {"grown",
         [](const fs::path& scene, const fs::path&) { Overwrite(scene, Filler(fs::file_size(scene) + 1)); },
         "File 'scene.bin' of label 'ArcticAll' is longer than its manifest says; refused"},
        {"missing", [](const fs::path& scene, const fs::path&) { fs::remove(scene); },
         "File 'scene.bin' of label 'ArcticAll' is missing from the store; refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLabel("ArcticAll", 2500);
        c.corrupt(StoreFile("ArcticAll", "scene.bin"), StoreFile("ArcticAll", "manifest.json"));
        DownloadHandle handle = DownloadAll("ArcticAll");
        EXPECT_EQ(ReasonOf(handle.Failure()), ContentErrorReason::Corrupt);
        EXPECT_TRUE(bench.LogContains("Content: " + c.refusal)) << c.refusal;
        EXPECT_FALSE(Delivery().IsPresent("ArcticAll"));
        EXPECT_FALSE(AssetCatalog::Current().HasLabel("ArcticAll"));
        EXPECT_FALSE(fs::exists(Delivery().CacheFolder() / "ArcticAll" / LabelFilesFolder / "scene.bin"));
        handle.Release();
    }

    // Files that match their digests but hold an asset manifest that does not parse are refused whole.
    WriteStoreLabel(store, "CityAll", {{"manifest.json", "{ not json"}, {"scene.bin", Filler(100)}});
    DownloadHandle bad = DownloadAll("CityAll");
    EXPECT_EQ(ReasonOf(bad.Failure()), ContentErrorReason::Corrupt);
    EXPECT_FALSE(Delivery().IsPresent("CityAll"));
    // scene.bin was intact, yet both files count as missing: 100 bytes of filler plus the 10 bytes
    // of the broken manifest text.
    EXPECT_EQ(SizeOf("CityAll").Bytes, 100 + 10);
}

TEST_F(ContentDeliveryTest, ReleasingAnUnfinishedDownloadCancelsIt) {
    WriteLabel("ArcticAll", 2500);
    DownloadHandle handle = Delivery().Download("ArcticAll");
    // Taken before Release(), since the handle is no longer valid afterwards while this task still
    // has to be observed.
    auto completion = handle.Completion();
    bench.RunMs(1000);
    handle.Release();
    EXPECT_FALSE(handle.IsValid());
    EXPECT_TRUE(core::IsCancellation(handle.Failure()));
    EXPECT_FALSE(completion.IsCompleted());  // heard in the callback phase
    bench.RunFrames(1);
    // Completion only tells that the operation has ended, so it succeeds even after a
    // cancellation; the cause is in Failure().
    EXPECT_TRUE(completion.IsCompletedSuccessfully());
    // The remaining 1500 bytes would arrive within these 3000 ms, so an unchanged count of 1000
    // shows that the copying stopped.
    bench.RunMs(3000);
    EXPECT_EQ(handle.DownloadedBytes(), 1000);
    EXPECT_FALSE(Delivery().IsPresent("ArcticAll"));
    EXPECT_EQ(Delivery().OpenDownloads(), 0u);
    EXPECT_TRUE(fs::is_empty(Delivery().CacheFolder() / ".staging"));
}

TEST_F(ContentDeliveryTest, TheCacheSurvivesARestartAndIsVerifiedAtInitialisation) {
    WriteLabel("ArcticAll", 2500);
    WriteLabel("CityAll", 900);
    DownloadAll("ArcticAll").Release();
    DownloadAll("CityAll").Release();

    bench.Restart();
    Configure();
    EXPECT_FALSE(Delivery().IsPresent("ArcticAll"));  // not known before the initialisation
    auto first = Delivery().InitializeAsync();
    EXPECT_FALSE(first.IsCompleted());  // the scan runs in the callback phase, not inside the call
    Await(first);
    EXPECT_TRUE(Delivery().IsInitialized());
    EXPECT_EQ(Delivery().PresentLabels(), (std::vector<std::string>{"ArcticAll", "CityAll"}));
    EXPECT_TRUE(AssetCatalog::Current().HasLabel("CityAll"));
    EXPECT_EQ(AssetCatalog::Current().SoundFile("CityAllMusic"),
              Delivery().CacheFolder() / "CityAll" / LabelFilesFolder / "sounds" / "CityAllMusic.wav");
    EXPECT_EQ(SizeOf("ArcticAll").Bytes, 0);

    // A cached file damaged between runs: that label is no longer present, and only that file is missing.
    const auto cachedScene = Delivery().CacheFolder() / "CityAll" / LabelFilesFolder / "scene.bin";
    // Read before the damage: 900 bytes less the 63 of CityAll's manifest text leave 837. The
    // replacement has the same length, so only the digest can tell them apart.
    const auto sceneSize = static_cast<std::int64_t>(fs::file_size(cachedScene));
    Overwrite(cachedScene, Filler(static_cast<std::size_t>(sceneSize), 'q'));
    bench.Restart();
    Configure();
    device::Device::Current().Info.Reachability = device::NetworkReachability::NotReachable;
    auto init = Delivery().InitializeAsync();
    // This task is expected to fail, so the test pumps the bench itself and reads the exception,
    // where Await would ask for a result.
    bench.RunUntil([&] { return init.IsCompleted(); });
    EXPECT_EQ(ReasonOf(init.Exception()), ContentErrorReason::Unreachable);  // the cache is read regardless
    EXPECT_TRUE(Delivery().IsPresent("ArcticAll"));
    EXPECT_FALSE(Delivery().IsPresent("CityAll"));
    EXPECT_FALSE(AssetCatalog::Current().HasLabel("CityAll"));
    EXPECT_TRUE(bench.LogContains("Content: the cached label 'CityAll' is not usable"));
    device::Device::Current().Info.Reachability = device::NetworkReachability::ReachableViaLocalAreaNetwork;
    EXPECT_EQ(SizeOf("CityAll").Bytes, sceneSize);
}

TEST_F(ContentDeliveryTest, ADownloadableSceneLoadsOnlyWhileItsLabelIsPresent) {
    WriteLabel("ArcticAll", 700);
    // Ties the scene to a label. UIScene below is registered without one and shows that such a
    // scene loads while ArcticAll is absent.
    Delivery().RegisterScene(
        "Arctic/ArcticScene", [](scene::Scene&) { scene::GameObject::Create("Ice"); }, "ArcticAll");
    scene::SceneManager::RegisterScene("UIScene", [](scene::Scene&) { scene::GameObject::Create("Canvas"); });
    EXPECT_EQ(scene::SceneManager::FindScene("Arctic/ArcticScene")->Label, "ArcticAll");

    auto refused = Delivery().LoadSceneAsync("Arctic/ArcticScene");
    // Refused on return, with no frame run in between. ASSERT ends the test here if not, as the
    // next check reads the task's exception.
    ASSERT_TRUE(refused.IsFaulted());
    EXPECT_EQ(core::MessageOf(refused.Exception()),
              "Scene 'Arctic/ArcticScene' needs content 'ArcticAll', which is not on the device");
    // SceneManager keeps the same rule when called directly, but throws instead of returning a
    // faulted task.
    EXPECT_THROW(scene::SceneManager::LoadScene("Arctic/ArcticScene"), scene::SceneLoadException);
    Await(scene::SceneManager::LoadSceneAsync("UIScene"));
    EXPECT_EQ(scene::SceneManager::GetActiveScene().Name(), "UIScene");

    DownloadAll("ArcticAll").Release();
    Await(Delivery().LoadSceneAsync("Arctic/ArcticScene"));
    EXPECT_EQ(scene::SceneManager::GetActiveScene().Name(), "Arctic/ArcticScene");
}

}  // namespace
}  // namespace platform::content
