#include "platform/nrbf/graph.h"

#include <bit>
#include <limits>
#include <stdexcept>

namespace platform::nrbf {

std::optional<PrimitiveType> PrimitiveOf(const Value& value) {
    static constexpr PrimitiveType byIndex[] = {
        PrimitiveType::Null,   PrimitiveType::Boolean, PrimitiveType::Byte,     PrimitiveType::SByte,
        PrimitiveType::Char,   PrimitiveType::Int16,   PrimitiveType::UInt16,   PrimitiveType::Int32,
        PrimitiveType::UInt32, PrimitiveType::Int64,   PrimitiveType::UInt64,   PrimitiveType::Single,
        PrimitiveType::Double, PrimitiveType::Decimal, PrimitiveType::TimeSpan, PrimitiveType::DateTime,
    };
    const std::size_t index = value.index();
    if (index == 0 || index >= std::size(byIndex)) return std::nullopt;
    return byIndex[index];
}

bool SameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* x = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*x) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    if (const double* x = std::get_if<double>(&a))
        return std::bit_cast<std::uint64_t>(*x) == std::bit_cast<std::uint64_t>(std::get<double>(b));
    return a == b;
}

std::string_view PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
            return "System.Boolean";
        case PrimitiveType::Byte:
            return "System.Byte";
        case PrimitiveType::Char:
            return "System.Char";
        case PrimitiveType::Decimal:
            return "System.Decimal";
        case PrimitiveType::Double:
            return "System.Double";
        case PrimitiveType::Int16:
            return "System.Int16";
        case PrimitiveType::Int32:
            return "System.Int32";
        case PrimitiveType::Int64:
            return "System.Int64";
        case PrimitiveType::SByte:
            return "System.SByte";
        case PrimitiveType::Single:
            return "System.Single";
        case PrimitiveType::TimeSpan:
            return "System.TimeSpan";
        case PrimitiveType::DateTime:
            return "System.DateTime";
        case PrimitiveType::UInt16:
            return "System.UInt16";
        case PrimitiveType::UInt32:
            return "System.UInt32";
        case PrimitiveType::UInt64:
            return "System.UInt64";
        case PrimitiveType::Null:
            return "Null";
        case PrimitiveType::String:
            return "System.String";
    }
    return "invalid primitive type";
}

bool IsValuePrimitive(PrimitiveType type) {
    const auto n = static_cast<std::uint8_t>(type);
    return n >= 1 && n <= 16 && n != 4;
}

ObjectRef Graph::AddClass(std::shared_ptr<const ClassInfo> info, bool embedded) {
    const auto count = static_cast<std::uint32_t>(info->Members.size());
    return AddNode(NodeKind::Class, std::move(info), nullptr, count, embedded);
}

ObjectRef Graph::AddArray(std::shared_ptr<const ArrayInfo> info, std::uint32_t length, bool embedded) {
    return AddNode(NodeKind::Array, nullptr, std::move(info), length, embedded);
}

