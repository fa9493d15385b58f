/*
 * Reads an account's document into a `DbUser`, field by field from one local map, copying each
 * text into a string of its own.
 */
#include "backend/db_user.h"

#include "state/db_fields.h"

namespace Ostrevan {

DbUser DbUser::FromSnapshot(const platform::cloud::DocumentSnapshot& snapshot) {
    const platform::cloud::Map data = snapshot.ToMap();
    auto text = [&data](const char* field) { return std::string(DbString(data.Find(field))); };
    DbUser user;
    user.userId = snapshot.Id();
    // `DbTimestamp` is not used here: it gives the epoch for a missing time, while this record
    // must keep `createdAt` empty.
    if (const platform::cloud::Value* created = data.Find("createdAt"); created && created->IsTimestamp())
        user.createdAt = created->AsTimestamp();
    user.email = text("email");
    user.fullName = text("fullName");
    user.name = text("name");
    user.familyName = text("familyName");
    user.country = text("country");
    user.signupRoute = text("signupRoute");
    user.hasSendgrid = DbBool(data.Find("hasSendgrid"));
    user.isTeacher = DbBool(data.Find("isTeacher"));
    user.accountMode = text("accountMode");
    return user;
}

}  // namespace Ostrevan
