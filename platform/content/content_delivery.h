#pragma once
// Content delivery: downloadable content on the device side. Labels come from a content store (a folder,
// see content_store.h; the app's --content-store setting, by default the store scripts/setup builds) and
// are cached in the app's data folder ("ContentCache"). One service per run context.
//
// - Everything is asynchronous: initialising, size queries and downloads complete in the main loop's
//   callback phase, never inside the call that asked. Size queries and downloads wait for the
//   initialisation, which starts on first need: it scans the device cache and verifies every cached file.
// - The download size of a label is the bytes of its files that the cache does not hold with the digest
//   the store lists. A store that cannot be reached (no network, no store folder), an unknown label and
//   a broken manifest are failures of the query, never a size of 0.
// - A download copies the missing files in chunks on the main loop's clock at the set rate (bytes per
//   second, counted from the request), hashing as it copies into a staging folder. The label is
//   registered only when every file has arrived with its digest: the files move into the cache, the
//   cache's content.json is written last, and the label's asset manifest (files/manifest.json) joins the
//   AssetCatalog, its sound files in files/sounds/. A failure discards what was staged, so a label is
//   never half-registered.
// - A DownloadHandle never throws: it reports done, downloaded and total bytes and an optional failure,
//   and the operation stays open until it is released (releasing an unfinished one cancels it).
// - A downloadable scene (registered with its label) loads only while its label is present: this service
//   installs the scene system's load gate.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/content_store.h"
#include "platform/core/lifetime.h"
#include "platform/core/run_context.h"
#include "platform/core/task.h"
#include "platform/scene/scene_manager.h"

namespace platform::content {

/// The outcome of a size query: the bytes still to download, or the failure that kept it from knowing.
struct DownloadSize {
    std::int64_t Bytes = 0;
    std::exception_ptr Failure;
    bool Succeeded() const { return Failure == nullptr; }
};

namespace detail {
struct DownloadOperation;
}

/// One download. Copies share the operation; reading a default or released handle is harmless.
class DownloadHandle {
public:
    DownloadHandle() = default;

    /// False for a default handle and once released.
    bool IsValid() const;
    bool IsDone() const;
    std::int64_t DownloadedBytes() const;
    /// Bytes this download has to fetch (known once it has started; 0 before and when nothing is missing).
    std::int64_t TotalBytes() const;
    /// Downloaded over total bytes when the total is above 0; otherwise 1 once done and 0 before.
    float PercentComplete() const;
    /// The failure of a finished download (cancellation for one released before it finished); null
    /// otherwise.
    std::exception_ptr Failure() const;
    bool Succeeded() const { return IsDone() && !Failure(); }
    /// Completes (never fails) when the download is done.
    core::Task<> Completion() const;
    /// Ends the operation; an unfinished download is cancelled and its staged files removed.
    void Release();

private:
    friend class ContentDelivery;
    explicit DownloadHandle(std::shared_ptr<detail::DownloadOperation> op) : op(std::move(op)) {}
    std::shared_ptr<detail::DownloadOperation> op;
};

class ContentDelivery {
public:
    explicit ContentDelivery(core::RunContext& context);
    ~ContentDelivery();
    ContentDelivery(const ContentDelivery&) = delete;
    ContentDelivery& operator=(const ContentDelivery&) = delete;

    static ContentDelivery& Current();

    // ---- settings ----
    void SetStorePath(std::filesystem::path store) { storePath = std::move(store); }
    const std::filesystem::path& StorePath() const { return storePath; }
    /// The store scripts/setup builds from assets/.
    static std::filesystem::path DefaultStorePath();
    /// The device cache, in the app's data folder.
    std::filesystem::path CacheFolder() const;
    /// Bytes per second; 0 holds every transfer where it is.
    void SetDownloadRate(std::int64_t bytesPerSecond) { rate = bytesPerSecond < 0 ? 0 : bytesPerSecond; }
    std::int64_t DownloadRate() const { return rate; }
    /// The next `count` downloads break off once they have copied `afterBytes` bytes (a failure to test).
    void FailNextDownloads(int count, std::int64_t afterBytes);

    // ---- operations ----
    /// Starts the initialisation once and returns its task; it fails when the store cannot be reached
    /// (the cache has been scanned all the same).
    core::Task<> InitializeAsync();
    bool IsInitialized() const { return initialized; }
    /// The bytes of the label not yet in the cache; the task never fails (see DownloadSize).
    core::Task<DownloadSize> GetDownloadSizeAsync(std::string label);
    /// Downloads whatever the label still needs.
    DownloadHandle Download(std::string label);
    /// True when the label is wholly in the cache with verified digests (and so registered).
    bool IsPresent(std::string_view label) const;
    std::vector<std::string> PresentLabels() const;
    /// Downloads not yet released.
    std::size_t OpenDownloads() const;

    // ---- downloadable scenes ----
    /// Registers a downloadable scene under its key with the label that carries its content.
    void RegisterScene(std::string key, scene::SceneBuilder builder, std::string label);
    /// Loads a downloadable scene by key; fails when its label is not present.
    core::Task<> LoadSceneAsync(std::string key);

private:
    struct CachedLabel {
        /// Verified digests of the files in the cache, by path.
        std::map<std::string, std::string, std::less<>> files;
        /// The registered manifest, when the label is present.
        std::optional<LabelManifest> manifest;
    };

    void RunInitialization();
    void ScanCache();
    bool StoreReachable(std::exception_ptr* failure) const;
    LabelManifest ReadStoreManifest(const std::string& label) const;
    std::vector<ContentFile> MissingFiles(const LabelManifest& manifest) const;
    void Register(const LabelManifest& manifest, const std::filesystem::path& staging);
    void WhenInitialized(std::function<void()> fn);
    void Start(const std::shared_ptr<detail::DownloadOperation>& op);
    void Tick();
    void Advance(detail::DownloadOperation& op);
    void Copy(detail::DownloadOperation& op, std::int64_t budget);
    void Fail(const std::shared_ptr<detail::DownloadOperation>& op, std::exception_ptr failure);
    void Finish(detail::DownloadOperation& op, std::exception_ptr failure);
    void Commit(const std::shared_ptr<detail::DownloadOperation>& op);
    void Warn(const std::string& text) const;

    core::RunContext& context;
    core::Lifetime lifetime;
    core::Subscription hook;
    std::filesystem::path storePath;
    std::int64_t rate = 1024 * 1024;
    int failCount = 0;
    std::int64_t failAfter = 0;
    std::optional<core::TaskCompletionSource<>> initialization;
    bool initialized = false;
    std::map<std::string, CachedLabel, std::less<>> cache;
    std::vector<std::shared_ptr<detail::DownloadOperation>> operations;
    int nextStaging = 0;
};

}  // namespace platform::content
