/*
 * Moves labelled content from a store folder into a device cache, simulating a transfer at a set
 * byte rate on the main loop. Work first waits for a cache scan; Start then compares the store's
 * manifest with the cached digests, and Tick calls Advance and Copy to stage and hash the missing
 * files. Commit hands the staged folder to Register, which swaps it into the cache and updates the
 * asset catalog. Operations are shared between handles, the service's list and queued callbacks,
 * and their flags decide which late callbacks still act.
 */
#include "platform/content/content_delivery.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/content/asset_catalog.h"
#include "platform/content/sha256.h"
#include "platform/device/device.h"

namespace platform::content {

namespace fs = std::filesystem;

namespace detail {

// State of one transfer, kept between ticks. Start sets transferring, and it falls again before a
// commit or failure is posted, so an operation can be neither transferring nor done while that
// callback waits. The released flag is separate: a finished operation stays listed until its
// handle is released.
struct DownloadOperation {
    std::string label;
    core::Duration requested{0};
    bool transferring = false;
    bool done = false;
    bool released = false;
    std::int64_t downloaded = 0;
    std::int64_t total = 0;
    std::exception_ptr failure;
    // Set with a plain result on failure and cancellation too; the cause is left in failure, so
    // awaiting code has to look there.
    core::TaskCompletionSource<> completion;

    LabelManifest manifest;
    std::vector<ContentFile> toFetch;
    // Position in toFetch, moved on once the file's length and digest have been checked. Together
    // with fileOffset it lets Copy resume in the middle of a file on the next tick.
    std::size_t fileIndex = 0;
    std::int64_t fileOffset = 0;
    std::ifstream source;
    std::ofstream sink;
    Sha256 hasher;
    fs::path staging;
    // The time up to which credit has been earned.
    core::Duration lastTick{0};
    /// Byte-nanoseconds earned but not yet spent, so the rate holds exactly over any frame lengths.
    __int128 credit = 0;
    // Byte count at which this download is made to break off; empty for an ordinary one.
    std::optional<std::int64_t> failAfter;

