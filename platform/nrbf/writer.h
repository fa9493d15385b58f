#pragma once
// Writes a Graph as one MS-NRBF stream, laid out as .NET's formatter lays it out: the header (root id 1),
// each library record just before the first record that needs it, the root's record, then every object
// referred to and not embedded, in the order of first reference; embedded nodes in place at their first
// use (deeper than `Limits::MaxNesting` they are placed on their own instead); each class's metadata once,
// later objects of the class as class records by id; every string value as a string record of its own;
// runs of nulls in arrays as null-run records; the message end.
//
// The bytes depend only on the graph's structure, not on its node order, so equal graphs give equal
// bytes. The writer refuses (EncodingError) every graph the reader would refuse: a value that does not fit
// its declared type, a reference outside the graph, an empty or repeated name, malformed UTF-8, a limit
// passed. Writing is iterative; graph depth drives no recursion.

#include <cstdint>
#include <vector>

#include "platform/nrbf/error.h"
#include "platform/nrbf/graph.h"

namespace platform::nrbf {

std::vector<std::uint8_t> Write(const Graph& graph, const Limits& limits = {});

}  // namespace platform::nrbf
