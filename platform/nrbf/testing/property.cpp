/*
 * Feeds bytes through the reader, the writer and the sample schema and turns a failed round trip
 * into a PropertyViolation. CheckCodecPromise lets its first read refuse the input; after that,
 * the graph must survive being written and reread, and the same graph then goes to
 * CheckSchemaPromise for two root types. Variants makes damaged copies of a stream to use as such
 * input, drawing its choices from the caller's generator.
 */
#include "platform/nrbf/testing/property.h"

#include <cstring>
#include <string>

#include "platform/nrbf/reader.h"
#include "platform/nrbf/schema.h"
#include "platform/nrbf/testing/sample_schema.h"
#include "platform/nrbf/writer.h"

namespace platform::nrbf::testing {
namespace {

// A DecodingError counts as a refusal only while decoding the graph; once that has succeeded, a
// standard exception from writing or rereading is a violation.
template <class T>
void CheckSchemaPromise(const Schema& schema, const Graph& graph, const char* what) {
    T decoded{};
    try {
        schema.FromGraph(graph, decoded);
    } catch (const DecodingError&) {
        return;
    }
    std::vector<std::uint8_t> bytes;
    T again{};
    try {
        bytes = schema.Write(decoded);
        again = schema.Read<T>(bytes);
    } catch (const std::exception& e) {
        throw PropertyViolation(std::string(what) + " decoded but did not write and read back: " + e.what());
    }
    if (!(again == decoded))
        throw PropertyViolation(std::string(what) + " changed through a write and a read");
}

}  // namespace

Outcome CheckCodecPromise(std::span<const std::uint8_t> input) {
    Graph first;
    try {
        first = Read(input);
    } catch (const DecodingError&) {
        return Outcome::Refused;
    }
    std::vector<std::uint8_t> written;
    Graph second;
    try {
        written = Write(first);
        second = Read(written);
    } catch (const std::exception& e) {
        throw PropertyViolation(std::string("a decoded graph did not write and read back: ") + e.what());
    }
    if (!Equivalent(first, second))
        throw PropertyViolation("a decoded graph changed through a write and a read");
    // Equivalent graphs could still differ in their bytes, so the second output is compared with
    // the first byte for byte.
    if (Write(second) != written) throw PropertyViolation("equal graphs wrote different bytes");

    Schema schema;
    RegisterSample(schema);
    CheckSchemaPromise<SysConfig>(schema, first, "a settings record");
    CheckSchemaPromise<Album>(schema, first, "an album");
    return Outcome::Decoded;
}

std::vector<std::vector<std::uint8_t>> Variants(const std::vector<std::uint8_t>& seed, std::size_t count,
                                                std::mt19937& random) {
    std::vector<std::vector<std::uint8_t>> out;
    if (seed.empty()) return out;
    // Gives an index from 0 to n - 1. n must be at least 1, as 0 would wrap, hence the early
    // return for an empty seed.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    static constexpr std::int32_t extremes[] = {
        0, -1, 1, 0x7FFFFFFF, static_cast<std::int32_t>(0x80000000), 255, 256, 1 << 20};
    while (out.size() < count) {
        std::vector<std::uint8_t> v = seed;
        // The kind of damage follows the output index, so 12 variants get each kind twice.
        switch (out.size() % 6) {
            case 0:
                v.resize(pick(seed.size()));
                break;  // truncated
            case 1:
                v[pick(v.size())] ^= static_cast<std::uint8_t>(1u << pick(8));
                break;
            case 2:
                v[pick(v.size())] = static_cast<std::uint8_t>(pick(256));
                break;
            case 3: {
                // A seed under 4 bytes has no room for an Int32 and is passed on unchanged. With
                // 10 bytes the offset is 0 to 6, so the last possible write covers bytes 6 to 9.
                if (v.size() < 4) break;
                const std::int32_t x = extremes[pick(std::size(extremes))];
                std::memcpy(v.data() + pick(v.size() - 3), &x, 4);
                break;
            }
            case 4: {
                const std::size_t at = pick(v.size());
                v.erase(v.begin() + static_cast<std::ptrdiff_t>(at),
                        v.begin() + static_cast<std::ptrdiff_t>(std::min(v.size(), at + 1 + pick(16))));
                break;
            }
            default: {
                const std::size_t at = pick(v.size());
                const std::size_t n = std::min(v.size() - at, 1 + pick(32));
                // Copied out first, because a vector may not insert a range of its own elements.
                std::vector<std::uint8_t> span(v.begin() + static_cast<std::ptrdiff_t>(at),
                                               v.begin() + static_cast<std::ptrdiff_t>(at + n));
                v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), span.begin(), span.end());
                break;
            }
        }
        out.push_back(std::move(v));
    }
    return out;
}

}  // namespace platform::nrbf::testing