    void CloseStreams() {
        if (source.is_open()) source.close();
        if (sink.is_open()) sink.close();
    }
    // Closes the streams first, because some platforms refuse to delete open files. Clearing the
    // path makes a second call do nothing, so the failure, release and commit paths can each call
    // it.
    void DiscardStaging() {
        CloseStreams();
        if (!staging.empty()) {
            std::error_code ignored;
            fs::remove_all(staging, ignored);
            staging.clear();
        }
    }
};

}  // namespace detail

namespace {

constexpr std::string_view CacheFolderName = "ContentCache";
constexpr std::string_view StagingFolderName = ".staging";
constexpr std::string_view AssetManifestPath = "manifest.json";
constexpr std::int64_t NanosPerSecond = 1'000'000'000;

// Builds the exception pointer without throwing, for failures that are handed back rather than
// raised.
std::exception_ptr Error(ContentErrorReason reason, std::string message) {
    return std::make_exception_ptr(ContentError(reason, std::move(message)));
}

// Binary mode keeps the bytes exactly as stored, without line-ending translation.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(ContentErrorReason::Corrupt, "Cannot read " + file.string());
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

/// The label's asset manifest, parsed from wherever its verified copy lies; none when the label has none.
std::optional<Manifest> AssetManifestOf(const LabelManifest& label, const fs::path& staging,
                                        const fs::path& cached) {
    // A label without this file is still valid; it just adds nothing to the asset catalog.
    if (!label.Find(AssetManifestPath)) return std::nullopt;
    const fs::path staged = staging.empty() ? fs::path() : staging / AssetManifestPath;
    // Staging holds only files that had to be fetched. If the asset manifest changed, the new copy
    // is there and wins; if just a sound changed, the manifest is still the one in the cache.
    const fs::path file = !staged.empty() && fs::exists(staged) ? staged : cached / AssetManifestPath;
    Manifest assets;
    try {
        assets = Manifest::Parse(ReadFile(file));
    } catch (const AssetError& e) {
        // Rethrown as ContentError because ScanCache catches that type per label; another type
        // would leave the scan and skip the remaining folders.
        throw ContentError(ContentErrorReason::Corrupt,
                           "The asset manifest of label '" + label.Label + "' is malformed: " + e.Message());
    }
    // Register removes a label's assets from the catalog by label name, so the asset manifest has
    // to carry the same name.
    if (assets.Label != label.Label)
        throw ContentError(ContentErrorReason::Corrupt, "The asset manifest of label '" + label.Label +
                                                            "' names label '" + assets.Label + "'");
    // The label's sound files arrive with it, beside its manifest.
    assets.SoundFolder = cached / SoundsFolder;
    return assets;
}

}  // namespace

// ---- handle ----

bool DownloadHandle::IsValid() const {
    return op && !op->released;
}
bool DownloadHandle::IsDone() const {
    return op && op->done;
}
std::int64_t DownloadHandle::DownloadedBytes() const {
    return op ? op->downloaded : 0;
}
std::int64_t DownloadHandle::TotalBytes() const {
    return op ? op->total : 0;
}
std::exception_ptr DownloadHandle::Failure() const {
    return op ? op->failure : nullptr;
}

float DownloadHandle::PercentComplete() const {
    if (!op) return 0;
    // Divides as double because float cannot hold large byte counts exactly. The result can reach
    // 1 before IsDone is true, since the commit still follows the last byte.
    if (op->total > 0)
        return static_cast<float>(static_cast<double>(op->downloaded) / static_cast<double>(op->total));
    return op->done ? 1.0f : 0.0f;
}

core::Task<> DownloadHandle::Completion() const {
    // A default handle has nothing to wait for, so it gives a finished task instead of one that
    // would never complete.
    if (!op) return core::CompletedTask();
    return op->completion.GetTask();
}

// Cancels by marking the shared operation, so other copies of the handle see the release as well.
// Repeated calls return at once.
void DownloadHandle::Release() {
    if (!op || op->released) return;
    op->released = true;
    // A finished download keeps its outcome; the flag alone lets the next Tick drop it from the
    // list.
    if (op->done) return;
    op->transferring = false;
    op->DiscardStaging();
    // With done set here, a Finish that Fail has already queued returns early and cannot replace
    // the cancellation.
    op->done = true;
    op->failure = std::make_exception_ptr(core::OperationCanceledException());
    // Whoever awaits the completion hears of it in the callback phase, as of every other outcome.
    // (A handle released while the run context shuts down has nobody left to tell.)
    auto* context = core::RunContext::TryCurrent();
    if (!context || context->IsShuttingDown()) return;
    // The callback holds its own reference, as both the handle and the service's list may let go
    // of the operation before it runs.
    auto state = op;
    context->Loop().Post([state] { state->completion.TrySetResult(); });
}

// ---- service ----

ContentDelivery::ContentDelivery(core::RunContext& context)
    : context(context), storePath(DefaultStorePath()) {
    // Transfers advance once per Update phase; their outcomes are posted to the loop from there.
    hook = context.Loop().AddHook(core::Phase::Update, -100, [this] { Tick(); });
    // The gate looks the service up when asked, so it never outlives the service it answers for.
    scene::SceneManager::SetLoadGate([](const scene::SceneInfo& info) {
        // Scenes registered without a label need no downloaded content and pass the gate.
        if (info.Label.empty()) return;
        auto* self = core::RunContext::Current().Find<ContentDelivery>();
        if (!self || !self->IsPresent(info.Label))
            throw scene::SceneLoadException("Scene '" + info.Name + "' needs content '" + info.Label +
                                            "', which is not on the device");
    });
}

// The hook goes first so that no Tick can touch the operations during teardown. Staged files stay
// on disk here; the next ScanCache deletes the staging folder.
ContentDelivery::~ContentDelivery() {
    hook.Reset();
    for (const auto& op : operations) op->CloseStreams();
}

ContentDelivery& ContentDelivery::Current() {
    return core::RunContext::Current().Get<ContentDelivery>();
}

fs::path ContentDelivery::DefaultStorePath() {
#ifdef OSTREVAN_DEFAULT_CONTENT_STORE
    return fs::path(OSTREVAN_DEFAULT_CONTENT_STORE);
#else
    return fs::path("content-store");
#endif
}

fs::path ContentDelivery::CacheFolder() const {
    return context.Get<device::Device>().Files.DataFolder() / CacheFolderName;
}

// The count is used up by calls to Download in order, even by one that turns out to have nothing
// to fetch. Negative arguments count as 0.
void ContentDelivery::FailNextDownloads(int count, std::int64_t afterBytes) {
    failCount = std::max(0, count);
    failAfter = std::max<std::int64_t>(0, afterBytes);
}

// An entry alone is not enough: ScanCache also keeps entries for labels whose files are partly
// there, and those have no manifest.
bool ContentDelivery::IsPresent(std::string_view label) const {
    auto it = cache.find(label);
    return it != cache.end() && it->second.manifest.has_value();
}

std::vector<std::string> ContentDelivery::PresentLabels() const {
    std::vector<std::string> labels;
    for (const auto& [label, entry] : cache)
        if (entry.manifest) labels.push_back(label);
    return labels;
}

std::size_t ContentDelivery::OpenDownloads() const {
    return static_cast<std::size_t>(
        std::count_if(operations.begin(), operations.end(), [](const auto& op) { return !op->released; }));
}

void ContentDelivery::Warn(const std::string& text) const {
    context.Log().Warning("Content: " + text);
}

// ---- initialisation ----

core::Task<> ContentDelivery::InitializeAsync() {
    // The optional doubles as the started flag, so later calls share the first run and its result,
    // including a failure to reach the store.
    if (!initialization) {
        initialization.emplace();
        context.Loop().Post([this] { RunInitialization(); }, lifetime.Ref());
    }
    return initialization->GetTask();
}

void ContentDelivery::RunInitialization() {
    try {
        ScanCache();
    } catch (const std::exception& e) {
        // A cache that cannot be read counts as empty: content downloads again rather than failing.
        Warn(std::string("the device cache could not be read: ") + e.what());
    }
    // Set even when the store is out of reach: the cache is known by now, so labels already
    // present can be used offline.
    initialized = true;
    std::exception_ptr failure;
    if (StoreReachable(&failure))
        initialization->TrySetResult();
    else
        initialization->TrySetException(failure);
}

// Rebuilds the in-memory cache from disk by hashing the files found, so the result rests on their
// contents and not on what an earlier run recorded.
void ContentDelivery::ScanCache() {
    cache.clear();
    const fs::path root = CacheFolder();
    std::error_code ignored;
    // Clears what an interrupted run left behind. Downloads start only after initialisation, so no
    // live transfer has files here yet.
    fs::remove_all(root / StagingFolderName, ignored);
    if (!fs::is_directory(root)) return;
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.is_directory() && IsValidLabel(entry.path().filename().string()))
            folders.push_back(entry.path());
    // Directory iteration has no defined order; sorting makes labels join the catalog in the same
    // order on each run.
    std::sort(folders.begin(), folders.end());
    for (const auto& folder : folders) {
        const std::string label = folder.filename().string();
        CachedLabel entry;
        const fs::path files = folder / LabelFilesFolder;
        if (fs::is_directory(files)) {
            for (const auto& f : fs::recursive_directory_iterator(files)) {
                if (!f.is_regular_file()) continue;
                const std::string path = fs::relative(f.path(), files).generic_string();
                if (!IsValidContentPath(path)) continue;
                // A file that yields no digest is left out and therefore counts as missing later.
                if (auto digest = Sha256::HexOfFile(f.path())) entry.files.emplace(path, *digest);
            }
        }
        const fs::path registered = folder / LabelManifestFile;
        // Without a manifest the label is not present, but the digests gathered above still spare
        // those files a new download.
        if (fs::exists(registered)) {
            try {
                LabelManifest manifest = LabelManifest::Load(registered);
                // Whole means the manifest names this folder's label and each listed file is there
                // with its listed digest. Extra files do not matter here; Register removes them.
                bool whole = manifest.Label == label;
                for (const auto& file : manifest.Files) {
                    auto it = entry.files.find(file.Path);
                    whole = whole && it != entry.files.end() && it->second == file.Sha256;
                }
                if (!whole) throw ContentError(ContentErrorReason::Corrupt, "files are missing or damaged");
                auto assets = AssetManifestOf(manifest, {}, files);
                if (assets) context.Get<AssetCatalog>().Add(std::move(*assets));
                // Set last, so a throw from any check above leaves the label unregistered.
                entry.manifest = std::move(manifest);
            } catch (const ContentError& e) {
                Warn("the cached label '" + label + "' is not usable: " + e.Message());
            }
        }
        // Stored even when the label was unusable. With three files of which one is damaged,
        // MissingFiles then asks for that one alone.
        cache.emplace(label, std::move(entry));
    }
}

