#pragma once
// The two errors of the codec. A decoding error means the bytes (or the graph read from them) are not a
// well-formed object graph of the expected classes; it carries the byte offset where reading went wrong.
// An encoding error means a caller handed the writer something it cannot store.

#include <cstddef>
#include <string>

#include "platform/core/error.h"

namespace platform::nrbf {

/// Malformed or unexpected input. `Offset()` is the position in the bytes where the fault was found (for
/// faults found in a decoded graph: where the offending object's record began).
class DecodingError : public core::Exception {
public:
    DecodingError(std::string detail, std::size_t offset);

    std::size_t Offset() const { return offset; }
    /// The message without the offset.
    const std::string& Detail() const { return detail; }

private:
    std::string detail;
    std::size_t offset;
};

/// A graph or object the writer refuses (a value that does not fit its declared type, a dangling
/// reference, a class the schema does not know, a name or length the reader would refuse).
class EncodingError : public core::Exception {
public:
    explicit EncodingError(std::string message);
};

}  // namespace platform::nrbf
