#pragma once
// The engine's one random source, seedable so tests can fix every draw.

#include <cstdint>

namespace platform::core {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5eed) { Seed(seed); }

    void Seed(std::uint64_t seed);
    /// An integer in [min, max); min when max <= min.
    int Range(int min, int max);
    /// A float in [min, max], both ends included.
    float Range(float min, float max);
    /// A float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }
    std::uint64_t NextBits();

private:
    std::uint64_t state[4]{};
};

}  // namespace platform::core