// Queues work behind the scan without looking at how the initialisation task ended; Start and the
// size query test the store again, so a store that has come back since is used.
void ContentDelivery::WhenInitialized(std::function<void()> fn) {
    auto task = InitializeAsync();
    // The work runs in the callback phase even when the initialisation has long finished.
    task.OnCompleted([this, fn = std::move(fn), life = lifetime.Ref()]() mutable {
        // Checked first because the service may be gone by the time the task completes, and
        // context is reached through it.
        if (life.Alive()) context.Loop().Post(std::move(fn), life);
    });
}

// Fills failure only when it returns false. It is asked afresh each time, since the network state
// and the store path can change between calls.
bool ContentDelivery::StoreReachable(std::exception_ptr* failure) const {
    if (context.Get<device::Device>().Info.Reachability == device::NetworkReachability::NotReachable) {
        *failure = Error(ContentErrorReason::Unreachable, "The content store cannot be reached: no network");
        return false;
    }
    if (!fs::is_directory(storePath)) {
        *failure = Error(ContentErrorReason::Unreachable,
                         "The content store cannot be reached at '" + storePath.string() + "'");
        return false;
    }
    return true;
}

LabelManifest ContentDelivery::ReadStoreManifest(const std::string& label) const {
    const fs::path file = storePath / label / LabelManifestFile;
    // The label is validated before the path is looked up on disk, so a malformed name is reported
    // as unknown without touching the store.
    if (!IsValidLabel(label) || !fs::exists(file))
        throw ContentError(ContentErrorReason::UnknownLabel,
                           "The content store holds no label '" + label + "'");
    LabelManifest manifest = LabelManifest::Load(file);
    if (manifest.Label != label)
        throw ContentError(ContentErrorReason::Corrupt, "The content manifest of label '" + label +
                                                            "' names label '" + manifest.Label + "'");
    return manifest;
}

