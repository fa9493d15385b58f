/*
 * Turns failed preconditions of a callable function into typed FunctionsError throws, so a handler
 * can run its checks in sequence and reach its work only when they pass. AccountEmail builds on
 * RequireCaller and reads the account from the server's account table, and handlers pass its
 * result to RequireAdmitted. TextField reports through Invalid, which never returns, so its later
 * lines can rely on the earlier ones.
 */
#include "backend/server/function_support.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>

#include "backend/server/staff_rule.h"
#include "platform/cloud/clock.h"

namespace Ostrevan::Server {

using platform::cloud::CloudErrorCode;
using platform::cloud::FunctionsError;

const platform::cloud::AuthContext& RequireCaller(const platform::cloud::CallContext& call) {
    if (!call.Auth)
        throw FunctionsError(CloudErrorCode::Unauthenticated, "The function must be called while signed in.");
    return *call.Auth;
}

void RequireAdmitted(const platform::cloud::CallContext& call, const BackendSettings& settings,
                     std::string_view email) {
    if (!AdmitsEmail(call.Backend.ProjectId(), settings.StaffEmailDomain, email))
        throw FunctionsError(CloudErrorCode::PermissionDenied, "This project admits staff accounts only.");
}

std::string AccountEmail(const platform::cloud::CallContext& call) {
    const auto account = call.Backend.Accounts().GetUser(RequireCaller(call).Uid);
    if (!account)
        throw FunctionsError(CloudErrorCode::Unauthenticated, "The caller's account no longer exists.");
    return account->Email;
}

void Invalid(const std::string& message) {
    throw FunctionsError(CloudErrorCode::InvalidArgument, message);
}

// The result refers to the string inside `data`, so the map must outlive it. The limit counts
// bytes, not characters, and a text of exactly `maxBytes` passes.
const std::string& TextField(const platform::cloud::Map& data, std::string_view key, std::size_t maxBytes) {
    const platform::cloud::Value* v = data.Find(key);
    if (!v || !v->IsString()) Invalid(fmt::format("\"{}\" must be text.", key));
    if (v->AsString().size() > maxBytes) Invalid(fmt::format("\"{}\" is too long.", key));
    return v->AsString();
}

std::string UtcStamp(platform::cloud::Server& server) {
    const auto micros = platform::cloud::UtcTimestamp(server.Loop()).Micros;
    const std::time_t seconds = static_cast<std::time_t>(micros / 1'000'000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    // tm_year counts from 1900 and tm_mon from 0. For 1'500'250'000 micros the seconds are 1500
    // and the last part is 1'500'250 % 1000 = 250, printed ".250".
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", tm.tm_year + 1900, tm.tm_mon + 1,
                       tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, (micros / 1000) % 1000);
}

}  // namespace Ostrevan::Server
