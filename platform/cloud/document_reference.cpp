/*
 * Turns calls on document, collection and query references into checked paths, writes and query
 * specs, and hands them to the engine. Each reference holds the engine weakly, so keeping one does
 * not keep the engine alive, and each call locks it anew. Once it is gone, reads and writes return
 * a task that fails, while listening and generating an id throw. Malformed paths throw as soon as
 * a reference is built, so what reaches the engine has already been checked.
 */
#include "platform/cloud/document_reference.h"

#include <utility>

#include "platform/cloud/document_engine.h"
#include "platform/cloud/errors.h"
#include "platform/core/run_context.h"

namespace platform::cloud {
namespace {

constexpr const char* Gone = "The document client has been shut down.";

// The exception is set from a posted step, so the caller holds the task before it fails. The loop
// comes from the current run context because the engine is gone by the time this is needed.
template <class T>
core::Task<T> PostedFailure(CloudErrorCode code, std::string message) {
    auto tcs = std::make_shared<core::TaskCompletionSource<T>>();
    auto error = std::make_exception_ptr(DocumentError(code, std::move(message)));
    core::RunContext::Current().Loop().Post([tcs, error] { tcs->TrySetException(error); });
    return tcs->GetTask();
}

// Checks nothing itself: an empty relative path gives "rooms/". The constructor that receives the
// result validates it.
std::string Join(const std::string& base, const std::string& relative) {
    return base + "/" + relative;
}

void RequireDocumentPath(const std::string& path) {
    if (!IsDocumentPath(path))
        throw DocumentError(CloudErrorCode::InvalidArgument, "Invalid document path: " + path);
}

void RequireCollectionPath(const std::string& path) {
    if (!IsCollectionPath(path))
        throw DocumentError(CloudErrorCode::InvalidArgument, "Invalid collection path: " + path);
}

void RequireFieldPath(const std::string& fieldPath) {
    if (!IsValidFieldPath(fieldPath))
        throw DocumentError(CloudErrorCode::InvalidArgument, "Invalid field path: " + fieldPath);
}

}  // namespace

// ---- ListenerRegistration ----

ListenerRegistration::ListenerRegistration(std::weak_ptr<detail::DocumentEngine> e,
                                           std::shared_ptr<detail::ListenerState> s)
    : engine(std::move(e)), state(std::move(s)) {}

// The source is left without state, so its Stop does nothing and its IsActive returns false.
ListenerRegistration::ListenerRegistration(ListenerRegistration&& other) noexcept
    : engine(std::move(other.engine)), state(std::exchange(other.state, nullptr)) {}

// The listener held so far is stopped first, since this handle is about to lose its state. Without
// the self check, a self-move would stop the very listener it should keep.
ListenerRegistration& ListenerRegistration::operator=(ListenerRegistration&& other) noexcept {
    if (this != &other) {
        Stop();
        engine = std::move(other.engine);
        state = std::exchange(other.state, nullptr);
    }
    return *this;
}

// The state is kept after stopping, so IsActive and ListenerTask still work on it. With the engine
// gone only the flag is left to set.
void ListenerRegistration::Stop() {
    if (!state) return;
    if (auto e = engine.lock())
        e->Stop(state);
    else
        state->Stopped = true;
}

// Also turns false when the engine goes away, even if Stop was never called.
bool ListenerRegistration::IsActive() const {
    return state && !state->Stopped && !engine.expired();
}

// An empty or moved-from registration gives an already completed task, so awaiting it does not
// hang.
core::Task<> ListenerRegistration::ListenerTask() const {
    if (!state) return core::CompletedTask();
    return state->Finished.GetTask();
}

// ---- DocumentReference ----

DocumentReference::DocumentReference(std::weak_ptr<detail::DocumentEngine> e, std::string p)
    : engine(std::move(e)), path(std::move(p)) {
    // Checks the member, not the parameter, which has been moved from by now.
    RequireDocumentPath(path);
}

CollectionReference DocumentReference::Parent() const {
    return CollectionReference(engine, ParentPath(path));
}

CollectionReference DocumentReference::Collection(const std::string& relativePath) const {
    return CollectionReference(engine, Join(path, relativePath));
}

// Set, Update and Delete all end here as a batch of one write. The local shared pointer keeps the
// engine alive for the length of the call.
core::Task<> DocumentReference::Commit(Write write) const {
    auto e = engine.lock();
    if (!e) return PostedFailure<void>(CloudErrorCode::FailedPrecondition, Gone);
    std::vector<Write> writes;
    writes.push_back(std::move(write));
    return e->Commit(std::move(writes));
}

core::Task<> DocumentReference::Set(Map data, SetOptions options) const {
    return Commit(
        Write{options == SetOptions::MergeAll ? WriteKind::Merge : WriteKind::Set, path, std::move(data)});
}

core::Task<> DocumentReference::Update(Map fieldPaths) const {
    return Commit(Write{WriteKind::Update, path, std::move(fieldPaths)});
}

core::Task<> DocumentReference::Update(const std::string& fieldPath, Value value) const {
    Map m;
    m.Set(fieldPath, std::move(value));
    return Update(std::move(m));
}

core::Task<> DocumentReference::Delete() const {
    return Commit(Write{WriteKind::Delete, path, {}});
}

core::Task<DocumentSnapshot> DocumentReference::Get(Source source) const {
    auto e = engine.lock();
    if (!e) return PostedFailure<DocumentSnapshot>(CloudErrorCode::FailedPrecondition, Gone);
    return e->GetDocument(path, source);
}

// There is no task to carry a failure, so a missing engine throws here and onError is not called.
// IsQuery stays false, which marks Path and OnDocument as the fields in use.
ListenerRegistration DocumentReference::Listen(std::function<void(const DocumentSnapshot&)> onNext,
                                               MetadataChanges metadataChanges,
                                               std::function<void(std::exception_ptr)> onError) const {
    auto e = engine.lock();
    if (!e) throw DocumentError(CloudErrorCode::FailedPrecondition, Gone);
    auto state = std::make_shared<detail::ListenerState>();
    state->Path = path;
    state->Metadata = metadataChanges;
    state->OnDocument = std::move(onNext);
    state->OnError = std::move(onError);
    return ListenerRegistration(engine, e->Listen(std::move(state)));
}

// ---- Query ----

Query::Query(std::weak_ptr<detail::DocumentEngine> e, QuerySpec s)
    : engine(std::move(e)), spec(std::move(s)) {
    RequireCollectionPath(spec.CollectionPath);
}

// Works on a copy, so the original query can be reused: after q.WhereEqualTo("a",
// x).WhereEqualTo("b", y) the result has two more filters and q is unchanged.
Query Query::WhereEqualTo(const std::string& fieldPath, Value value) const {
    RequireFieldPath(fieldPath);
    QuerySpec next = spec;
    next.Filters.push_back(QueryFilter{fieldPath, std::move(value)});
    return Query(engine, std::move(next));
}

// Appends to a copy, so the first OrderBy call in a chain comes first in Orders.
Query Query::OrderBy(const std::string& fieldPath, Direction direction) const {
    RequireFieldPath(fieldPath);
    QuerySpec next = spec;
    next.Orders.push_back(QueryOrder{fieldPath, direction});
    return Query(engine, std::move(next));
}

core::Task<QuerySnapshot> Query::Get(Source source) const {
    auto e = engine.lock();
    if (!e) return PostedFailure<QuerySnapshot>(CloudErrorCode::FailedPrecondition, Gone);
    return e->GetQuery(spec, source);
}

ListenerRegistration Query::Listen(std::function<void(const QuerySnapshot&)> onNext,
                                   MetadataChanges metadataChanges,
                                   std::function<void(std::exception_ptr)> onError) const {
    auto e = engine.lock();
    if (!e) throw DocumentError(CloudErrorCode::FailedPrecondition, Gone);
    auto state = std::make_shared<detail::ListenerState>();
    state->IsQuery = true;
    // The listener gets its own copy of the spec and does not depend on this Query staying alive.
    state->Query = spec;
    state->Metadata = metadataChanges;
    state->OnQuery = std::move(onNext);
    state->OnError = std::move(onError);
    return ListenerRegistration(engine, e->Listen(std::move(state)));
}

// ---- CollectionReference ----

CollectionReference::CollectionReference(std::weak_ptr<detail::DocumentEngine> e, std::string path)
    : Query(std::move(e), QuerySpec{std::move(path), {}, {}}) {}

// The engine supplies the id, so this overload throws without one. Nothing is written: with
// "rooms" and a new id "x1" it just returns a reference to "rooms/x1".
DocumentReference CollectionReference::Document() const {
    auto e = engine.lock();
    if (!e) throw DocumentError(CloudErrorCode::FailedPrecondition, Gone);
    return DocumentReference(engine, Join(spec.CollectionPath, e->NewId()));
}

// Needs no engine, so it still works after shutdown; the failure shows up when the reference is
// used.
DocumentReference CollectionReference::Document(const std::string& relativePath) const {
    return DocumentReference(engine, Join(spec.CollectionPath, relativePath));
}

// Checking the engine first turns a shutdown into a failed task, where Document() would throw.
// Holding it until the return also means the locks inside Document and Set succeed. The reference
// arrives only when the write's task completes, so offline it waits for the link; a caller who
// needs the id at once can call Document() and then Set.
core::Task<DocumentReference> CollectionReference::Add(Map data) const {
    auto e = engine.lock();
    if (!e) return PostedFailure<DocumentReference>(CloudErrorCode::FailedPrecondition, Gone);
    DocumentReference doc = Document();
    auto written = doc.Set(std::move(data));
    auto tcs = std::make_shared<core::TaskCompletionSource<DocumentReference>>();
    // The write's task is captured as well, because the callback reads its outcome and passes on
    // its exception unchanged.
    written.OnCompleted([tcs, written, doc] {
        if (written.IsCompletedSuccessfully())
            tcs->TrySetResult(doc);
        else
            tcs->TrySetException(written.Exception());
    });
    return tcs->GetTask();
}

}  // namespace platform::cloud
