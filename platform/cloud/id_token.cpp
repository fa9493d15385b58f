/*
 * Signs and checks compact tokens of the form header.payload.signature, using HMAC-SHA256 and a
 * secret kept in a file. TokenSigner loads or creates the secret when constructed; Sign turns a
 * map into JSON and appends the code, and Verify checks header and signature before it parses the
 * payload. ReadTokenPayload takes the same payload path without a key. ToJson and FromJson convert
 * between Value and JSON.
 */
#include "platform/cloud/id_token.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/cloud/crypto.h"
#include "platform/cloud/sqlite.h"

namespace platform::cloud {
namespace {

using Json = nlohmann::ordered_json;

Json ToJson(const Value& v) {
    switch (v.Type()) {
        case ValueType::Bool:
            return v.AsBool();
        case ValueType::Integer:
            return v.AsInteger();
        case ValueType::Double:
            return v.AsDouble();
        case ValueType::String:
            return v.AsString();
        case ValueType::Map: {
            Json out = Json::object();
            for (const auto& [k, item] : v.AsMap()) out[k] = ToJson(item);
            return out;
        }
        case ValueType::Array: {
            Json out = Json::array();
            for (const auto& item : v.AsArray()) out.push_back(ToJson(item));
            return out;
        }
        default:
            // Null lands here, and so does a type without a case above, which is therefore written
            // as null.
            return nullptr;
    }
}

// Deeper than any token or claim nests; what goes beyond is refused before the recursion can exhaust
// the stack.
constexpr int MaxJsonDepth = 64;

// A type of its own, outside the JSON library's exceptions; ReadJson catches both and returns
// none.
struct TooDeep {};

Value FromJson(const Json& j, int depth = 0) {
    // The outermost value has depth 0, so a value at depth 64 is still read and one at depth 65
    // throws.
    if (depth > MaxJsonDepth) throw TooDeep{};
    switch (j.type()) {
        case Json::value_t::boolean:
            return Value(j.get<bool>());
        case Json::value_t::number_integer:
            return Value(j.get<std::int64_t>());
        // The parser stores non-negative whole numbers as unsigned, so a plain 5 comes through
        // this case and not the one above.
        case Json::value_t::number_unsigned:
            return Value(static_cast<std::int64_t>(j.get<std::uint64_t>()));
        case Json::value_t::number_float:
            return Value(j.get<double>());
        case Json::value_t::string:
            return Value(j.get<std::string>());
        case Json::value_t::object: {
            Map out;
            for (auto it = j.begin(); it != j.end(); ++it) out.Set(it.key(), FromJson(it.value(), depth + 1));
            return Value(std::move(out));
        }
        case Json::value_t::array: {
            Array out;
            for (const auto& item : j) out.push_back(FromJson(item, depth + 1));
            return Value(std::move(out));
        }
        default:
            return Value();
    }
}

// Encoded once and then shared. Verify compares against this exact text, so changing it makes
// tokens issued earlier fail.
const std::string& Header() {
    static const std::string header = Base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})");
    return header;
}

std::optional<Map> ParsePayload(std::string_view encoded) {
    const auto bytes = Base64UrlDecode(encoded);
    if (!bytes) return std::nullopt;
    std::optional<Value> v = ReadJson(*bytes);
    // The JSON may be well formed and still be no payload: a bare number or an array is refused
    // here.
    if (!v || !v->IsMap()) return std::nullopt;
    return std::move(v->AsMap());
}

}  // namespace

// Text that is just null gives a Value holding null, which differs from the empty optional
// returned for malformed or too deeply nested text.
std::optional<Value> ReadJson(std::string_view text) {
    try {
        return FromJson(Json::parse(text));
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    } catch (const TooDeep&) {
        return std::nullopt;
    }
}

