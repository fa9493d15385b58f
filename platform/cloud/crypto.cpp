/*
 * Wraps libsodium for random text, hashing, comparison and base64. Each function except the
 * comparison calls EnsureSodium itself, so callers need no set-up order. Both base64 forms share
 * one encoder and differ only in the variant passed to it.
 */
#include "platform/cloud/crypto.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace platform::cloud {

void EnsureSodium() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

namespace {
std::string Encode(std::string_view bytes, int variant) {
    // The encoded length counts the closing NUL, which the resize below trims: one byte in the
    // padded form needs 5, leaving 4 characters.
    std::string out(sodium_base64_encoded_len(bytes.size(), variant), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), variant);
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}
}  // namespace

std::string RandomToken(std::size_t bytes) {
    EnsureSodium();
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    std::string out = Base64UrlEncode(raw);
    // Wipes the raw bytes, leaving the encoded text as the one copy.
    sodium_memzero(raw.data(), raw.size());
    return out;
}

std::string RandomId(std::size_t length) {
    EnsureSodium();
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    out.reserve(length);
    // randombytes_uniform draws without modulo bias; the minus 1 keeps the array's closing NUL out
    // of the 62 choices.
    for (std::size_t i = 0; i < length; ++i)
        out.push_back(alphabet[randombytes_uniform(sizeof(alphabet) - 1)]);
    return out;
}

std::string HashSecret(std::string_view secret) {
    EnsureSodium();
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(secret.data()),
                       secret.size(), nullptr, 0);
    // Two digits a byte plus the NUL that sodium_bin2hex writes and pop_back removes.
    std::string hex(sizeof digest * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), digest, sizeof digest);
    hex.pop_back();
    return hex;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    return a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Base64UrlEncode(std::string_view bytes) {
    EnsureSodium();
    return Encode(bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
}

std::string Base64Encode(std::string_view bytes) {
    EnsureSodium();
    return Encode(bytes, sodium_base64_VARIANT_ORIGINAL);
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
    EnsureSodium();
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    // Four characters carry three bytes; the extra 3 covers the rounding down, so "QQ" gets 4
    // bytes for its one.
    std::string out(text.size() * 3 / 4 + 3, '\0');
    std::size_t len = 0;
    const char* end = nullptr;
    // Given an end pointer, libsodium stops at a foreign character without failing, so `end` must
    // also have reached the end of the text.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                          nullptr, &len, &end, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(len);
    return out;
}

}  // namespace platform::cloud
