#pragma once
// Reads one MS-NRBF stream, from its header to its message end, into a Graph.
//
// The bytes are outside input, so the reader is strict and bounded: anything but exactly one well-formed
// graph (a truncated stream, trailing bytes, an unknown or unsupported record, a dangling or duplicate
// id, a value that does not fit its declared type, malformed UTF-8, a limit passed) throws a
// DecodingError with the byte offset. It never creates a type from a name in the stream: classes are
// read into the generic model whatever their names, and only a schema gives them meaning. Parsing and
// reference resolution are iterative (input depth drives no recursion); every count is checked against
// the bytes left before anything is allocated, except the slots of an array of objects, which runs of
// nulls may fill cheaply and which `Limits::MaxTotalElements` bounds. Cycles of references are legal in
// the format and kept in the graph; a schema refuses them when it decodes.
//
// Not supported (a DecodingError): the untyped class records and remoting method records, and arrays
// whose lower bounds are not 0.

#include <cstdint>
#include <span>

#include "platform/nrbf/error.h"
#include "platform/nrbf/graph.h"

namespace platform::nrbf {

Graph Read(std::span<const std::uint8_t> bytes, const Limits& limits = {});

}  // namespace platform::nrbf
