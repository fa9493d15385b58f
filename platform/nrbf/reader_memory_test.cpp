// What reading costs in memory, measured by this binary's own global allocation functions: whatever
// the ids of a stream, the reader's peak allocation stays within a small multiple of the input.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/nrbf/reader.h"
#include "platform/nrbf/testing/stream_builder.h"

namespace {

// Each block carries its size in front, so that a release can be counted without the sized forms.
constexpr std::size_t header = alignof(std::max_align_t);
std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

void* Allocate(std::size_t size) {
    void* block = std::malloc(size + header);
    if (!block) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    const std::size_t now = live.fetch_add(size) + size;
    for (std::size_t seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);) {
    }
    return static_cast<char*>(block) + header;
}

void Release(void* p) noexcept {
    if (!p) return;
    void* block = static_cast<char*>(p) - header;
    live.fetch_sub(*static_cast<std::size_t*>(block));
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}

namespace platform::nrbf {
namespace {

using testing::StreamBuilder;

/// The peak of live allocation while reading, above what was live before.
std::size_t PeakWhileReading(const std::vector<std::uint8_t>& bytes) {
    const std::size_t before = live.load();
    peak.store(before);
    try {
        const Graph graph = Read(bytes);
        EXPECT_GT(graph.NodeCount() + 1, 0u);
    } catch (const DecodingError& e) {
        ADD_FAILURE() << e.what();
    }
    return peak.load() - before;
}

/// About `size` bytes of top-level strings, the first two with ids near the stream's size, one positive
/// and one negative, the rest with small ids (or all with small ids).
std::vector<std::uint8_t> Strings(std::size_t size, bool largeIds) {
    StreamBuilder s;
    s.Header(1);
    const auto far = static_cast<std::int32_t>(size - size / 8);
    if (largeIds) s.String(far, "").String(-far, "");
    for (std::int32_t id = 1; s.Size() + 7 < size; ++id) s.String(id, "");
    return s.End().bytes;
}

TEST(ReaderMemory, PeakAllocationStaysWithinASmallMultipleOfTheInputWhateverTheIds) {
    // Top-level strings of 6 bytes each are the densest records: the most the reader holds per byte.
    constexpr std::size_t size = 4u << 20;
    constexpr double most = 20;
    auto ratio = [](const std::vector<std::uint8_t>& bytes) {
        return static_cast<double>(PeakWhileReading(bytes)) / static_cast<double>(bytes.size());
    };
    const double small = ratio(Strings(size, false));
    EXPECT_LT(small, most) << "small ids";

    // Ids spread over the whole range, each far from the others.
    StreamBuilder spread;
    spread.Header(1).String(1, "");
    for (std::int32_t i = 1; spread.Size() + 7 < size; ++i) spread.String(i * 2039 * (i % 2 ? 1 : -1), "");
    const std::pair<const char*, double> hostile[] = {
        {"ids near the stream's size", ratio(Strings(size, true))},
        {"spread ids", ratio(spread.End().bytes)},
    };
    for (const auto& [what, used] : hostile) {
        EXPECT_LT(used, most) << what;
        EXPECT_LT(used, small + 4) << what << " cost little more than small ids (" << small << "x)";
    }
}

}  // namespace
}  // namespace platform::nrbf
