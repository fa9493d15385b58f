// libFuzzer entry: any token text gives claims or an application error, and a payload or none; a payload
// that reads signs to a token that verifies, reads and gives claims equal to it, and the claims of a
// well-formed token (three parts) are those of its payload. A broken promise aborts, as does any other
// exception.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <unistd.h>

#include "backend/firebase_claims.h"
#include "platform/cloud/id_token.h"
#include "platform/core/error.h"

namespace {

using Ostrevan::FirebaseClaims;
using platform::cloud::Map;

// The signing secret is made in a folder of its own and kept in memory only; the folder goes at once.
struct Signing {
    static std::filesystem::path FreshFolder() {
        auto folder =
            std::filesystem::temp_directory_path() / ("ostrevan-claims-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        return folder;
    }
    Signing() : folder(FreshFolder()), signer(folder / "secret.key") { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
    platform::cloud::TokenSigner signer;
};

const platform::cloud::TokenSigner& Signer() {
    static const Signing signing;
    return signing.signer;
}

void Require(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "claims promise broken: %s\n", promise);
    std::abort();
}

bool Same(const FirebaseClaims& a, const FirebaseClaims& b) {
    return a.email == b.email && a.ccUserId == b.ccUserId && a.ccUpdated == b.ccUpdated &&
           a.firebase.sign_in_provider == b.firebase.sign_in_provider;
}

std::optional<FirebaseClaims> ClaimsOf(std::string_view token) {
    try {
        return FirebaseClaims::FromToken(token);
    } catch (const platform::core::ApplicationError&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view token(reinterpret_cast<const char*>(data), size);
    try {
        const std::optional<FirebaseClaims> claims = ClaimsOf(token);
        const std::optional<Map> payload = platform::cloud::ReadTokenPayload(token);
        if (!payload) return 0;
        const FirebaseClaims expected = FirebaseClaims::FromMap(*payload);
        if (std::count(token.begin(), token.end(), '.') == 2)
            Require(claims && Same(*claims, expected), "a well-formed token's claims are its payload's");

        const std::string resigned = Signer().Sign(*payload);
        Require(Signer().Verify(resigned) == payload, "a signed payload verifies to itself");
        Require(platform::cloud::ReadTokenPayload(resigned) == payload, "a signed payload reads back equal");
        const std::optional<FirebaseClaims> again = ClaimsOf(resigned);
        Require(again && Same(*again, expected), "a signed payload gives the same claims");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "claims promise broken: %s escaped\n", e.what());
        std::abort();
    }
    return 0;
}
