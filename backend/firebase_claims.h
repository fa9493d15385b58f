#pragma once
// The claims the game reads from the payload of the signed-in user's ID token: the account id and the
// stamp of the custom claims, the e-mail and the sign-in provider. Filled by name from the payload's JSON
// object; a member that is absent (or not text) reads as empty.

#include <string>
#include <string_view>

#include "platform/cloud/value.h"

namespace Ostrevan {

/// The authentication service's own claim object; only the sign-in provider is read.
struct FirebaseProp {
    std::string sign_in_provider;
};

struct FirebaseClaims {
    /// E-mail of the account (not used further).
    std::string email;
    /// The account id: the id of the user document and the key under which cubs list their users.
    std::string ccUserId;
    /// Stamp of the last setting of the custom claims.
    std::string ccUpdated;
    FirebaseProp firebase;

    /// Fills the members by name from a decoded JSON object.
    static FirebaseClaims FromMap(const platform::cloud::Map& payload);
    /// The claims of an ID token: its second part, padded with "=" to a multiple of 4, decoded as
    /// base64url and read as UTF-8 JSON. A token whose payload does not decode to a JSON object throws
    /// an application error (the token cannot be trusted to name the account).
    static FirebaseClaims FromToken(std::string_view token);
};

}  // namespace Ostrevan
