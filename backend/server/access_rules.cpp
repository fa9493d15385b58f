/*
 * Decides document access from the ccUserId claim of the caller's token, which each rule fetches
 * through CallerId. A user document is matched by the id in its path, a cub by the caller's
 * "Active" entry in its users map, and a reward by reading its parent cub. AddAccessRules ties
 * these predicates to their path patterns.
 */
#include "backend/server/access_rules.h"

namespace Ostrevan::Server {
namespace {

using platform::cloud::AccessKind;
using platform::cloud::AccessRequest;
using platform::cloud::Map;
using platform::cloud::Value;

// Null covers a signed-out caller as well as a missing or empty claim; the rules refuse in each
// case.
const std::string* CallerId(const AccessRequest& r) {
    if (!r.Auth) return nullptr;
    const std::string* id = r.Auth->ClaimText("ccUserId");
    return id && !id->empty() ? id : nullptr;
}

const Map* UsersOf(const Map* doc) {
    if (!doc) return nullptr;
    const Value* users = doc->Find("users");
    return users && users->IsMap() ? &users->AsMap() : nullptr;
}

/// The caller's entry reads "Active": an account that removed the cub keeps its entry, and nothing more.
bool IsActiveIn(const Map* doc, const std::string& caller) {
    const Map* users = UsersOf(doc);
    const Value* mine = users ? users->Find(caller) : nullptr;
    return mine && mine->IsString() && mine->AsString() == "Active";
}

bool IsMembership(const Value* v) {
    return v && v->IsString() && (v->AsString() == "Active" || v->AsString() == "Removed");
}

bool UsersDocument(const AccessRequest& r) {
    const std::string* caller = CallerId(r);
    if (!caller || *caller != r.Param("userId")) return false;
    return r.Kind != AccessKind::Delete;
}

bool CubDocument(const AccessRequest& r) {
    const std::string* caller = CallerId(r);
    if (!caller) return false;
    switch (r.Kind) {
        case AccessKind::Get:
        case AccessKind::List:
            return IsActiveIn(r.Resource, *caller);
        case AccessKind::Create: {
            const Map* users = UsersOf(r.Incoming);
            const Value* mine = users ? users->Find(*caller) : nullptr;
            return users && users->size() == 1 && mine && mine->IsString() && mine->AsString() == "Active";
        }
        case AccessKind::Update: {
            const Map* before = UsersOf(r.Resource);
            const Map* after = UsersOf(r.Incoming);
            // The right to update is judged on the stored map, so a caller may change its own
            // entry to "Removed" but cannot write itself back afterwards.
            if (!before || !after || !IsActiveIn(r.Resource, *caller) || !IsMembership(after->Find(*caller)))
                return false;
            // This pass refuses added or changed entries of others, the next one dropped entries.
            // With a and b stored as "Active" and a calling, setting a to "Removed" passes, adding
            // c fails here, and leaving out b fails below.
            for (const auto& [id, membership] : *after)
                if (id != *caller && (!before->Find(id) || !(*before->Find(id) == membership))) return false;
            for (const auto& [id, membership] : *before)
                if (id != *caller && !after->Contains(id)) return false;
            return true;
        }
        case AccessKind::Delete:
            return false;
    }
    return false;
}

bool RewardDocument(const AccessRequest& r) {
    const std::string* caller = CallerId(r);
    if (!caller || r.Kind == AccessKind::Delete || !r.Read) return false;
    // A reward's own fields play no part in the decision; without a readable parent cub, access is
    // refused.
    const auto cub = r.Read("cubs/" + r.Param("cubId"));
    return cub && IsActiveIn(&*cub, *caller);
}

}  // namespace

void AddAccessRules(platform::cloud::Server& server) {
    server.AddAccessRule("users/{userId}", UsersDocument);
    server.AddAccessRule("cubs/{cubId}", CubDocument);
    server.AddAccessRule("cubs/{cubId}/rewards/{rewardId}", RewardDocument);
}

}  // namespace Ostrevan::Server