// Compares by path and digest, so a file whose contents changed in the store is fetched again even
// if its size is the same.
std::vector<ContentFile> ContentDelivery::MissingFiles(const LabelManifest& manifest) const {
    std::vector<ContentFile> missing;
    auto it = cache.find(manifest.Label);
    for (const auto& file : manifest.Files) {
        bool cached = false;
        if (it != cache.end()) {
            auto f = it->second.files.find(file.Path);
            cached = f != it->second.files.end() && f->second == file.Sha256;
        }
        if (!cached) missing.push_back(file);
    }
    return missing;
}

// ---- size ----

core::Task<DownloadSize> ContentDelivery::GetDownloadSizeAsync(std::string label) {
    core::TaskCompletionSource<DownloadSize> result;
    WhenInitialized([this, label = std::move(label), result]() mutable {
        DownloadSize size;
        try {
            std::exception_ptr failure;
            if (!StoreReachable(&failure)) std::rethrow_exception(failure);
            const LabelManifest manifest = ReadStoreManifest(label);
            for (const auto& file : MissingFiles(manifest)) size.Bytes += file.Size;
            // Everything is cached but the label was never registered (a run that ended mid-commit).
            if (size.Bytes == 0 && !IsPresent(label)) Register(manifest, {});
        } catch (...) {
            // Drops any partial sum and carries the error inside the value, so the task itself
            // still succeeds.
            size = DownloadSize{0, std::current_exception()};
        }
        result.TrySetResult(std::move(size));
    });
    return result.GetTask();
}

