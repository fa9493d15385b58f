/*
 * Spreads one 64-bit seed over a xoshiro256** state and draws integers and floats from it, so the
 * same seed and the same calls in the same order give the same numbers.
 */
#include "platform/core/random.h"

namespace platform::core {
namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    // SplitMix moves seed on at each call, so the four words differ and cannot all be zero, a
    // state the generator would never leave.
    for (auto& s : state) s = SplitMix(seed);
}

// xoshiro256**: small, fast and identical on every compiler and standard library.
std::uint64_t Random::NextBits() {
    const std::uint64_t result = Rotl(state[1] * 5, 7) * 9;
    const std::uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 45);
    return result;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t bits = 0;
    // For a span of 10 the limit shuts out the top 6 values, whose remainders 0 to 5 would
    // otherwise come up more often.
    do {
        bits = NextBits();
    } while (bits >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(bits % span));
}

float Random::Range(float min, float max) {
    // The top 24 bits over 2^24 - 1, so unit reaches both 0 and 1.
    const double unit = static_cast<double>(NextBits() >> 40) / static_cast<double>((1ULL << 24) - 1);
    return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

}  // namespace platform::core
