#pragma once
// The document client's engine (internal; the API is DocumentClient and its references).
//
// The local view of a document is its last known server state with the signed-in user's pending writes
// applied on top, in the order they were made. A write changes the local view at once, is stored in the
// write queue (SQLite) and sent in order while online; the server applies each batch once and in order.
// An acknowledged write folds into the known state; a rejected one is dropped, so listeners hear the
// reverted view; a transient failure is retried with backoff. Offline, writes stay queued, also across
// restarts, and go out when the link returns.
//
// Listeners are watch targets on the server; every change of the local view (local write, server push,
// acknowledgement, rejection, going offline or online, a user change) recomputes each listener's view
// and posts a snapshot when its documents changed (or its metadata, when it includes metadata). A first
// snapshot is posted at once from the cache when offline or when the cache has something for it, else
// when the server's first answer arrives. All listener callbacks and task completions are posted to the
// main loop in the order they were produced.

#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/cloud/connection.h"
#include "platform/cloud/credentials.h"
#include "platform/cloud/document_snapshot.h"
#include "platform/cloud/local_store.h"
#include "platform/core/task.h"

namespace platform::cloud::detail {

struct ListenerState {
    struct ViewDoc {
        std::string Path;
        Map Data;
        bool Pending = false;
    };

    std::int64_t Id = 0;
    bool IsQuery = false;
    std::string Path;
    QuerySpec Query;
    MetadataChanges Metadata = MetadataChanges::Exclude;
    std::function<void(const DocumentSnapshot&)> OnDocument;
    std::function<void(const QuerySnapshot&)> OnQuery;
    std::function<void(std::exception_ptr)> OnError;
    core::TaskCompletionSource<> Finished;
    bool Stopped = false;

    bool Delivered = false;
    bool ServerCurrent = false;
    bool Registered = false;
    std::uint64_t Generation = 0;
    int Unauthenticated = 0;
    std::vector<ViewDoc> Last;
    SnapshotMetadata LastMetadata;
};

class DocumentEngine : public std::enable_shared_from_this<DocumentEngine> {
public:
    DocumentEngine(Connection& connection, Credentials& credentials, const std::filesystem::path& file,
                   std::optional<std::uint64_t> idSeed);
    ~DocumentEngine();
    /// Hooks up the link and the session; call once the engine is owned by a shared pointer.
    void Start();
    /// Unhooks everything; nothing is called or posted afterwards.
    void Shutdown();

    std::string NewId();
    core::Task<> Commit(std::vector<Write> writes);
    core::Task<DocumentSnapshot> GetDocument(const std::string& path, Source source);
    core::Task<QuerySnapshot> GetQuery(const QuerySpec& query, Source source);
    std::shared_ptr<ListenerState> Listen(std::shared_ptr<ListenerState> listener);
    void Stop(const std::shared_ptr<ListenerState>& listener);

    std::size_t PendingWriteCount() const;
    core::Task<> WaitForPendingWrites();

private:
    enum class DocState { Unknown, Missing, Exists };
    struct LocalDoc {
        DocState State = DocState::Unknown;
        Map Data;
        bool Pending = false;
    };
    struct Batch {
        std::int64_t Id = 0;
        std::string Uid;
        Timestamp LocalTime;
        std::vector<Write> Writes;
        std::vector<Write> Stamped;
        std::shared_ptr<core::TaskCompletionSource<>> Done;
        bool InFlight = false;
        std::uint64_t Attempt = 0;
    };
    struct Waiter {
        std::int64_t UpTo = 0;
        std::string Uid;
        std::shared_ptr<core::TaskCompletionSource<>> Done;
    };

    void Post(std::function<void()> fn);
    void WithToken(bool force, std::function<void(std::string token)> then,
                   std::function<void(std::exception_ptr)> failed);

    LocalDoc LocalView(const std::string& path) const;
    std::vector<ListenerState::ViewDoc> QueryView(const QuerySpec& query) const;
    void Recompute(ListenerState& listener);
    void RecomputeAll();
    void ApplyRemote(const std::vector<wire::DocState>& docs);
    void Index(const std::string& path);

    void Pump();
    void SendUnsent(const std::string& token);
    void OnCommitResponse(wire::CommitResponse response);
    void ResetInFlightFrom(std::int64_t batchId);
    void ScheduleRetry();
    void FinishBatch(std::deque<Batch>::iterator it, std::exception_ptr error);
    void CheckWaiters();

    void Register(const std::shared_ptr<ListenerState>& listener);
    void OnWatch(wire::WatchUpdate update);
    void Fail(std::int64_t listenerId, std::exception_ptr error);

    void OnOnline(bool online);
    void OnUserChanged();

    void ResolveFromCache(const std::string& path,
                          std::shared_ptr<core::TaskCompletionSource<DocumentSnapshot>> tcs);
    void ResolveQueryFromCache(const QuerySpec& query,
                               std::shared_ptr<core::TaskCompletionSource<QuerySnapshot>> tcs);
    std::uint64_t TrackRead(std::function<void()> onDrop);
    /// A read by source: from the cache, or from the server (a default read falls back to the cache when
    /// the server cannot be reached); `fromServer` makes the snapshot once the response is applied.
    template <class Snapshot, class Request, class FromCache, class FromServer>
    core::Task<Snapshot> Read(Source source, Request request, FromCache fromCache, FromServer fromServer);

    Connection& connection;
    Credentials& credentials;
    core::MainLoop& loop;
    LocalStore store;
    std::optional<std::uint64_t> idSeed;
    std::string uid;

    std::map<std::string, LocalStore::RemoteDoc> remote;
    std::map<std::string, std::set<std::string>> byCollection;
    std::deque<Batch> batches;
    std::vector<Waiter> waiters;
    bool tokenPending = false;
    std::optional<core::MainLoop::TimerId> retryTimer;
    int retryCount = 0;
    int unauthenticatedCommits = 0;

    std::map<std::int64_t, std::shared_ptr<ListenerState>> listeners;
    std::int64_t nextListener = 1;
    std::map<std::uint64_t, std::function<void()>> reads;
    std::uint64_t nextRead = 1;

    core::Subscription onlineObserver;
    core::Subscription userObserver;
    bool started = false;
    core::Lifetime lifetime;
};

}  // namespace platform::cloud::detail