// ---- registration ----

void ContentDelivery::Register(const LabelManifest& manifest, const fs::path& staging) {
    const fs::path folder = CacheFolder() / manifest.Label;
    const fs::path files = folder / LabelFilesFolder;
    // Parsed before anything moves, so a bad asset manifest leaves the cache as it was.
    auto assets = AssetManifestOf(manifest, staging, files);

    CachedLabel& entry = cache[manifest.Label];
    entry.manifest.reset();
    context.Get<AssetCatalog>().Remove(manifest.Label);
    // Removed on disk too, so that a crash while files move cannot leave the old manifest
    // describing a mixture of old and new files.
    fs::remove(folder / LabelManifestFile);

    if (!staging.empty()) {
        for (const auto& f : fs::recursive_directory_iterator(staging)) {
            if (!f.is_regular_file()) continue;
            const fs::path target = files / fs::relative(f.path(), staging);
            fs::create_directories(target.parent_path());
            // Staging lies under the cache folder, so this is normally a move within one file
            // system. An older regular file at the target is replaced.
            fs::rename(f.path(), target);
        }
    }
    // Files the label no longer lists go, so the cache holds exactly what the manifest says.
    if (fs::is_directory(files)) {
        // Collected first and removed afterwards, so the deletions do not disturb the directory
        // walk.
        std::vector<fs::path> stale;
        for (const auto& f : fs::recursive_directory_iterator(files))
            if (f.is_regular_file() && !manifest.Find(fs::relative(f.path(), files).generic_string()))
                stale.push_back(f.path());
        for (const auto& f : stale) fs::remove(f);
    }
    entry.files.clear();
    // Digests are taken from the manifest without hashing again: Copy checked the staged files,
    // and MissingFiles matched the others against the cache.
    for (const auto& file : manifest.Files) entry.files.emplace(file.Path, file.Sha256);

    // This file marks the label as complete for the next ScanCache, so it must come after all file
    // moves and removals.
    WriteFileAtomically(folder / LabelManifestFile, manifest.ToJson());
    entry.manifest = manifest;
    if (assets) context.Get<AssetCatalog>().Add(std::move(*assets));
}

// ---- downloads ----

DownloadHandle ContentDelivery::Download(std::string label) {
    auto op = std::make_shared<detail::DownloadOperation>();
    op->label = std::move(label);
    // Taken at the call and not in Start, so time spent waiting for the initialisation earns bytes
    // as well.
    op->requested = context.Loop().Now();
    if (failCount > 0) {
        --failCount;
        op->failAfter = failAfter;
    }
    // Listed at once, so OpenDownloads counts it before Start has run.
    operations.push_back(op);
    WhenInitialized([this, op] { Start(op); });
    return DownloadHandle(op);
}

void ContentDelivery::Start(const std::shared_ptr<detail::DownloadOperation>& op) {
    // The handle may have been released while the initialisation was still running.
    if (op->released) return;
    try {
        std::exception_ptr failure;
        if (!StoreReachable(&failure)) std::rethrow_exception(failure);
        op->manifest = ReadStoreManifest(op->label);
        op->toFetch = MissingFiles(op->manifest);
        for (const auto& file : op->toFetch) op->total += file.Size;
        // Nothing to copy, so it finishes without staging; a label whose files are all cached but
        // unregistered is registered on the way.
        if (op->toFetch.empty()) {
            if (!IsPresent(op->label)) Register(op->manifest, {});
            Finish(*op, nullptr);
            return;
        }
        // The counter gives each transfer its own folder, so two downloads of the same label never
        // write to the same staged file.
        op->staging = CacheFolder() / StagingFolderName / std::to_string(++nextStaging);
        fs::remove_all(op->staging);
        fs::create_directories(op->staging);
    } catch (...) {
        op->DiscardStaging();
        // Start already runs as a posted callback, so it can finish directly, whereas Fail has to
        // post.
        Finish(*op, std::current_exception());
        return;
    }
    // The first Advance is credited from the request. If two seconds have passed at 1,048,576
    // bytes per second, it may copy 2,097,152 bytes at once.
    op->lastTick = op->requested;
    op->transferring = true;
}