TokenSigner::TokenSigner(const std::filesystem::path& secretFile) {
    EnsureSodium();
    CreatePrivateFolder(secretFile.parent_path());
    int fd = ::open(secretFile.c_str(), O_RDONLY | O_CLOEXEC);
    // Only a missing file leads to a new secret. Another open error throws below, since replacing
    // an existing key would invalidate the tokens signed with it.
    if (fd < 0 && errno == ENOENT) {
        crypto_auth_hmacsha256_keygen(key);
        // O_EXCL makes creation fail if the file has appeared since the first open, so a key
        // written by another process is not overwritten.
        fd = ::open(secretFile.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0 || ::write(fd, key, sizeof key) != static_cast<ssize_t>(sizeof key) || ::fsync(fd) != 0) {
            if (fd >= 0) ::close(fd);
            sodium_memzero(key, sizeof key);
            throw std::runtime_error("cannot create the token signing secret " + secretFile.string());
        }
        ::close(fd);
        return;
    }
    if (fd < 0) throw std::runtime_error("cannot read the token signing secret " + secretFile.string());
    ::fchmod(fd, 0600);
    const ssize_t n = ::read(fd, key, sizeof key);
    unsigned char extra = 0;
    // Tries to read one byte past the key: a file of the right size gives 0, a longer one gives 1
    // and is rejected as damaged.
    const ssize_t more = ::read(fd, &extra, 1);
    ::close(fd);
    if (n != static_cast<ssize_t>(sizeof key) || more != 0) {
        sodium_memzero(key, sizeof key);
        throw std::runtime_error("the token signing secret " + secretFile.string() + " is damaged");
    }
}

TokenSigner::~TokenSigner() {
    sodium_memzero(key, sizeof key);
}

// The code covers the encoded header, the dot and the encoded payload, exactly the text Verify
// later takes as its signing input.
std::string TokenSigner::Sign(const Map& payload) const {
    // Appended piece by piece: g++ 12 misreports prvalue string concatenation here (-Wrestrict).
    std::string token = Header();
    token.push_back('.');
    token.append(Base64UrlEncode(ToJson(Value(payload)).dump()));
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(token.data()), token.size(), key);
    token.push_back('.');
    token.append(Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(mac), sizeof mac)));
    return token;
}

std::optional<Map> TokenSigner::Verify(std::string_view token) const {
    const auto first = token.find('.');
    const auto second = token.rfind('.');
    // At least two dots are needed. In "a.b.c" first is 1 and second is 3, so the payload is the
    // one character from 2; "a.b" has both at 1 and is refused.
    if (first == std::string_view::npos || second == first) return std::nullopt;
    const auto header = token.substr(0, first);
    if (!ConstantTimeEquals(header, Header())) return std::nullopt;
    // Only the canonical spelling (no padding, no stray trailing bits) passes, so that one credential
    // has one text.
    const auto signatureText = token.substr(second + 1);
    // A 32-byte code takes 43 characters, or 258 bits, so the last character has 2 spare bits;
    // encoding again and comparing refuses spellings that differ only there. The size check must
    // precede the verify call, which reads a fixed number of bytes.
    const auto signature = Base64UrlDecode(signatureText);
    if (!signature || signature->size() != crypto_auth_hmacsha256_BYTES ||
        Base64UrlEncode(*signature) != signatureText)
        return std::nullopt;
    const auto signingInput = token.substr(0, second);
    if (crypto_auth_hmacsha256_verify(reinterpret_cast<const unsigned char*>(signature->data()),
                                      reinterpret_cast<const unsigned char*>(signingInput.data()),
                                      signingInput.size(), key) != 0)
        return std::nullopt;
    // Parsed only once the signature matches. The claims themselves, such as an expiry, are not
    // examined here and are left to the caller.
    return ParsePayload(token.substr(first + 1, second - first - 1));
}

// Checks neither header nor signature, so the result shows what the token says, not who issued it.
// Use Verify where that matters.
std::optional<Map> ReadTokenPayload(std::string_view token) {
    const auto first = token.find('.');
    const auto second = token.rfind('.');
    if (first == std::string_view::npos || second == first) return std::nullopt;
    return ParsePayload(token.substr(first + 1, second - first - 1));
}

}  // namespace platform::cloud
