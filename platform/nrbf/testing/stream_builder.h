#pragma once
// Hand-built MS-NRBF bytes for tests that need streams our writer never makes.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace platform::nrbf::testing {

class StreamBuilder {
public:
    StreamBuilder& U8(std::uint8_t b) {
        bytes.push_back(b);
        return *this;
    }
    template <class T>
    StreamBuilder& Put(T value) {
        const std::size_t at = bytes.size();
        bytes.resize(at + sizeof(T));
        std::memcpy(bytes.data() + at, &value, sizeof(T));
        return *this;
    }
    StreamBuilder& I32(std::int32_t v) { return Put(v); }
    /// A length-prefixed string.
    StreamBuilder& Str(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        while (n >= 0x80) {
            U8(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        U8(static_cast<std::uint8_t>(n));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    StreamBuilder& Header(std::int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    StreamBuilder& Library(std::int32_t id, std::string_view name) { return U8(12).I32(id).Str(name); }
    StreamBuilder& String(std::int32_t id, std::string_view s) { return U8(6).I32(id).Str(s); }
    StreamBuilder& Reference(std::int32_t id) { return U8(9).I32(id); }
    StreamBuilder& Null() { return U8(10); }
    StreamBuilder& End() { return U8(11); }
    /// The head of a system class record with one member of the given kind (its extra info follows).
    StreamBuilder& SystemClass(std::int32_t id, std::string_view name, std::string_view member,
                               std::uint8_t kind) {
        return U8(4).I32(id).Str(name).I32(1).Str(member).U8(kind);
    }

    std::size_t Size() const { return bytes.size(); }
    std::vector<std::uint8_t> bytes;
};

}  // namespace platform::nrbf::testing