void ContentDelivery::Tick() {
    std::erase_if(operations, [](const auto& op) { return op->released; });
    // Iterating over a copy keeps the loop valid and the operations alive if the list changes
    // while a transfer advances.
    const auto snapshot = operations;
    for (const auto& op : snapshot) {
        if (!op->transferring || op->released) continue;
        try {
            Advance(*op);
        } catch (...) {
            Fail(op, std::current_exception());
            continue;
        }
        // The byte count alone says nothing about digests; fileIndex at the end shows that the
        // last file was checked too. Clearing transferring makes sure the commit is posted once.
        if (op->transferring && op->downloaded == op->total && op->fileIndex == op->toFetch.size()) {
            op->transferring = false;
            context.Loop().Post([this, op] { Commit(op); }, lifetime.Ref());
        }
    }
}

void ContentDelivery::Advance(detail::DownloadOperation& op) {
    const core::Duration now = context.Loop().Now();
    // The wide type prevents overflow: at 1,048,576 bytes per second a 64-bit product would
    // overflow after about two and a half hours between ticks.
    op.credit += static_cast<__int128>(rate) * (now - op.lastTick).count();
    op.lastTick = now;
    std::int64_t budget = static_cast<std::int64_t>(op.credit / NanosPerSecond);
    // Keeps the fraction of a byte. At 1,048,576 bytes per second a 16 ms tick earns 16,777 whole
    // bytes and leaves 216,000,000 byte-nanoseconds, so the fifth such tick gives 16,778.
    op.credit -= static_cast<__int128>(budget) * NanosPerSecond;
    budget = std::min(budget, op.total - op.downloaded);
    // Stops exactly at the limit: with failAfter 1,000 and a budget of 16,777, 1,000 bytes are
    // copied and the check below throws. A limit at or above the total never triggers.
    if (op.failAfter) budget = std::min(budget, std::max<std::int64_t>(0, *op.failAfter - op.downloaded));
    Copy(op, budget);
    if (op.failAfter && op.downloaded >= *op.failAfter && op.downloaded < op.total)
        throw ContentError(ContentErrorReason::Interrupted, "The download of label '" + op.label +
                                                                "' broke off after " +
                                                                std::to_string(op.downloaded) + " bytes");
    // Checked after copying, so losing the network once the last byte has arrived no longer
    // matters; the commit works on local files.
    if (op.downloaded < op.total &&
        context.Get<device::Device>().Info.Reachability == device::NetworkReachability::NotReachable)
        throw ContentError(ContentErrorReason::Interrupted,
                           "The download of label '" + op.label + "' lost the network");
}

