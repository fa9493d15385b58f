/*
 * Holds the read side of document snapshots: field lookup, and the replacement of unconfirmed
 * server timestamps by null or by an estimate. A snapshot keeps its raw data, and ToMap and
 * GetValue resolve a copy on each call, so one snapshot can serve readers with different
 * behaviours.
 */
#include "platform/cloud/document_snapshot.h"

#include "platform/cloud/document_data.h"

namespace platform::cloud {
namespace {

Value Resolve(const Value& v, ServerTimestampBehavior behavior) {
    if (v.IsServerTimestamp()) {
        const auto& st = v.AsServerTimestamp();
        // Estimate mode still gives null when the marker carries no estimate.
        if (behavior == ServerTimestampBehavior::Estimate && st.Estimate) return Value(*st.Estimate);
        return Value();
    }
    // Recurses with ResolveServerTimestamps, so a marker inside a nested map is replaced too.
    if (v.IsMap()) return Value(ResolveServerTimestamps(v.AsMap(), behavior));
    return v;
}

}  // namespace

Map ResolveServerTimestamps(const Map& data, ServerTimestampBehavior behavior) {
    Map out;
    for (const auto& [k, v] : data) out.Set(k, Resolve(v, behavior));
    return out;
}

// The id is cut from the path member, not from the moved-out parameter, so path must stay declared
// before id.
DocumentSnapshot::DocumentSnapshot(std::string p, bool e, Map d, SnapshotMetadata m)
    : path(std::move(p)), id(LastSegment(path)), exists(e), data(std::move(d)), metadata(m) {}

Map DocumentSnapshot::ToMap(ServerTimestampBehavior behavior) const {
    return exists ? ResolveServerTimestamps(data, behavior) : Map{};
}

std::optional<Value> DocumentSnapshot::GetValue(std::string_view fieldPath,
                                                ServerTimestampBehavior behavior) const {
    if (!exists) return std::nullopt;
    // The pointer refers into data; Resolve returns a value of its own.
    const Value* v = GetField(data, fieldPath);
    if (!v) return std::nullopt;
    return Resolve(*v, behavior);
}

bool DocumentSnapshot::ContainsField(std::string_view fieldPath) const {
    return exists && GetField(data, fieldPath) != nullptr;
}

QuerySnapshot::QuerySnapshot(std::vector<DocumentSnapshot> d, std::vector<DocumentChange> c,
                             std::vector<DocumentChange> cm, SnapshotMetadata m)
    : documents(std::move(d)), changes(std::move(c)), changesWithMetadata(std::move(cm)), metadata(m) {}

}  // namespace platform::cloud
