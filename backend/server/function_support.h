#pragma once
// Shared checks of the game's callable functions.

#include <string>
#include <string_view>

#include "backend/server/backend_settings.h"
#include "platform/cloud/server.h"

namespace Ostrevan::Server {

/// The signed-in caller, or an unauthenticated failure.
const platform::cloud::AuthContext& RequireCaller(const platform::cloud::CallContext& call);
/// Refuses (permission-denied) an e-mail the project does not admit.
void RequireAdmitted(const platform::cloud::CallContext& call, const BackendSettings& settings,
                     std::string_view email);
/// The caller's account e-mail as the server holds it now.
std::string AccountEmail(const platform::cloud::CallContext& call);
/// An invalid-argument failure.
[[noreturn]] void Invalid(const std::string& message);
/// A text field of a map, at most `maxBytes` long, or an invalid-argument failure.
const std::string& TextField(const platform::cloud::Map& data, std::string_view key, std::size_t maxBytes);
/// The server's time as "YYYY-MM-DDTHH:MM:SS.mmmZ".
std::string UtcStamp(platform::cloud::Server& server);

}  // namespace Ostrevan::Server
