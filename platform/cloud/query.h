#pragma once
// A query over one collection: equality filters on field paths and an order by fields, evaluated the
// same way by the server and by a client's local view.
//
// A document matches when every filtered field exists and equals the filter's value (numbers compare by
// value, so 1 equals 1.0; a pending server timestamp equals nothing). Ordering fields must exist too:
// a document lacking one is not in the result. Results are ordered by the order fields, then by
// document id (in the direction of the last order field). Values of different types order as
// null < bool < number < timestamp < string < array < map.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cloud/value.h"

namespace platform::cloud {

enum class Direction { Ascending, Descending };

struct QueryFilter {
    std::string FieldPath;
    Value Equals;
    friend bool operator==(const QueryFilter&, const QueryFilter&) = default;
};

struct QueryOrder {
    std::string FieldPath;
    Direction Dir = Direction::Ascending;
    friend bool operator==(const QueryOrder&, const QueryOrder&) = default;
};

struct QuerySpec {
    std::string CollectionPath;
    std::vector<QueryFilter> Filters;
    std::vector<QueryOrder> Orders;

    bool Matches(const Map& document) const;
    /// Negative, zero or positive as document a sorts before, with or after document b.
    int Compare(std::string_view idA, const Map& a, std::string_view idB, const Map& b) const;
    friend bool operator==(const QuerySpec&, const QuerySpec&) = default;
};

/// The total order of values of every type.
int CompareValues(const Value& a, const Value& b);
/// Equality as a query filter sees it.
bool QueryEquals(const Value& a, const Value& b);

}  // namespace platform::cloud
