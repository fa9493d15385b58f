#pragma once
// `DbUser`: the document of the cloud collection `users` that belongs to one account, keyed by the
// account id (the ID-token claim `ccUserId`). Read by field name from a snapshot; a field that is absent
// or of another type reads as empty, and a pending server timestamp reads as none. The app only ever
// merges fields into this document; it never replaces or deletes it.

#include <optional>
#include <string>

#include "platform/cloud/document_snapshot.h"
#include "platform/cloud/value.h"
#include "state/enums.h"

namespace Ostrevan {

struct DbUser {
    DbUser() = default;
    DbUser(std::string email, std::string fullName)
        : email(std::move(email)), fullName(std::move(fullName)) {}

    /// The account id: the document id, not a stored field.
    std::string userId;
    /// Creation time; none while the server has not confirmed it.
    std::optional<platform::cloud::Timestamp> createdAt;
    std::string email;
    /// The grown-up's name as edited in the account area.
    std::string fullName;
    std::string name;
    std::string familyName;
    std::string country;
    std::string signupRoute;
    /// The mailing-list contact was created.
    bool hasSendgrid = false;
    bool isTeacher = false;
    /// An `AccountMode` member name.
    std::string accountMode;

    /// The record of an existing document's snapshot (its id becomes `userId`).
    static DbUser FromSnapshot(const platform::cloud::DocumentSnapshot& snapshot);
};

}  // namespace Ostrevan
