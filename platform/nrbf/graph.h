#pragma once
// The in-memory model of one MS-NRBF object graph. Objects (class records: their class metadata and
// member values in order) and arrays live in one arena and refer to each other by index; strings,
// primitives and nulls are plain values. The model knows no C++ or .NET type: class names are data.
//
// Two graphs are equal (`Equivalent`, `operator==`) when the structure reachable from their roots is
// the same: same classes (name, library, members and types), same arrays, same values, and the same
// sharing of objects. Node order, the record offsets and the `Embedded` placement hint do not count.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::nrbf {

/// The primitive types of the format, with their numbers in the stream.
enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,    // never a member or array type
    String = 18,  // never a member or array type
};

/// How a member's (or an array element's) type is recorded.
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

/// Array shapes this codec reads and writes (arrays with lower bounds other than 0 are refused).
enum class ArrayShape : std::uint8_t { Single = 0, Jagged = 1, Rectangular = 2 };

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

/// .NET's DateTime as the stream holds it: 62 bits of ticks (100 ns since 0001-01-01) and the kind in the
/// top two bits. Kept raw so every value written reads back bit for bit.
struct DateTime {
    static constexpr std::int64_t MaxTicks = 3155378975999999999;  // 9999-12-31 23:59:59.9999999
    static constexpr std::uint64_t TicksMask = 0x3FFFFFFFFFFFFFFFull;

    std::uint64_t Raw = 0;

    static DateTime FromTicks(std::int64_t ticks, DateTimeKind kind) {
        return {(static_cast<std::uint64_t>(ticks) & TicksMask) | (static_cast<std::uint64_t>(kind) << 62)};
    }
    std::int64_t Ticks() const { return static_cast<std::int64_t>(Raw & TicksMask); }
    /// Unspecified, Utc or Local (the stream's fourth kind, a local time in a repeated hour, reads as Local).
    DateTimeKind Kind() const {
        return (Raw >> 62) == 0   ? DateTimeKind::Unspecified
               : (Raw >> 62) == 1 ? DateTimeKind::Utc
                                  : DateTimeKind::Local;
    }
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

/// .NET's TimeSpan: signed ticks of 100 ns.
struct TimeSpan {
    std::int64_t Ticks = 0;
    friend bool operator==(const TimeSpan&, const TimeSpan&) = default;
};

/// .NET's decimal, which the stream holds as its invariant text ("-12.50").
struct Decimal {
    std::string Text = "0";
    friend bool operator==(const Decimal&, const Decimal&) = default;
};

/// A reference to an object or array of the same graph.
struct ObjectRef {
    std::uint32_t Index = 0;
    friend bool operator==(const ObjectRef&, const ObjectRef&) = default;
};

using Null = std::monostate;

/// One member value or array element. A primitive in a slot whose declared type is not that primitive
/// (an `object` member holding 5) is a boxed primitive.
using Value = std::variant<Null, bool, std::uint8_t, std::int8_t, char16_t, std::int16_t, std::uint16_t,
                           std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, float, double, Decimal,
                           TimeSpan, DateTime, std::string, ObjectRef>;

/// The primitive type a value holds; none for null, strings and references.
std::optional<PrimitiveType> PrimitiveOf(const Value& value);
/// Equality of values with floating point compared bit for bit (so NaN equals itself, -0 differs from 0).
bool SameValue(const Value& a, const Value& b);
/// The type's .NET name ("System.Int32"); the primitive's number for an invalid type.
std::string_view PrimitiveName(PrimitiveType type);
/// True for the types a member, array or boxed value may have (not Null, String or an unused number).
bool IsValuePrimitive(PrimitiveType type);

/// The declared type of a member or of an array's elements.
struct TypeSpec {
    BinaryType Kind = BinaryType::Object;
    PrimitiveType Primitive = PrimitiveType::Null;  // Primitive and PrimitiveArray only
    std::string ClassName;                          // SystemClass and Class only
    std::string Library;                            // Class only

    static TypeSpec Of(PrimitiveType primitive) { return {BinaryType::Primitive, primitive, {}, {}}; }
    static TypeSpec String() { return {BinaryType::String, PrimitiveType::Null, {}, {}}; }
    static TypeSpec Object() { return {BinaryType::Object, PrimitiveType::Null, {}, {}}; }
    static TypeSpec SystemClass(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::Null, std::move(name), {}};
    }
    static TypeSpec Class(std::string name, std::string library) {
        return {BinaryType::Class, PrimitiveType::Null, std::move(name), std::move(library)};
    }
    static TypeSpec ObjectArray() { return {BinaryType::ObjectArray, PrimitiveType::Null, {}, {}}; }
    static TypeSpec StringArray() { return {BinaryType::StringArray, PrimitiveType::Null, {}, {}}; }
    static TypeSpec PrimitiveArray(PrimitiveType primitive) {
        return {BinaryType::PrimitiveArray, primitive, {}, {}};
    }