ObjectRef Graph::AddNode(NodeKind kind, std::shared_ptr<const ClassInfo> cls,
                         std::shared_ptr<const ArrayInfo> array, std::uint32_t count, bool embedded) {
    if (nodes.size() >= std::numeric_limits<std::uint32_t>::max() ||
        values.size() + count > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("object graph too large");
    Node& node = nodes.emplace_back();
    node.Kind = kind;
    node.Embedded = embedded;
    node.First = static_cast<std::uint32_t>(values.size());
    node.Count = count;
    node.Class = std::move(cls);
    node.Array = std::move(array);
    values.resize(values.size() + count);
    return {static_cast<std::uint32_t>(nodes.size() - 1)};
}

std::span<Value> Graph::Values(ObjectRef ref) {
    const Node& node = nodes[ref.Index];
    return {values.data() + node.First, node.Count};
}

std::span<const Value> Graph::Values(ObjectRef ref) const {
    const Node& node = nodes[ref.Index];
    return {values.data() + node.First, node.Count};
}

const Value* Graph::Member(ObjectRef ref, std::string_view name) const {
    if (!Contains(ref)) return nullptr;
    const Node& node = nodes[ref.Index];
    if (node.Kind != NodeKind::Class) return nullptr;
    for (std::size_t i = 0; i < node.Class->Members.size(); ++i)
        if (node.Class->Members[i].Name == name) return &values[node.First + i];
    return nullptr;
}

void Graph::Reserve(std::size_t nodeCount, std::size_t valueCount) {
    nodes.reserve(nodeCount);
    values.reserve(valueCount);
}

std::string_view SlotMismatch(const TypeSpec& slot, const Value& value, const Graph& graph) {
    const bool isNull = std::holds_alternative<Null>(value);
    const bool isString = std::holds_alternative<std::string>(value);
    const ObjectRef* ref = std::get_if<ObjectRef>(&value);
    if (ref && !graph.Contains(*ref)) return "reference to an object outside the graph";
    auto arrayOf = [&](BinaryType kind, PrimitiveType primitive) -> std::string_view {
        if (isNull) return {};
        if (!ref) return "an array member holds a value that is no array";
        const Node& node = graph.At(*ref);
        if (node.Kind != NodeKind::Array || node.Array->Shape != ArrayShape::Single ||
            node.Array->Element.Kind != kind ||
            (kind == BinaryType::Primitive && node.Array->Element.Primitive != primitive))
            return "an array member refers to an object of another kind";
        return {};
    };
    switch (slot.Kind) {
        case BinaryType::Primitive:
            if (PrimitiveOf(value) != slot.Primitive)
                return "a primitive member holds a value of another type";
            return {};
        case BinaryType::String:
            if (isNull || isString) return {};
            return "a string member holds a value that is no string";
        case BinaryType::Object:
        case BinaryType::SystemClass:
            return {};
        case BinaryType::Class:
            if (isNull || ref) return {};
            return "a class member holds a string or primitive";
        case BinaryType::ObjectArray:
            return arrayOf(BinaryType::Object, PrimitiveType::Null);
        case BinaryType::StringArray:
            return arrayOf(BinaryType::String, PrimitiveType::Null);
        case BinaryType::PrimitiveArray:
            return arrayOf(BinaryType::Primitive, slot.Primitive);
    }
    return "invalid member type";
}

namespace {

// Walks both graphs from their roots in step, pairing nodes one to one.
class Matcher {
public:
    Matcher(const Graph& a, const Graph& b)
        : a(a), b(b), aToB(a.NodeCount(), Unpaired), bToA(b.NodeCount(), Unpaired) {}

    bool Run() {
        if (!Match(a.Root, b.Root)) return false;
        while (!pending.empty()) {
            const auto [x, y] = pending.back();
            pending.pop_back();
            const Node& nx = a.At({x});
            const Node& ny = b.At({y});
            if (nx.Kind != ny.Kind || nx.Count != ny.Count) return false;
            if (nx.Kind == NodeKind::Class) {
                if (nx.Class != ny.Class && !(*nx.Class == *ny.Class)) return false;
            } else if (nx.Array != ny.Array && !(*nx.Array == *ny.Array)) {
                return false;
            }
            const auto vx = a.Values({x});
            const auto vy = b.Values({y});
            for (std::size_t i = 0; i < vx.size(); ++i)
                if (!Match(vx[i], vy[i])) return false;
        }
        return true;
    }

private:
    static constexpr std::uint32_t Unpaired = std::numeric_limits<std::uint32_t>::max();

    bool Match(const Value& x, const Value& y) {
        const ObjectRef* rx = std::get_if<ObjectRef>(&x);
        const ObjectRef* ry = std::get_if<ObjectRef>(&y);
        if (!rx || !ry) return !rx && !ry && SameValue(x, y);
        if (!a.Contains(*rx) || !b.Contains(*ry)) return false;
        std::uint32_t& pairedB = aToB[rx->Index];
        std::uint32_t& pairedA = bToA[ry->Index];
        if (pairedB == Unpaired && pairedA == Unpaired) {
            pairedB = ry->Index;
            pairedA = rx->Index;
            pending.emplace_back(rx->Index, ry->Index);
            return true;
        }
        return pairedB == ry->Index && pairedA == rx->Index;
    }

    const Graph& a;
    const Graph& b;
    std::vector<std::uint32_t> aToB;
    std::vector<std::uint32_t> bToA;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pending;
};

}  // namespace

bool Equivalent(const Graph& a, const Graph& b) {
    return Matcher(a, b).Run();
}

}  // namespace platform::nrbf
