/*
 * Wraps libsodium's streaming SHA-256 so that text, byte spans and whole files go through one
 * hashing state. Construction starts the state, Update feeds it in order, and FinishHex closes it,
 * writes the digest and starts it again. The one-shot helpers run a local hasher through the same
 * steps.
 */
#include "platform/content/sha256.h"

#include <sodium.h>

#include <fstream>
#include <stdexcept>
#include <vector>

namespace platform::content {

Sha256::Sha256() : state(std::make_unique<crypto_hash_sha256_state>()) {
    Reset();
}
Sha256::~Sha256() = default;

void Sha256::Reset() {
    // The hash functions work before sodium_init(); calling it keeps the library's own checks happy.
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
    crypto_hash_sha256_init(state.get());
}

void Sha256::Update(std::span<const unsigned char> bytes) {
    crypto_hash_sha256_update(state.get(), bytes.data(), bytes.size());
}

void Sha256::Update(std::string_view bytes) {
    Update(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

std::string Sha256::FinishHex() {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(state.get(), digest);
    // Two hex digits for each of the 32 digest bytes plus the terminating zero that sodium_bin2hex
    // writes, 65 chars in all; the returned string leaves the zero out.
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    Reset();
    return std::string(hex, crypto_hash_sha256_BYTES * 2);
}

std::string Sha256::Hex(std::string_view bytes) {
    Sha256 h;
    h.Update(bytes);
    return h.FinishHex();
}

std::optional<std::string> Sha256::HexOfFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    Sha256 h;
    std::vector<char> buffer(64 * 1024);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto got = in.gcount();
        // The last read usually comes up short and ends the loop, but its bytes still count: a
        // file of 100,000 bytes arrives as 65,536 and then 34,464.
        if (got > 0) h.Update(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
    // Reaching the end sets eof and fail but not bad, so a normal end of file passes here.
    if (in.bad()) return std::nullopt;
    return h.FinishHex();
}

bool Sha256::IsDigest(std::string_view text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace platform::content