    friend bool operator==(const TypeSpec&, const TypeSpec&) = default;
};

struct MemberInfo {
    std::string Name;
    TypeSpec Type;
    friend bool operator==(const MemberInfo&, const MemberInfo&) = default;
};

/// A class record's metadata. Objects of one class share one instance.
struct ClassInfo {
    std::string Name;
    /// The library (assembly) name; empty for a system class (the platform library).
    std::string Library;
    std::vector<MemberInfo> Members;

    bool IsSystem() const { return Library.empty(); }
    friend bool operator==(const ClassInfo&, const ClassInfo&) = default;
};

struct ArrayInfo {
    ArrayShape Shape = ArrayShape::Single;
    TypeSpec Element;
    /// The lengths of a rectangular array (two or more); empty for single and jagged arrays.
    std::vector<std::int32_t> Dimensions;
    friend bool operator==(const ArrayInfo&, const ArrayInfo&) = default;
};

enum class NodeKind : std::uint8_t { Class, Array };

struct Node {
    NodeKind Kind = NodeKind::Class;
    /// Written in place at its first use (as .NET writes value types: enums, structs), not as a record
    /// of its own after the object that refers to it. A placement hint only: the root never is, and a
    /// writer may still place it on its own.
    bool Embedded = false;
    std::uint32_t First = 0;  // its values in the arena
    std::uint32_t Count = 0;
    std::shared_ptr<const ClassInfo> Class;  // class objects
    std::shared_ptr<const ArrayInfo> Array;  // arrays
    /// Where its record began in the bytes it was read from; 0 for a graph built in memory.
    std::size_t Offset = 0;
};

class Graph {
public:
    /// A class object with one null value per member (the caller fills them).
    ObjectRef AddClass(std::shared_ptr<const ClassInfo> info, bool embedded = false);
    /// An array of `length` null elements (for a rectangular array, the product of its dimensions).
    ObjectRef AddArray(std::shared_ptr<const ArrayInfo> info, std::uint32_t length, bool embedded = false);

    Node& At(ObjectRef ref) { return nodes[ref.Index]; }
    const Node& At(ObjectRef ref) const { return nodes[ref.Index]; }
    bool Contains(ObjectRef ref) const { return ref.Index < nodes.size(); }
    /// The node's member values or elements. Valid until the next node is added.
    std::span<Value> Values(ObjectRef ref);
    std::span<const Value> Values(ObjectRef ref) const;
    /// A class object's member value by name; null when the member does not exist.
    const Value* Member(ObjectRef ref, std::string_view name) const;

    std::size_t NodeCount() const { return nodes.size(); }
    std::size_t ValueCount() const { return values.size(); }
    void Reserve(std::size_t nodeCount, std::size_t valueCount);

    /// The root: a reference to an object or array, or a string.
    Value Root;

private:
    ObjectRef AddNode(NodeKind kind, std::shared_ptr<const ClassInfo> cls,
                      std::shared_ptr<const ArrayInfo> array, std::uint32_t count, bool embedded);

    std::vector<Node> nodes;
    std::vector<Value> values;
};

/// Same structure reachable from both roots (see the file comment).
bool Equivalent(const Graph& a, const Graph& b);
inline bool operator==(const Graph& a, const Graph& b) {
    return Equivalent(a, b);
}

/// Why `value` cannot be held by a slot of type `slot` in `graph`; empty when it can. A reference must
/// point into the graph, and to an array of the right kind when the slot is an array type.
std::string_view SlotMismatch(const TypeSpec& slot, const Value& value, const Graph& graph);

/// The bounds the reader enforces and the writer respects.
struct Limits {
    /// Bytes of one string or name.
    std::size_t MaxStringBytes = 16u << 20;
    /// Bytes of all strings together, a string counted again for each reference to it.
    std::size_t MaxTotalStringBytes = 64u << 20;
    /// Members of one class.
    std::size_t MaxMembers = 4096;
    /// Elements of all arrays together (runs of nulls included).
    std::size_t MaxTotalElements = 1u << 20;
    /// Records nested inside records.
    std::size_t MaxNesting = 1000;
    /// Nesting of objects a schema decodes into C++ objects.
    std::size_t MaxDecodeDepth = 256;
};

}  // namespace platform::nrbf
