#pragma once
// Signed ID tokens: JWTs (header.payload.signature, base64url) signed with HMAC-SHA256. The signing
// secret is generated at the server's first start and kept in its folder, owner-only; there is no
// built-in key. Verification checks the header, the signature (in constant time) and the payload's
// shape; expiry and the account are the caller's checks.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cloud/value.h"

namespace platform::cloud {

class TokenSigner {
public:
    /// Loads the secret from `secretFile`, creating a fresh random one (mode 0600) when there is none.
    explicit TokenSigner(const std::filesystem::path& secretFile);
    ~TokenSigner();
    TokenSigner(const TokenSigner&) = delete;
    TokenSigner& operator=(const TokenSigner&) = delete;

    /// A signed token of the payload (plain JSON types only: null, bool, numbers, text, maps, arrays).
    std::string Sign(const Map& payload) const;
    /// The payload of a token this signer made, or none (malformed, another key, tampered).
    std::optional<Map> Verify(std::string_view token) const;

private:
    unsigned char key[32];
};

/// The payload of any JWT without checking its signature (what a client reads of its own token).
std::optional<Map> ReadTokenPayload(std::string_view token);
/// Plain JSON as token payloads hold it (no tagged values: a "$" key is a key), or none when the text
/// is not JSON or nests deeper than 64 levels.
std::optional<Value> ReadJson(std::string_view text);

}  // namespace platform::cloud
