/*
 * Keeps a local copy of server documents plus a queue of unacknowledged write batches, and answers
 * listeners and reads from the two combined. Commit stores a batch, shows it to listeners at once
 * and lets Pump send it; the server's answer arrives in OnCommitResponse, which finishes the batch
 * or has it sent again. Server documents from commits, watches and reads all enter through
 * ApplyRemote, and a recompute then works out what each listener must be told. Results for callers
 * go through Post, not through direct calls, so they do not run in the middle of a state change.
 * Start must be called on an engine owned by a shared_ptr, since its callbacks hold weak
 * references to it.
 */
#include "platform/cloud/document_engine.h"

#include <algorithm>
#include <cmath>

#include "platform/cloud/clock.h"
#include "platform/cloud/crypto.h"
#include "platform/core/run_context.h"

namespace platform::cloud::detail {
namespace {

constexpr const char* NotCached =
    "Failed to get the document from the cache. (It may exist on the server while the client is offline.)";
constexpr const char* Offline = "The client is offline.";
constexpr std::int64_t FirstRetryMs = 1000;
constexpr std::int64_t MaxRetryMs = 60000;

std::exception_ptr Error(CloudErrorCode code, std::string message) {
    return std::make_exception_ptr(DocumentError(code, std::move(message)));
}

// A commit refused with one of these codes stays queued and is retried. Other errors end the
// batch, except an out-of-order answer or a refused token, which OnCommitResponse handles first.
bool IsTransient(CloudErrorCode code) {
    switch (code) {
        case CloudErrorCode::Cancelled:
        case CloudErrorCode::Unknown:
        case CloudErrorCode::DeadlineExceeded:
        case CloudErrorCode::ResourceExhausted:
        case CloudErrorCode::Aborted:
        case CloudErrorCode::Internal:
        case CloudErrorCode::Unavailable:
            return true;
        default:
            return false;
    }
}

// Compares resolved values, not raw timestamp markers, so a modification is reported only when the
// estimated values differ.
bool SameData(const Map& a, const Map& b) {
    return ResolveServerTimestamps(a, ServerTimestampBehavior::Estimate) ==
           ResolveServerTimestamps(b, ServerTimestampBehavior::Estimate);
}

std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

using ViewDoc = ListenerState::ViewDoc;

/// Changes between two ordered views, in the stable order (removed, added, modified), with indices.
std::vector<DocumentChange> BuildChanges(const std::vector<ViewDoc>& before,
                                         const std::vector<ViewDoc>& after, const QuerySpec& query,
                                         bool includeMetadata, bool fromCache) {
    std::map<std::string, const ViewDoc*> old, now;
    for (const auto& d : before) old[d.Path] = &d;
    for (const auto& d : after) now[d.Path] = &d;
    struct Entry {
        DocumentChangeType type;
        const ViewDoc* doc;
    };
    std::vector<Entry> entries;
    for (const auto& d : before)
        if (!now.count(d.Path)) entries.push_back({DocumentChangeType::Removed, &d});
    for (const auto& d : after)
        if (!old.count(d.Path)) entries.push_back({DocumentChangeType::Added, &d});
    for (const auto& d : after) {
        auto it = old.find(d.Path);
        if (it == old.end()) continue;
        const bool dataChanged = !SameData(it->second->Data, d.Data);
        // A change of the pending flag alone counts only when metadata changes are asked for; with
        // equal data it is otherwise no change at all.
        if (dataChanged || (includeMetadata && it->second->Pending != d.Pending))
            entries.push_back({DocumentChangeType::Modified, &d});
    }
    // Index tracking over the old view, kept in query order.
    std::vector<const ViewDoc*> tracker;
    // The tracker replays the changes one by one, so each index refers to the list as left by the
    // changes before it. From [A,B,C] to [B,C,D], A is removed at old index 0, leaving [B,C], and
    // D is then added at new index 2.
    for (const auto& d : before) tracker.push_back(&d);
    auto less = [&](const ViewDoc* a, const ViewDoc* b) {
        return query.Compare(LastSegment(a->Path), a->Data, LastSegment(b->Path), b->Data) < 0;
    };
    auto indexOf = [&](const std::string& path) {
        for (std::size_t i = 0; i < tracker.size(); ++i)
            if (tracker[i]->Path == path) return static_cast<int>(i);
        return -1;
    };
    std::vector<DocumentChange> out;
    for (const auto& e : entries) {
        DocumentChange c;
        c.ChangeType = e.type;
        c.Document =
            DocumentSnapshot(e.doc->Path, true, e.doc->Data, SnapshotMetadata{e.doc->Pending, fromCache});
        if (e.type != DocumentChangeType::Added) {
            c.OldIndex = indexOf(e.doc->Path);
            if (c.OldIndex >= 0) tracker.erase(tracker.begin() + c.OldIndex);
        }
        if (e.type != DocumentChangeType::Removed) {
            // A modified document has just been taken out, so its new index is counted without its
            // old entry. If A in [A,B,C] now sorts last, it has old index 0 and new index 2.
            // Entries not yet processed still sort by their old data, which keeps the tracker
            // ordered for the binary search.
            auto pos = std::lower_bound(tracker.begin(), tracker.end(), e.doc, less);
            c.NewIndex = static_cast<int>(pos - tracker.begin());
            tracker.insert(pos, e.doc);
        }
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace

// Rebuilds the state from the store: server documents first, then the queued batches, with every
// path indexed so that QueryView can find it. Nothing is sent until Start. The loop is taken from
// the current run context, so one must be in place here.
DocumentEngine::DocumentEngine(Connection& c, Credentials& cr, const std::filesystem::path& file,
                               std::optional<std::uint64_t> seed)
    : connection(c), credentials(cr), loop(core::RunContext::Current().Loop()), store(file), idSeed(seed) {
    uid = credentials.CurrentUid();
    remote = store.LoadRemote();
    for (const auto& [path, doc] : remote) Index(path);
    for (auto& stored : store.LoadBatches()) {
        Batch b;
        b.Id = stored.Id;
        b.Uid = std::move(stored.Uid);
        b.LocalTime = stored.LocalTime;
        b.Writes = std::move(stored.Writes);
        // Two copies are kept: Writes holds the raw markers for sending, while Stamped carries the
        // local time in them and feeds the local view.
        b.Stamped = b.Writes;
        for (auto& w : b.Stamped) ReplaceServerTimestamps(w.Data, Value(ServerTimestamp{b.LocalTime}));
        // The caller that made this batch is not waiting on this new source; it exists so that
        // FinishBatch can complete restored and new batches alike.
        b.Done = std::make_shared<core::TaskCompletionSource<>>();
        for (const auto& w : b.Writes) Index(w.Path);
        batches.push_back(std::move(b));
    }
}

DocumentEngine::~DocumentEngine() {
    Shutdown();
}

void DocumentEngine::Start() {
    if (started) return;
    started = true;
    // The observers hold only weak references, so registering them does not keep the engine alive.
    std::weak_ptr<DocumentEngine> weak = weak_from_this();
    onlineObserver = connection.AddOnlineObserver([weak](bool online) {
        if (auto self = weak.lock()) self->OnOnline(online);
    });
    userObserver = credentials.AddUserObserver([weak] {
        if (auto self = weak.lock()) self->OnUserChanged();
    });
    connection.SetWatchReceiver([weak](wire::WatchUpdate update) {
        if (auto self = weak.lock()) self->OnWatch(std::move(update));
    });
    Pump();
}

void DocumentEngine::Shutdown() {
    if (!started) return;
    // Clearing this first makes a second call return early and makes WithToken drop token answers
    // that arrive later. Unfinished batches are not failed: they remain in the store, and the
    // constructor loads them again.
    started = false;
    lifetime.End();
    onlineObserver.Reset();
    userObserver.Reset();
    connection.SetWatchReceiver(nullptr);
    if (retryTimer) loop.CancelTimer(*retryTimer);
    for (const auto& [id, l] : listeners)
        if (l->Registered) connection.Send(wire::UnlistenRequest{id});
    listeners.clear();
}

void DocumentEngine::Post(std::function<void()> fn) {
    loop.Post(std::move(fn), lifetime.Ref());
}

// Neither callback runs once the engine is gone or shut down. While one runs, self here holds the
// engine, which is why the callbacks passed in can use weak.lock() without testing it.
void DocumentEngine::WithToken(bool force, std::function<void(std::string)> then,
                               std::function<void(std::exception_ptr)> failed) {
    std::weak_ptr<DocumentEngine> weak = weak_from_this();
    credentials.AcquireToken(force, [weak, then = std::move(then), failed = std::move(failed)](
                                        std::string token, std::exception_ptr error) {
        auto self = weak.lock();
        if (!self || !self->started) return;
        if (error)
            failed(error);
        else
            then(std::move(token));
    });
}

std::string DocumentEngine::NewId() {
    if (!idSeed) return RandomId(20);
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // With a seed, ids are repeatable: the same seed and counter value give the same id. The
    // stored counter is what makes successive ids differ.
    std::uint64_t state = *idSeed ^ (store.NextCounter() * 0xD1B54A32D192ED03ull);
    std::string id;
    while (id.size() < 20) {
        std::uint64_t bits = SplitMix(state);
        // Each 64-bit draw supplies ten characters of 6 bits, so an id takes two draws. The
        // alphabet has 62 characters, so the values 62 and 63 wrap round to 'A' and 'B'.
        for (int i = 0; i < 10 && id.size() < 20; ++i, bits >>= 6) id.push_back(alphabet[(bits & 63) % 62]);
    }
    return id;
}

// Paths are added here but not taken out when a document is deleted or evicted. An indexed path
// may therefore have no document, and QueryView must check the state of each.
void DocumentEngine::Index(const std::string& path) {
    byCollection[ParentPath(path)].insert(path);
}

// ---- local view ----

DocumentEngine::LocalDoc DocumentEngine::LocalView(const std::string& path) const {
    // Starts from the server's copy and replays the current user's batches over it in queue order.
    // A document missing on the server with a queued set {a:1} and then an update {a:2} comes out
    // as existing, pending, with {a:2}.
    LocalDoc ld;
    std::optional<Map> doc;
    if (auto it = remote.find(path); it != remote.end()) {
        ld.State = it->second.Exists ? DocState::Exists : DocState::Missing;
        if (it->second.Exists) doc = it->second.Data;
    }
    for (const auto& b : batches) {
        // Batches of other users stay queued but must not show in this user's view.
        if (b.Uid != uid) continue;
        for (const auto& w : b.Stamped) {
            if (w.Path != path) continue;
            ld.Pending = true;
            switch (w.Kind) {
                case WriteKind::Set:
                case WriteKind::Merge:
                    // A merge onto a document that is missing or not cached starts from nothing,
                    // so the local view then holds just the merged fields until the server's copy
                    // arrives.
                    doc = ApplyWrite(ld.State == DocState::Exists ? doc : std::nullopt, w);
                    ld.State = DocState::Exists;
                    break;
                case WriteKind::Delete:
                    doc.reset();
                    ld.State = DocState::Missing;
                    break;
                case WriteKind::Update:
                    // An update cannot be worked out without a base document, so it changes only
                    // the pending flag.
                    if (ld.State == DocState::Exists) doc = ApplyWrite(doc, w);
                    break;
            }
        }
    }
    if (doc) ld.Data = std::move(*doc);
    return ld;
}

std::vector<ViewDoc> DocumentEngine::QueryView(const QuerySpec& query) const {
    std::vector<ViewDoc> out;
    auto it = byCollection.find(query.CollectionPath);
    if (it == byCollection.end()) return out;
    for (const auto& path : it->second) {
        LocalDoc ld = LocalView(path);
        if (ld.State == DocState::Exists && query.Matches(ld.Data))
            out.push_back(ViewDoc{path, std::move(ld.Data), ld.Pending});
    }
    std::stable_sort(out.begin(), out.end(), [&](const ViewDoc& a, const ViewDoc& b) {
        return query.Compare(LastSegment(a.Path), a.Data, LastSegment(b.Path), b.Data) < 0;
    });
    return out;
}

// Compares the present view with the one last recorded and posts a snapshot if the listener should
// hear of the difference. It can be called at any time; without a relevant change it delivers
// nothing.
void DocumentEngine::Recompute(ListenerState& l) {
    if (l.Stopped) return;
    const bool online = connection.IsOnline();
    const bool fromCache = !(online && l.ServerCurrent);
    const bool includeMetadata = l.Metadata == MetadataChanges::Include;
    // The posted callback needs a weak reference, which is taken from the map. A listener must
    // therefore be in listeners before this call, or its snapshot has nobody to go to.
    std::weak_ptr<ListenerState> weak = listeners.count(l.Id) ? listeners.at(l.Id) : nullptr;
    if (!l.IsQuery) {
        LocalDoc ld = LocalView(l.Path);
        // While online, an unknown document is not reported as missing before the server has
        // answered. Offline no answer is coming, so a first snapshot goes out marked as from the
        // cache.
        if (!l.Delivered && ld.State == DocState::Unknown && online && !l.ServerCurrent) return;
        const bool exists = ld.State == DocState::Exists;
        const SnapshotMetadata md{ld.Pending, fromCache};
        std::vector<ViewDoc> now;
        if (exists) now.push_back(ViewDoc{l.Path, ld.Data, ld.Pending});
        // The lists hold one entry or none, so a size difference means the document appeared or
        // vanished. Testing the sizes first also guarantees that Last[0] exists when it is read.
        const bool dataChanged =
            !l.Delivered || now.size() != l.Last.size() || (exists && !SameData(now[0].Data, l.Last[0].Data));
        const bool metaChanged = !(md == l.LastMetadata);
        // The state is recorded even when nothing is delivered, so the next comparison is with the
        // latest view and not with the last snapshot sent.
        l.Last = std::move(now);
        l.LastMetadata = md;
        if (!dataChanged && !(includeMetadata && metaChanged)) return;
        l.Delivered = true;
        DocumentSnapshot snapshot(l.Path, exists, std::move(ld.Data), md);
        // The listener may be stopped between posting and running, so Stopped is tested again.
        Post([weak, snapshot = std::move(snapshot)] {
            auto s = weak.lock();
            if (s && !s->Stopped && s->OnDocument) s->OnDocument(snapshot);
        });
        return;
    }
    std::vector<ViewDoc> now = QueryView(l.Query);
    // Only an empty first result waits for the server; cached matches are delivered straight away.
    if (!l.Delivered && now.empty() && online && !l.ServerCurrent) return;
    bool anyPending = false;
    for (const auto& d : now) anyPending = anyPending || d.Pending;
    const SnapshotMetadata md{anyPending, fromCache};
    // Both lists must be built before Last is overwritten below, since they compare against it.
    std::vector<DocumentChange> changes = BuildChanges(l.Last, now, l.Query, false, fromCache);
    std::vector<DocumentChange> withMetadata = BuildChanges(l.Last, now, l.Query, true, fromCache);
    const bool metaChanged = !(md == l.LastMetadata);
    // Comparing sizes catches a change that the summary metadata hides: if two documents are
    // pending and one is acknowledged with equal data, anyPending stays true, yet withMetadata has
    // one entry more than changes.
    const bool deliver = !l.Delivered || !changes.empty() ||
                         (includeMetadata && (withMetadata.size() != changes.size() || metaChanged));
    std::vector<DocumentSnapshot> docs;
    if (deliver)
        for (const auto& d : now)
            docs.emplace_back(d.Path, true, d.Data, SnapshotMetadata{d.Pending, fromCache});
    l.Last = std::move(now);
    l.LastMetadata = md;
    if (!deliver) return;
    l.Delivered = true;
    QuerySnapshot snapshot(std::move(docs), std::move(changes), std::move(withMetadata), md);
    Post([weak, snapshot = std::move(snapshot)] {
        auto s = weak.lock();
        if (s && !s->Stopped && s->OnQuery) s->OnQuery(snapshot);
    });
}

void DocumentEngine::RecomputeAll() {
    // Iterating the live map works because Recompute posts its snapshots, so no listener callback
    // can add or remove listeners during the loop.
    for (auto& [id, l] : listeners) Recompute(*l);
}

void DocumentEngine::ApplyRemote(const std::vector<wire::DocState>& docs) {
    if (docs.empty()) return;
    Database::Transaction tx(store.Db());
    for (const auto& s : docs) {
        auto it = remote.find(s.Path);
        // Answers from different requests may arrive out of order, and an older version must not
        // overwrite a newer one. An equal version is still let through.
        if (it != remote.end() && it->second.ReadVersion > s.ReadVersion) continue;
        // Eviction forgets the document instead of marking it missing: afterwards its state is
        // unknown, and a cache read fails where a known deletion would give a snapshot that says
        // it does not exist.
        if (s.Evicted) {
            if (it != remote.end()) {
                remote.erase(it);
                store.EraseRemote(s.Path);
            }
            continue;
        }
        // Skipping the store here saves a disk write. The stored row keeps its older ReadVersion,
        // so after a restart the document counts as known at that earlier version.
        if (it != remote.end() && it->second.Exists == s.Exists && it->second.UpdateTime == s.UpdateTime &&
            it->second.Data == s.Data) {
            // Nothing new about the document: only the version it is known at moves on.
            it->second.ReadVersion = s.ReadVersion;
            continue;
        }
        LocalStore::RemoteDoc d{s.Exists, s.Data, s.ReadVersion, s.CreateTime, s.UpdateTime};
        store.PutRemote(s.Path, d);
        remote[s.Path] = std::move(d);
        Index(s.Path);
    }
    tx.Commit();
}

// ---- writes ----

core::Task<> DocumentEngine::Commit(std::vector<Write> writes) {
    auto done = std::make_shared<core::TaskCompletionSource<>>();
    // All writes are checked before anything is stored, so one invalid write rejects the whole
    // batch and leaves no trace of the others.
    for (const auto& w : writes) {
        if (auto why = ValidateWrite(w)) {
            auto error = Error(CloudErrorCode::InvalidArgument, *why);
            Post([done, error] { done->TrySetException(error); });
            return done->GetTask();
        }
    }
    // Estimates strictly increase from batch to batch even if the clock stands still or goes back:
    // with a last estimate of 1000 and a clock at 990, this gives 1001.
    const std::int64_t estimate = std::max(UtcTimestamp(loop).Micros, store.LastEstimate() + 1);
    Batch b;
    {
        // The estimate and the batch are saved together, and before the batch joins the queue, so
        // whatever listeners see as pending is already on disk.
        Database::Transaction tx(store.Db());
        store.SetLastEstimate(estimate);
        b.Id = store.AddBatch(uid, Timestamp{estimate}, writes);
        tx.Commit();
    }
    b.Uid = uid;
    b.LocalTime = Timestamp{estimate};
    b.Stamped = writes;
    for (auto& w : b.Stamped) ReplaceServerTimestamps(w.Data, Value(ServerTimestamp{b.LocalTime}));
    b.Writes = std::move(writes);
    b.Done = done;
    for (const auto& w : b.Writes) Index(w.Path);
    batches.push_back(std::move(b));
    // Listeners are shown the write before it is sent. The returned task, by contrast, completes
    // only when the batch is finished by the server's answer, which offline can take indefinitely.
    RecomputeAll();
    Pump();
    return done->GetTask();
}

// Starts sending if there is something to send and nothing stands in the way. It is called after
// every event that may have removed an obstacle, so returning early loses nothing.
void DocumentEngine::Pump() {
    // One token request at a time is enough, since SendUnsent takes every unsent batch. A running
    // retry timer also holds sending back, which is what makes the backoff effective.
    if (!started || !connection.IsOnline() || tokenPending || retryTimer) return;
    const bool anyUnsent = std::any_of(batches.begin(), batches.end(),
                                       [&](const Batch& b) { return b.Uid == uid && !b.InFlight; });
    if (!anyUnsent) return;
    tokenPending = true;
    const std::string forUid = uid;
    std::weak_ptr<DocumentEngine> weak = weak_from_this();
    WithToken(
        false,
        [weak, forUid](std::string token) {
            auto self = weak.lock();
            self->tokenPending = false;
            // The token was requested for forUid. If the user has changed meanwhile it must not go
            // out with the new user's batches, so the round starts over; tokenPending is already
            // cleared, or Pump would return at once.
            if (self->uid != forUid) {
                self->Pump();
                return;
            }
            self->SendUnsent(token);
        },
        [weak](std::exception_ptr) {
            auto self = weak.lock();
            self->tokenPending = false;
            self->ScheduleRetry();
        });
}

// Sends the current user's unsent batches in queue order, each naming the one before it. With
// batch 4 in flight and 5 and 6 unsent, 5 goes out with prior 4 and 6 with prior 5, both with 4 as
// the lowest unacknowledged.
void DocumentEngine::SendUnsent(const std::string& token) {
    if (!connection.IsOnline()) return;
    std::int64_t prior = 0;
    std::int64_t lowest = 0;
    std::weak_ptr<DocumentEngine> weak = weak_from_this();
    for (auto& b : batches) {
        if (b.Uid != uid) continue;
        if (lowest == 0) lowest = b.Id;
        if (!b.InFlight) {
            wire::CommitRequest request;
            request.IdToken = token;
            request.ClientId = store.ClientIdFor(uid);
            request.BatchId = b.Id;
            request.PriorBatchId = prior;
            request.LowestUnacknowledged = lowest;
            // Each send gets a new attempt number, so OnCommitResponse can tell an answer to an
            // earlier send from the one it waits for.
            request.Attempt = ++b.Attempt;
            request.Writes = b.Writes;
            const bool sent = connection.Send(
                std::move(request),
                [weak](wire::CommitResponse response) {
                    if (auto self = weak.lock()) self->OnCommitResponse(std::move(response));
                },
                lifetime.Ref());
            // Stopping at the first failed send keeps a later batch from overtaking this one.
            if (!sent) return;
            b.InFlight = true;
        }
        prior = b.Id;
    }
}

// The batches after a refused one name it, directly or through others, as their predecessor, so
// they must be sent again with it. Answers still on the way for them then count as stale.
void DocumentEngine::ResetInFlightFrom(std::int64_t batchId) {
    for (auto& b : batches)
        if (b.Id >= batchId && b.Uid == uid) b.InFlight = false;
}

void DocumentEngine::ScheduleRetry() {
    if (retryTimer) return;
    // The delay grows by half each time: 1000, 1500, 2250 ms and so on. The eleventh is about
    // 57665 ms, and from the twelfth on the cap of 60000 applies.
    const double delay = std::min<double>(MaxRetryMs, FirstRetryMs * std::pow(1.5, retryCount));
    ++retryCount;
    std::weak_ptr<DocumentEngine> weak = weak_from_this();
    retryTimer = loop.After(
        core::Milliseconds(static_cast<std::int64_t>(delay)),
        [weak] {
            if (auto self = weak.lock()) {
                // The timer must be cleared first, because Pump returns while one is set.
                self->retryTimer.reset();
                self->Pump();
            }
        },
        lifetime.Ref());
}

void DocumentEngine::OnCommitResponse(wire::CommitResponse r) {
    auto it = std::find_if(batches.begin(), batches.end(), [&](const Batch& b) { return b.Id == r.BatchId; });
    // The answer is stale if the batch is gone, was reset or has been sent again since. Its
    // documents are still useful, as ApplyRemote checks their versions, but the batch must be left
    // alone.
    if (it == batches.end() || !it->InFlight || it->Attempt != r.Attempt) {
        ApplyRemote(r.Documents);
        RecomputeAll();
        return;
    }
    if (r.Error == CloudErrorCode::Ok) {
        retryCount = 0;
        unauthenticatedCommits = 0;
        // The server's result goes in before FinishBatch takes the local write away; the other way
        // round, listeners would briefly see the document as it was before the write.
        ApplyRemote(r.Documents);
        FinishBatch(it, nullptr);
        return;
    }
    if (r.OutOfOrder) {
        // Only this batch is marked unsent; those after it keep their state. Pump sends it again
        // with its predecessor worked out afresh.
        it->InFlight = false;
        Pump();
        return;
    }
    if (r.Error == CloudErrorCode::Unauthenticated && it->Uid.empty()) {
        // Written while signed out: the server takes no document write without an account.
        ApplyRemote(r.Documents);
        FinishBatch(it, Error(r.Error, r.Message));
        return;
    }
    if (r.Error == CloudErrorCode::Unauthenticated) {
        ResetInFlightFrom(it->Id);
        // A token the server refuses is refreshed once; if that does not help, back off.
        if (++unauthenticatedCommits > 2) {
            unauthenticatedCommits = 0;
            ScheduleRetry();
            return;
        }
        // This keeps Pump from asking for a token of its own during the refresh. The refreshed
        // token is not used here, because Pump requests one again before sending.
        tokenPending = true;
        std::weak_ptr<DocumentEngine> weak = weak_from_this();
        WithToken(
            true,
            [weak](std::string) {
                auto self = weak.lock();
                self->tokenPending = false;
                self->Pump();
            },
            [weak](std::exception_ptr) {
                auto self = weak.lock();
                self->tokenPending = false;
                self->ScheduleRetry();
            });
        return;
    }
    if (IsTransient(r.Error)) {
        ResetInFlightFrom(it->Id);
        ScheduleRetry();
        return;
    }
    // The refusal is final. Finishing the batch removes its effect from the local view, so
    // listeners return to the server's state.
    ApplyRemote(r.Documents);
    FinishBatch(it, Error(r.Error, r.Message));
}

// Removes a batch for good, whether it succeeded (null error) or failed. The iterator is invalid
// after the erase, so Done is copied out first. Recomputing before the completion is posted puts
// the resulting snapshots into the loop ahead of the writer's result.
void DocumentEngine::FinishBatch(std::deque<Batch>::iterator it, std::exception_ptr error) {
    store.RemoveBatch(it->Id);
    auto done = it->Done;
    batches.erase(it);
    RecomputeAll();
    Post([done, error] {
        if (error)
            done->TrySetException(error);
        else
            done->TrySetResult();
    });
    CheckWaiters();
    Pump();
}

// Counts batches, not single writes: a commit of three writes counts once.
std::size_t DocumentEngine::PendingWriteCount() const {
    return static_cast<std::size_t>(
        std::count_if(batches.begin(), batches.end(), [&](const Batch& b) { return b.Uid == uid; }));
}

core::Task<> DocumentEngine::WaitForPendingWrites() {
    auto done = std::make_shared<core::TaskCompletionSource<>>();
    std::int64_t upTo = 0;
    // Only batches queued by now are waited for; later commits have higher ids and do not prolong
    // the wait. With none queued, upTo stays 0 and CheckWaiters completes the task at once.
    for (const auto& b : batches)
        if (b.Uid == uid) upTo = std::max(upTo, b.Id);
    waiters.push_back(Waiter{upTo, uid, done});
    CheckWaiters();
    return done->GetTask();
}

// A waiter is released when its own user has no batch left up to its limit. A failed batch counts
// as done too, and a change of user does not release a waiter whose batches are still queued.
void DocumentEngine::CheckWaiters() {
    for (auto it = waiters.begin(); it != waiters.end();) {
        const bool pending = std::any_of(batches.begin(), batches.end(), [&](const Batch& b) {
            return b.Uid == it->Uid && b.Id <= it->UpTo;
        });
        if (pending) {
            ++it;
            continue;
        }
        auto done = it->Done;
        Post([done] { done->TrySetResult(); });
        it = waiters.erase(it);
    }
}

// ---- listeners ----

std::shared_ptr<ListenerState> DocumentEngine::Listen(std::shared_ptr<ListenerState> l) {
    l->Id = nextListener++;
    listeners[l->Id] = l;
    // The first snapshot can come from local data before the server is asked. When offline,
    // Register does nothing and OnOnline makes up for it later.
    Recompute(*l);
    Register(l);
    return l;
}

void DocumentEngine::Stop(const std::shared_ptr<ListenerState>& l) {
    if (l->Stopped) return;
    // This also silences snapshots that are already posted but have not yet run.
    l->Stopped = true;
    if (listeners.erase(l->Id) && l->Registered) connection.Send(wire::UnlistenRequest{l->Id});
    l->Registered = false;
    Post([l] { l->Finished.TrySetResult(); });
}

void DocumentEngine::Register(const std::shared_ptr<ListenerState>& l) {
    if (!connection.IsOnline() || l->Stopped) return;
    // Set before the token arrives, so the flag means that a registration is under way or active.
    // Each failure path has to clear it, or the delayed retry below would not register again.
    l->Registered = true;
    // Every registration gets its own generation. A token or watch update that belongs to an
    // earlier one no longer matches and cannot affect the listener's state.
    const std::uint64_t generation = ++l->Generation;
    std::weak_ptr<DocumentEngine> weak = weak_from_this();
    std::weak_ptr<ListenerState> weakListener = l;
    WithToken(
        false,
        [weak, weakListener, generation](std::string token) {
            auto self = weak.lock();
            auto l = weakListener.lock();
            if (!l || l->Stopped || l->Generation != generation) return;
            wire::ListenRequest request;
            request.IdToken = std::move(token);
            request.TargetId = l->Id;
            request.Generation = generation;
            request.IsQuery = l->IsQuery;
            request.Path = l->Path;
            request.Query = l->Query;
            // These paths come from the local view, so documents that match only through a pending
            // write are among them.
            if (l->IsQuery)
                for (const auto& d : self->QueryView(l->Query)) request.KnownPaths.push_back(d.Path);
            if (!self->connection.Send(
                    std::move(request),
                    [weak](wire::WatchUpdate update) {
                        if (auto s = weak.lock()) s->OnWatch(std::move(update));
                    },
                    self->lifetime.Ref()))
                l->Registered = false;
        },
        [weak, weakListener, generation](std::exception_ptr) {
            auto self = weak.lock();
            auto l = weakListener.lock();
            if (!l || l->Stopped || l->Generation != generation) return;
            // The token could not be had (offline or a failed refresh): try again shortly.
            l->Registered = false;
            // By the time this timer fires, the listener may have been registered by a reconnect
            // or a change of user; the test on Registered avoids doing it twice.
            self->loop.After(
                core::Milliseconds(FirstRetryMs),
                [weak, weakListener] {
                    auto s = weak.lock();
                    auto listener = weakListener.lock();
                    if (s && listener && !listener->Registered) s->Register(listener);
                },
                self->lifetime.Ref());
        });
}

void DocumentEngine::OnWatch(wire::WatchUpdate u) {
    // Documents are taken in whatever listener or generation they were sent for, since their own
    // versions decide whether they are news.
    ApplyRemote(u.Documents);
    auto it = listeners.find(u.TargetId);
    if (it != listeners.end() && it->second->Generation == u.Generation && it->second->Registered) {
        auto l = it->second;
        // The first three refusals in a row each refresh the token and register again; the fourth
        // falls through to the next branch and fails the listener.
        if (u.Error == CloudErrorCode::Unauthenticated && ++l->Unauthenticated <= 3) {
            l->Registered = false;
            std::weak_ptr<DocumentEngine> weak = weak_from_this();
            std::weak_ptr<ListenerState> weakListener = l;
            WithToken(
                true,
                [weak, weakListener](std::string) {
                    auto self = weak.lock();
                    if (auto listener = weakListener.lock(); listener && !listener->Registered)
                        self->Register(listener);
                },
                [weak, u](std::exception_ptr error) {
                    if (auto self = weak.lock()) self->Fail(u.TargetId, error);
                });
        } else if (u.Error != CloudErrorCode::Ok) {
            Fail(u.TargetId, Error(u.Error, u.Message));
        } else {
            l->Unauthenticated = 0;
            // Set here and cleared only when the link drops, so from the first complete answer on,
            // snapshots count as coming from the server.
            if (u.Current) l->ServerCurrent = true;
        }
    }
    // Runs last, so new documents and a changed ServerCurrent reach the listener in one snapshot.
    RecomputeAll();
}

void DocumentEngine::Fail(std::int64_t listenerId, std::exception_ptr error) {
    auto it = listeners.find(listenerId);
    if (it == listeners.end()) return;
    auto l = it->second;
    listeners.erase(it);
    // Posted snapshots are dropped from here on, and a later Stop returns early, so it cannot
    // complete Finished a second time.
    l->Stopped = true;
    l->Registered = false;
    // The map no longer holds the listener, so the shared pointer captured here keeps it alive
    // until the error is delivered.
    Post([l, error] {
        if (l->OnError) l->OnError(error);
        l->Finished.TrySetException(error);
    });
}

// ---- link and session ----

void DocumentEngine::OnOnline(bool online) {
    if (!online) {
        // No answer can be expected on the lost link. The batches count as unsent and go out again
        // with a higher attempt number after reconnecting.
        for (auto& b : batches) b.InFlight = false;
        tokenPending = false;
        for (auto& [id, l] : listeners) {
            l->Registered = false;
            l->ServerCurrent = false;
        }
        // The map is emptied before the callbacks run, so they do not work on a container that is
        // being iterated.
        auto dropped = std::move(reads);
        reads.clear();
        for (auto& [id, onDrop] : dropped) onDrop();
        RecomputeAll();
        return;
    }
    retryCount = 0;
    if (retryTimer) {
        loop.CancelTimer(*retryTimer);
        retryTimer.reset();
    }
    Pump();
    // The copy keeps the loop valid, and the listeners alive, even if registering leads to changes
    // in the live map.
    auto copy = listeners;
    for (auto& [id, l] : copy) Register(l);
}

void DocumentEngine::OnUserChanged() {
    const std::string next = credentials.CurrentUid();
    if (next == uid) return;
    uid = next;
    // Listen requests carry the user's token, so each listener registers again under a new
    // generation and updates meant for the old registration are ignored.
    auto copy = listeners;
    for (auto& [id, l] : copy) Register(l);
    // Swaps the previous user's pending writes for those of the new user in every view. The
    // previous user's batches remain queued until that user is current again.
    RecomputeAll();
    CheckWaiters();
    Pump();
}

// ---- reads ----

std::uint64_t DocumentEngine::TrackRead(std::function<void()> onDrop) {
    // The callback runs if the link drops before the answer arrives. Whoever settles the read in
    // another way must erase this id first.
    const auto id = nextRead++;
    reads.emplace(id, std::move(onDrop));
    return id;
}

void DocumentEngine::ResolveFromCache(const std::string& path,
                                      std::shared_ptr<core::TaskCompletionSource<DocumentSnapshot>> tcs) {
    LocalDoc ld = LocalView(path);
    // Unknown is an error, but a document known to be missing is a valid answer and gives a
    // snapshot that does not exist.
    if (ld.State == DocState::Unknown) {
        auto error = Error(CloudErrorCode::Unavailable, NotCached);
        Post([tcs, error] { tcs->TrySetException(error); });
        return;
    }
    DocumentSnapshot snapshot(path, ld.State == DocState::Exists, std::move(ld.Data),
                              SnapshotMetadata{ld.Pending, true});
    Post([tcs, snapshot = std::move(snapshot)] { tcs->TrySetResult(snapshot); });
}

void DocumentEngine::ResolveQueryFromCache(const QuerySpec& query,
                                           std::shared_ptr<core::TaskCompletionSource<QuerySnapshot>> tcs) {
    auto view = QueryView(query);
    bool anyPending = false;
    for (const auto& d : view) anyPending = anyPending || d.Pending;
    // Compared with an empty view, every document is an addition, so one list serves both with and
    // without metadata changes.
    auto changes = BuildChanges({}, view, query, false, true);
    std::vector<DocumentSnapshot> docs;
    for (const auto& d : view) docs.emplace_back(d.Path, true, d.Data, SnapshotMetadata{d.Pending, true});
    QuerySnapshot snapshot(std::move(docs), changes, changes, SnapshotMetadata{anyPending, true});
    Post([tcs, snapshot = std::move(snapshot)] { tcs->TrySetResult(snapshot); });
}

// Shared course of document and query reads: fromCache settles the task from local data, and
// fromServer builds the snapshot after the response has been applied. Depending on source and
// link, a read is answered locally, fails at once as offline, or goes to the server.
template <class Snapshot, class Request, class FromCache, class FromServer>
core::Task<Snapshot> DocumentEngine::Read(Source source, Request request, FromCache fromCache,
                                          FromServer fromServer) {
    auto tcs = std::make_shared<core::TaskCompletionSource<Snapshot>>();
    const bool online = connection.IsOnline();
    if (source == Source::Cache || (source == Source::Default && !online)) {
        fromCache(*this, tcs);
        return tcs->GetTask();
    }
    if (!online) {
        auto error = Error(CloudErrorCode::Unavailable, Offline);
        Post([tcs, error] { tcs->TrySetException(error); });
        return tcs->GetTask();
    }
    // A default read that cannot reach the server answers from the cache instead.
    const bool fallback = source == Source::Default;
    std::weak_ptr<DocumentEngine> weak = weak_from_this();
    // Used when the server cannot be reached: a default read then gets the cached answer, and a
    // server-only read gets the error.
    auto fail = [weak, tcs, fromCache, fallback](std::exception_ptr error) {
        auto self = weak.lock();
        if (fallback)
            fromCache(*self, tcs);
        else
            self->Post([tcs, error] { tcs->TrySetException(error); });
    };
    WithToken(
        false,
        [weak, tcs, request = std::move(request), fromServer, fail](std::string token) mutable {
            auto self = weak.lock();
            // Registered before sending, so a link lost while the request is out still settles the
            // read.
            const auto readId =
                self->TrackRead([fail] { fail(Error(CloudErrorCode::Unavailable, Offline)); });
            request.IdToken = std::move(token);
            const bool sent = self->connection.Send(
                std::move(request),
                [weak, tcs, fromServer, fail, readId](wire::ReadResponse r) {
                    auto s = weak.lock();
                    s->reads.erase(readId);
                    if (r.Error != CloudErrorCode::Ok) {
                        // Only Unavailable permits the cache fallback. Any other error, such as a
                        // refusal, is reported even for a default read, so cached data does not
                        // hide it.
                        if (r.Error == CloudErrorCode::Unavailable)
                            fail(Error(r.Error, r.Message));
                        else
                            s->Post(
                                [tcs, error = Error(r.Error, r.Message)] { tcs->TrySetException(error); });
                        return;
                    }
                    // The response enters the local copy first, so listeners benefit from it too
                    // and the snapshot built next includes pending writes.
                    s->ApplyRemote(r.Documents);
                    s->RecomputeAll();
                    Snapshot snapshot = fromServer(*s, r);
                    s->Post([tcs, snapshot = std::move(snapshot)] { tcs->TrySetResult(snapshot); });
                },
                self->lifetime.Ref());
            if (!sent) {
                self->reads.erase(readId);
                fail(Error(CloudErrorCode::Unavailable, Offline));
            }
        },
        fail);
    return tcs->GetTask();
}

core::Task<DocumentSnapshot> DocumentEngine::GetDocument(const std::string& path, Source source) {
    return Read<DocumentSnapshot>(
        source, wire::GetRequest{{}, path},
        [path](DocumentEngine& self, const auto& tcs) { self.ResolveFromCache(path, tcs); },
        [path](DocumentEngine& self, const wire::ReadResponse&) {
            // The response is not looked at because Read has already applied it; the local view
            // now holds the server's document with pending writes over it.
            LocalDoc ld = self.LocalView(path);
            return DocumentSnapshot(path, ld.State == DocState::Exists, std::move(ld.Data),
                                    SnapshotMetadata{ld.Pending, false});
        });
}

core::Task<QuerySnapshot> DocumentEngine::GetQuery(const QuerySpec& query, Source source) {
    return Read<QuerySnapshot>(
        source, wire::QueryRequest{{}, query},
        [query](DocumentEngine& self, const auto& tcs) { self.ResolveQueryFromCache(query, tcs); },
        [query](DocumentEngine& self, const wire::ReadResponse& r) {
            // The server's result, with this device's pending writes on top.
            std::set<std::string> paths;
            for (const auto& d : r.Documents) paths.insert(d.Path);
            std::vector<ViewDoc> view;
            // Cached documents that the server did not return are left out unless they are
            // pending. With A, B and C matching locally and A and B returned, C appears only if it
            // has a queued write.
            for (auto& d : self.QueryView(query))
                if (paths.count(d.Path) || d.Pending) view.push_back(std::move(d));
            bool anyPending = false;
            for (const auto& d : view) anyPending = anyPending || d.Pending;
            auto changes = BuildChanges({}, view, query, false, false);
            std::vector<DocumentSnapshot> docs;
            for (const auto& d : view)
                docs.emplace_back(d.Path, true, d.Data, SnapshotMetadata{d.Pending, false});
            return QuerySnapshot(std::move(docs), changes, changes, SnapshotMetadata{anyPending, false});
        });
}

}  // namespace platform::cloud::detail
