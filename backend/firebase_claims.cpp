/*
 * Turns an ID token, or an already decoded payload, into the few claims the game reads. FromToken
 * cuts out the payload text, decodes and parses it, then hands the map to FromMap, so both entry
 * points fill the claims by the same rules.
 */
#include "backend/firebase_claims.h"

#include "platform/cloud/crypto.h"
#include "platform/cloud/id_token.h"
#include "platform/core/error.h"
#include "state/db_fields.h"

namespace Ostrevan {

FirebaseClaims FirebaseClaims::FromMap(const platform::cloud::Map& payload) {
    FirebaseClaims claims;
    // Each value is copied into a string of its own, so the claims outlive the payload map, which
    // FromToken drops when it returns.
    claims.email = std::string(DbString(payload.Find("email")));
    claims.ccUserId = std::string(DbString(payload.Find("ccUserId")));
    claims.ccUpdated = std::string(DbString(payload.Find("ccUpdated")));
    if (const platform::cloud::Map* firebase = DbMap(payload.Find("firebase")))
        claims.firebase.sign_in_provider = std::string(DbString(firebase->Find("sign_in_provider")));
    return claims;
}

FirebaseClaims FirebaseClaims::FromToken(std::string_view token) {
    // The payload is the second of the dot-separated parts (the whole rest when there is no third).
    std::string payload;
    if (const auto first = token.find('.'); first != std::string_view::npos) {
        const auto rest = token.substr(first + 1);
        // For "ab.cde.f" the rest is "cde.f" and the payload "cde", padded below to "cde=".
        payload = std::string(rest.substr(0, rest.find('.')));
    }
    while (payload.size() % 4 != 0) payload.push_back('=');

    const std::optional<std::string> json = platform::cloud::Base64UrlDecode(payload);
    // A token without a dot leaves the payload empty and is rejected here, whatever the decoder
    // makes of empty text.
    if (payload.empty() || !json)
        throw platform::core::ApplicationError("The ID token's payload is not base64url text");
    const std::optional<platform::cloud::Value> value = platform::cloud::ReadJson(*json);
    if (!value) throw platform::core::ApplicationError("The ID token's payload is not JSON");
    if (!value->IsMap())
        throw platform::core::ApplicationError("The ID token's payload is not a JSON object");
    return FromMap(value->AsMap());
}

}  // namespace Ostrevan
