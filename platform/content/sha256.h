#pragma once
// SHA-256 digests of content files, streaming so a file is hashed as its chunks arrive. Digests are
// written as 64 lower-case hexadecimal digits.

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct crypto_hash_sha256_state;

namespace platform::content {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Update(std::span<const unsigned char> bytes);
    void Update(std::string_view bytes);
    /// The digest of everything given so far, in hexadecimal; the hasher starts afresh afterwards.
    std::string FinishHex();

    static std::string Hex(std::string_view bytes);
    /// The digest of a whole file, or none when it cannot be read.
    static std::optional<std::string> HexOfFile(const std::filesystem::path& file);
    /// True for 64 lower-case hexadecimal digits.
    static bool IsDigest(std::string_view text);

private:
    std::unique_ptr<crypto_hash_sha256_state> state;
    void Reset();
};

}  // namespace platform::content