// Spends the budget across as many files as it covers. With 16,777 bytes and files of 10,000 and
// 20,000, it completes the first, copies 6,777 of the second and returns with both streams open
// for the next tick.
void ContentDelivery::Copy(detail::DownloadOperation& op, std::int64_t budget) {
    std::vector<char> buffer;
    while (op.fileIndex < op.toFetch.size()) {
        const ContentFile& file = op.toFetch[op.fileIndex];
        if (!op.source.is_open()) {
            const fs::path from = storePath / op.label / LabelFilesFolder / file.Path;
            op.source.open(from, std::ios::binary);
            if (!op.source)
                throw ContentError(ContentErrorReason::Corrupt, "File '" + file.Path + "' of label '" +
                                                                    op.label + "' is missing from the store");
            const fs::path to = op.staging / file.Path;
            fs::create_directories(to.parent_path());
            op.sink.open(to, std::ios::binary | std::ios::trunc);
            if (!op.sink) throw std::runtime_error("Cannot write " + to.string());
        }
        const std::int64_t want = std::min(budget, file.Size - op.fileOffset);
        // An empty file skips the read but still passes the length and digest checks below,
        // needing no budget.
        if (want > 0) {
            buffer.resize(static_cast<std::size_t>(want));
            op.source.read(buffer.data(), static_cast<std::streamsize>(want));
            const auto got = static_cast<std::int64_t>(op.source.gcount());
            if (got < want)
                throw ContentError(
                    ContentErrorReason::Corrupt,
                    "File '" + file.Path + "' of label '" + op.label + "' is shorter than its manifest says");
            op.sink.write(buffer.data(), static_cast<std::streamsize>(got));
            op.hasher.Update(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
            op.fileOffset += got;
            op.downloaded += got;
            budget -= got;
        }
        if (op.fileOffset < file.Size) return;  // the budget of this frame is spent
        // All listed bytes are read, so anything other than end of file means the store's copy is
        // longer than listed.
        if (op.source.peek() != std::char_traits<char>::eof())
            throw ContentError(ContentErrorReason::Corrupt, "File '" + file.Path + "' of label '" + op.label +
                                                                "' is longer than its manifest says");
        // Closing flushes the staged file, and it makes the next round open the following one.
        op.CloseStreams();
        if (op.hasher.FinishHex() != file.Sha256)
            throw ContentError(ContentErrorReason::Corrupt, "File '" + file.Path + "' of label '" + op.label +
                                                                "' does not match its digest");
        ++op.fileIndex;
        op.fileOffset = 0;
    }
}

// Removes the staged files at once but posts the outcome, because Tick runs in the Update phase
// and completions belong in the callback phase.
void ContentDelivery::Fail(const std::shared_ptr<detail::DownloadOperation>& op, std::exception_ptr failure) {
    op->transferring = false;
    op->DiscardStaging();
    // Only corrupt content is logged; an interrupted transfer is reported through the handle
    // alone.
    if (ReasonOf(failure) == ContentErrorReason::Corrupt) Warn(core::MessageOf(failure) + "; refused");
    context.Loop().Post([this, op, failure] { Finish(*op, failure); }, lifetime.Ref());
}

void ContentDelivery::Commit(const std::shared_ptr<detail::DownloadOperation>& op) {
    // A release between the last byte and this callback has already deleted the staging folder, so
    // there is nothing to register.
    if (op->released) return;
    std::exception_ptr failure;
    try {
        Register(op->manifest, op->staging);
    } catch (...) {
        failure = std::current_exception();
        if (ReasonOf(failure) == ContentErrorReason::Corrupt) Warn(core::MessageOf(failure) + "; refused");
    }
    // After a successful Register this clears the directories left once the files have moved out.
    op->DiscardStaging();
    Finish(*op, failure);
}

// Records the first outcome and ignores later ones, such as a queued failure that arrives after a
// release.
void ContentDelivery::Finish(detail::DownloadOperation& op, std::exception_ptr failure) {
    if (op.done) return;
    op.transferring = false;
    op.done = true;
    op.failure = std::move(failure);
    // Comes last, so whoever resumes on the completion finds done and failure already set.
    op.completion.TrySetResult();
}

// ---- scenes ----

void ContentDelivery::RegisterScene(std::string key, scene::SceneBuilder builder, std::string label) {
    // Only the form of the label is checked; its content may arrive after the scene is registered.
    if (!IsValidLabel(label))
        throw ContentError(ContentErrorReason::UnknownLabel, "Bad label '" + label + "'");
    scene::SceneManager::RegisterScene(std::move(key), std::move(builder), std::move(label));
}

core::Task<> ContentDelivery::LoadSceneAsync(std::string key) {
    // The presence check is made by the load gate installed in the constructor, so scenes loaded
    // directly through SceneManager are held to it too.
    return scene::SceneManager::LoadSceneAsync(std::move(key));
}

}  // namespace platform::content
