#pragma once
// References into the document client: collections, documents and queries. References are cheap
// values; they hold the client weakly, and one used after its client is gone fails with
// failed-precondition. Invalid paths throw a CloudError (invalid-argument) when the reference is made.
//
// Writes return a task that completes when the server acknowledges the write and fails when it rejects
// it; the local view (and every listener) has the write at once. Reads and listeners: see
// DocumentClient.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/cloud/document_data.h"
#include "platform/cloud/document_snapshot.h"
#include "platform/cloud/query.h"
#include "platform/core/task.h"

namespace platform::cloud {

namespace detail {
class DocumentEngine;
struct ListenerState;
}  // namespace detail

enum class SetOptions { Overwrite, MergeAll };

/// The handle of a running listener: the listener stops when the handle is destroyed, reset by a move
/// or stopped. Move-only.
class [[nodiscard]] ListenerRegistration {
public:
    ListenerRegistration() = default;
    ListenerRegistration(std::weak_ptr<detail::DocumentEngine> engine,
                         std::shared_ptr<detail::ListenerState> state);
    ListenerRegistration(ListenerRegistration&& other) noexcept;
    ListenerRegistration& operator=(ListenerRegistration&& other) noexcept;
    ListenerRegistration(const ListenerRegistration&) = delete;
    ListenerRegistration& operator=(const ListenerRegistration&) = delete;
    ~ListenerRegistration() { Stop(); }

    /// Stops the listener: nothing is called afterwards. Idempotent.
    void Stop();
    bool IsActive() const;
    /// Completes (posted) when stopped; fails with the listener's failure.
    core::Task<> ListenerTask() const;

private:
    std::weak_ptr<detail::DocumentEngine> engine;
    std::shared_ptr<detail::ListenerState> state;
};

class CollectionReference;

class DocumentReference {
public:
    DocumentReference() = default;
    DocumentReference(std::weak_ptr<detail::DocumentEngine> engine, std::string path);

    const std::string& Path() const { return path; }
    std::string Id() const { return LastSegment(path); }
    CollectionReference Parent() const;
    CollectionReference Collection(const std::string& relativePath) const;

    core::Task<> Set(Map data, SetOptions options = SetOptions::Overwrite) const;
    /// Field paths (dotted) to values; fails at the server when the document does not exist.
    core::Task<> Update(Map fieldPaths) const;
    core::Task<> Update(const std::string& fieldPath, Value value) const;
    core::Task<> Delete() const;
    core::Task<DocumentSnapshot> Get(Source source = Source::Default) const;
    ListenerRegistration Listen(std::function<void(const DocumentSnapshot&)> onNext,
                                MetadataChanges metadataChanges = MetadataChanges::Exclude,
                                std::function<void(std::exception_ptr)> onError = {}) const;

    friend bool operator==(const DocumentReference& a, const DocumentReference& b) {
        return a.path == b.path;
    }

private:
    core::Task<> Commit(Write write) const;
    std::weak_ptr<detail::DocumentEngine> engine;
    std::string path;
};

class Query {
public:
    Query() = default;
    Query(std::weak_ptr<detail::DocumentEngine> engine, QuerySpec spec);

    Query WhereEqualTo(const std::string& fieldPath, Value value) const;
    Query OrderBy(const std::string& fieldPath, Direction direction = Direction::Ascending) const;
    core::Task<QuerySnapshot> Get(Source source = Source::Default) const;
    ListenerRegistration Listen(std::function<void(const QuerySnapshot&)> onNext,
                                MetadataChanges metadataChanges = MetadataChanges::Exclude,
                                std::function<void(std::exception_ptr)> onError = {}) const;
    const QuerySpec& Spec() const { return spec; }

protected:
    std::weak_ptr<detail::DocumentEngine> engine;
    QuerySpec spec;
};

class CollectionReference : public Query {
public:
    CollectionReference() = default;
    CollectionReference(std::weak_ptr<detail::DocumentEngine> engine, std::string path);

    const std::string& Path() const { return spec.CollectionPath; }
    std::string Id() const { return LastSegment(spec.CollectionPath); }
    /// A new document with a generated id.
    DocumentReference Document() const;
    DocumentReference Document(const std::string& relativePath) const;
    /// Writes a new document with a generated id; completes with its reference when the server has it.
    core::Task<DocumentReference> Add(Map data) const;
};

}  // namespace platform::cloud
