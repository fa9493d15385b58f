/*
 * Gives accounts their game id and clears their data when they are deleted. SetCustomClaims checks
 * the caller and the sign-up data before it writes anything, then stores the claims and, if there
 * was sign-up data, merges it into the user document. The ccUserId claim links the two halves:
 * DeleteAccountData reads it back to find the user document and the cub entries.
 * AddAccountFunctions registers both with the server, along with the policy on who may sign up or
 * in.
 */
#include "backend/server/account_functions.h"

#include <algorithm>
#include <array>

#include "backend/server/function_support.h"
#include "backend/server/staff_rule.h"
#include "platform/cloud/crypto.h"

namespace Ostrevan::Server {
namespace {

using namespace platform::cloud;

constexpr std::array<std::string_view, 6> SignupKeys = {"email",       "country",   "signupRoute",
                                                        "hasSendgrid", "isTeacher", "accountMode"};

/// The validated sign-up data, ready to merge (the e-mail as the account holds it).
Map ValidSignupData(const Value& data, const std::string& accountEmail) {
    // Null counts as no sign-up data, so the caller still gets its claims but no user document is
    // written.
    if (data.IsNull()) return {};
    if (!data.IsMap()) Invalid("The sign-up data must be a map.");
    Map out;
    for (const auto& [key, value] : data.AsMap()) {
        if (std::find(SignupKeys.begin(), SignupKeys.end(), key) == SignupKeys.end())
            Invalid("Unknown sign-up field \"" + key + "\".");
        if (key == "hasSendgrid" || key == "isTeacher") {
            if (!value.IsBool()) Invalid("\"" + key + "\" must be true or false.");
            out.Set(key, value);
        } else if (key == "accountMode") {
            const std::string& mode = TextField(data.AsMap(), key, 16);
            if (mode != "Home" && mode != "School") Invalid("\"accountMode\" must be Home or School.");
            out.Set(key, mode);
        } else if (key == "email") {
            const std::string& email = TextField(data.AsMap(), key, 320);
            // The sent address is compared in normalised form, and the account's own form is
            // stored, so spelling differences that normalising removes do not reach the document.
            if (AccountService::NormalizeEmail(email) != accountEmail)
                Invalid("The sign-up e-mail is not the account's e-mail.");
            out.Set(key, accountEmail);
        } else {
            // Just "country" and "signupRoute" get this far; the other accepted keys were handled
            // above.
            out.Set(key, TextField(data.AsMap(), key, key == "country" ? 16 : 64));
        }
    }
    return out;
}

Value SetCustomClaims(const BackendSettings& settings, const CallContext& call, const Value& data) {
    const AuthContext& caller = RequireCaller(call);
    const std::string email = AccountEmail(call);
    RequireAdmitted(call, settings, email);
    Map signup = ValidSignupData(data, email);

    auto account = call.Backend.Accounts().GetUser(caller.Uid);
    // The edit starts from the existing claims, so unrelated ones survive when the whole set is
    // written back.
    Map claims = account->Claims;
    const Value* existing = claims.Find("ccUserId");
    const std::string userId = existing && existing->IsString() && !existing->AsString().empty()
                                   ? existing->AsString()
                                   : RandomId(20);
    const std::string stamp = UtcStamp(call.Backend);
    claims.Set("ccUserId", userId);
    claims.Set("ccUpdated", stamp);
    // The id is stored before the user document is written, so a repeated call after a failed
    // commit finds the same id and targets the same document.
    call.Backend.Accounts().SetCustomClaims(caller.Uid, claims);

    if (!signup.empty()) {
        const std::string path = "users/" + userId;
        Map merge;
        // The creation time is added just for a new document; a later merge leaves it out and so
        // does not overwrite the first.
        if (!call.Backend.Documents().AdminGet(path)) merge.Set("createdAt", ServerTimestamp{});
        merge.Set("email", email);
        for (const auto& [k, v] : signup) merge.Set(k, v);
        call.Backend.Documents().AdminCommit({Write{WriteKind::Merge, path, std::move(merge)}});
    }
    return Value(Map{{"ccUpdated", stamp}});
}

void DeleteAccountData(platform::cloud::Server& server, const AccountRecord& account) {
    auto& docs = server.Documents();
    // The contact is keyed by the platform's Uid, so it can be deleted even for an account that
    // never got a ccUserId.
    std::vector<Write> writes{Write{WriteKind::Delete, "marketingContacts/" + account.Uid, {}}};
    const Value* id = account.Claims.Find("ccUserId");
    if (id && id->IsString() && !id->AsString().empty()) {
        const std::string& userId = id->AsString();
        writes.push_back(Write{WriteKind::Delete, "users/" + userId, {}});
        for (auto& [path, cub] : docs.AdminQuery(QuerySpec{"cubs", {}, {}})) {
            const Value* users = cub.Find("users");
            // Any entry counts here, whatever its status, so a cub the account had marked
            // "Removed" is cleaned up as well.
            if (!users || !users->IsMap() || !users->AsMap().Contains(userId)) continue;
            Map remaining = users->AsMap();
            remaining.Erase(userId);
            // Deleting a from a cub that lists a and b writes back a map with b; if a was the sole
            // entry, the cub goes with its rewards.
            if (!remaining.empty()) {
                writes.push_back(Write{WriteKind::Update, path, Map{{"users", std::move(remaining)}}});
                continue;
            }
            for (const auto& [rewardPath, reward] : docs.AdminQuery(QuerySpec{path + "/rewards", {}, {}}))
                writes.push_back(Write{WriteKind::Delete, rewardPath, {}});
            writes.push_back(Write{WriteKind::Delete, path, {}});
        }
    }
    // Deletes and updates are gathered first and committed together, so the queries above see the
    // cubs as they stood before any change.
    docs.AdminCommit(writes);
}

}  // namespace

void AddAccountFunctions(platform::cloud::Server& server, const BackendSettings& settings) {
    // The settings are captured by copy because the function runs long after this registration has
    // returned.
    server.RegisterFunction("setCustomClaims", [settings](const CallContext& call, const Value& data) {
        return SetCustomClaims(settings, call, data);
    });
    server.AddAccountDeletedHandler(DeleteAccountData);
    const std::string projectId = server.ProjectId();
    // The event kind is ignored, so the same check holds for each kind the server reports.
    server.SetAccountPolicy([projectId, settings](AccountEvent, const std::string& email) {
        if (!AdmitsEmail(projectId, settings.StaffEmailDomain, email))
            throw AuthError(AuthErrorCode::OperationNotAllowed, "This project admits staff accounts only.");
    });
}

}  // namespace Ostrevan::Server
