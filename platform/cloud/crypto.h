#pragma once
// Secrets and identifiers from libsodium: random tokens and ids, one-way hashes of secrets for storage,
// constant-time comparison, base64 in its URL-safe and standard forms.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::cloud {

/// Initialises libsodium (idempotent); throws when it cannot start.
void EnsureSodium();

/// `bytes` random bytes as unpadded base64url text.
std::string RandomToken(std::size_t bytes = 32);
/// A random identifier of `length` characters from [A-Za-z0-9].
std::string RandomId(std::size_t length);
/// A keyed-free one-way hash of a secret (hex), for storing tokens and codes without their text.
std::string HashSecret(std::string_view secret);
/// Compares two texts in time independent of where they differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

std::string Base64UrlEncode(std::string_view bytes);
/// Decodes unpadded or padded base64url; none on malformed input.
std::optional<std::string> Base64UrlDecode(std::string_view text);
std::string Base64Encode(std::string_view bytes);

}  // namespace platform::cloud
