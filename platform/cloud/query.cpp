/*
 * Decides which documents a query returns and in what order. Matches looks up each filtered field
 * and tests it with QueryEquals, and Compare walks the order fields with CompareValues and settles
 * ties by document id. CompareValues ranks the types first and looks at contents only within one
 * rank. QueryEquals builds on it but is stricter about pending server timestamps, so the two must
 * not be swapped.
 */
#include "platform/cloud/query.h"

#include <algorithm>
#include <cmath>

#include "platform/cloud/document_data.h"

namespace platform::cloud {
namespace {

// Integer and Double share a rank so that they compare by value, and so do confirmed and pending
// timestamps; CompareValues relies on equal ranks meaning comparable contents.
int Rank(const Value& v) {
    switch (v.Type()) {
        case ValueType::Null:
            return 0;
        case ValueType::Bool:
            return 1;
        case ValueType::Integer:
        case ValueType::Double:
            return 2;
        case ValueType::Timestamp:
        case ValueType::ServerTimestamp:
            return 3;
        case ValueType::String:
            return 4;
        case ValueType::Array:
            return 5;
        case ValueType::Map:
            return 6;
    }
    return 0;
}

template <class T>
int Sign(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareNumbers(const Value& a, const Value& b) {
    // Two integers are compared without conversion, because as doubles 9007199254740992 and
    // 9007199254740993 would come out equal.
    if (a.IsInteger() && b.IsInteger()) return Sign(a.AsInteger(), b.AsInteger());
    const long double x = a.IsInteger() ? static_cast<long double>(a.AsInteger()) : a.AsDouble();
    const long double y = b.IsInteger() ? static_cast<long double>(b.AsInteger()) : b.AsDouble();
    // NaN sorts before every other number and equals itself.
    if (std::isnan(x)) return std::isnan(y) ? 0 : -1;
    if (std::isnan(y)) return 1;
    return Sign(x, y);
}

// A pending server timestamp orders as its estimate, after every confirmed time when it has none.
std::pair<int, std::int64_t> TimeKey(const Value& v) {
    if (v.IsTimestamp()) return {0, v.AsTimestamp().Micros};
    const auto& st = v.AsServerTimestamp();
    return st.Estimate ? std::pair<int, std::int64_t>{0, st.Estimate->Micros}
                       : std::pair<int, std::int64_t>{1, 0};
}

// Makes the comparison of maps independent of the order of their entries. The pointers refer into
// m, which must outlive the result.
std::vector<const Map::Entry*> SortedEntries(const Map& m) {
    std::vector<const Map::Entry*> out;
    for (const auto& e : m) out.push_back(&e);
    std::sort(out.begin(), out.end(), [](auto* x, auto* y) { return x->first < y->first; });
    return out;
}

}  // namespace

int CompareValues(const Value& a, const Value& b) {
    const int ra = Rank(a), rb = Rank(b);
    if (ra != rb) return Sign(ra, rb);
    switch (ra) {
        case 0:
            return 0;
        case 1:
            return Sign(a.AsBool(), b.AsBool());
        case 2:
            return CompareNumbers(a, b);
        case 3:
            return Sign(TimeKey(a), TimeKey(b));
        case 4:
            return Sign(a.AsString(), b.AsString());
        case 5: {
            const auto& x = a.AsArray();
            const auto& y = b.AsArray();
            for (std::size_t i = 0; i < x.size() && i < y.size(); ++i)
                if (int c = CompareValues(x[i], y[i])) return c;
            // When one array is the beginning of the other, the shorter comes first: [1] before
            // [1, 2], but [2] after [1, 2].
            return Sign(x.size(), y.size());
        }
        case 6: {
            const auto x = SortedEntries(a.AsMap());
            const auto y = SortedEntries(b.AsMap());
            for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
                // The key decides before the value, so {"a": 1} sorts before {"b": 0}.
                if (int c = Sign(x[i]->first, y[i]->first)) return c;
                if (int c = CompareValues(x[i]->second, y[i]->second)) return c;
            }
            return Sign(x.size(), y.size());
        }
    }
    return 0;
}

bool QueryEquals(const Value& a, const Value& b) {
    if (a.IsServerTimestamp() || b.IsServerTimestamp()) return false;
    if (a.IsArray() && b.IsArray()) {
        const auto& x = a.AsArray();
        const auto& y = b.AsArray();
        if (x.size() != y.size()) return false;
        // Recurses through QueryEquals and not CompareValues, so a pending server timestamp deep
        // inside an array or map also makes the whole unequal.
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!QueryEquals(x[i], y[i])) return false;
        return true;
    }
    if (a.IsMap() && b.IsMap()) {
        const auto& x = a.AsMap();
        const auto& y = b.AsMap();
        if (x.size() != y.size()) return false;
        for (const auto& [k, v] : x) {
            const Value* other = y.Find(k);
            if (!other || !QueryEquals(v, *other)) return false;
        }
        return true;
    }
    return CompareValues(a, b) == 0 && Rank(a) == Rank(b);
}

bool QuerySpec::Matches(const Map& document) const {
    for (const auto& f : Filters) {
        const Value* v = GetField(document, f.FieldPath);
        if (!v || !QueryEquals(*v, f.Equals)) return false;
    }
    for (const auto& o : Orders)
        if (!GetField(document, o.FieldPath)) return false;
    return true;
}

int QuerySpec::Compare(std::string_view idA, const Map& a, std::string_view idB, const Map& b) const {
    for (const auto& o : Orders) {
        const Value* x = GetField(a, o.FieldPath);
        const Value* y = GetField(b, o.FieldPath);
        // When just one document has the field, the one lacking it sorts first, or last once the
        // direction is applied.
        int c = (x && y) ? CompareValues(*x, *y) : Sign(x != nullptr, y != nullptr);
        if (o.Dir == Direction::Descending) c = -c;
        if (c) return c;
    }
    const int c = Sign(idA, idB);
    // With the last order descending, ids "a" and "b" that tie on the fields give -1, negated to
    // 1, so "b" comes first.
    return (!Orders.empty() && Orders.back().Dir == Direction::Descending) ? -c : c;
}

}  // namespace platform::cloud
