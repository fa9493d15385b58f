#pragma once
// The codec's promise on any input, checked by the fuzz target and by the corpus replay test: the reader
// either refuses the bytes with a DecodingError, or the graph it gives writes to bytes that read back to
// an equal graph and write the same bytes again; and a schema decoding that graph either refuses it with
// a DecodingError or gives objects that write and read back equal.

#include <cstdint>
#include <random>
#include <span>
#include <stdexcept>
#include <vector>

namespace platform::nrbf::testing {

/// The codec broke its promise (anything else escaping, or a round trip that changes the graph).
class PropertyViolation : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

enum class Outcome { Refused, Decoded };

/// Checks the promise on one input; throws PropertyViolation when it does not hold. Other exceptions
/// than DecodingError propagate unchanged.
Outcome CheckCodecPromise(std::span<const std::uint8_t> input);

/// Variants of a valid stream: truncations, flipped and overwritten bytes, extreme 32-bit counts and
/// ids, removed and repeated spans. Deterministic for a given generator state.
std::vector<std::vector<std::uint8_t>> Variants(const std::vector<std::uint8_t>& seed, std::size_t count,
                                                std::mt19937& random);

}  // namespace platform::nrbf::testing
