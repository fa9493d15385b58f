#pragma once
// Graphs built straight in the model, using what no schema class of ours needs: every primitive type,
// boxed primitives, object and string arrays with long runs of nulls, rectangular and jagged arrays,
// embedded structs sharing metadata, reference cycles and a string root.

#include "platform/nrbf/graph.h"

namespace platform::nrbf::testing {

inline constexpr const char* GenericLibrary =
    "Generic, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

/// A root object holding one of everything.
Graph GenericGraph();
/// A graph whose root is a string.
Graph StringRootGraph();
/// A chain of `depth` embedded structs, each holding the next.
Graph EmbeddedChain(std::size_t depth);

}  // namespace platform::nrbf::testing
