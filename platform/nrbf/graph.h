#pragma once
// The in-memory model of one MS-NRBF object graph. Objects (class records: their class metadata and
// member values in order) and arrays live in one arena and refer to each other by index; strings,
// primitives and nulls are plain values. The model knows no C++ or .NET type: class names are data.
//
// Two graphs are equal (`Equivalent`, `operator==`) when the structure reachable from their roots is
// the same: same classes (name, library, members and types), same arrays, same values, and the same
// sharing of objects. Node order, the record offsets and the `Embedded` placement hint do not count.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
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

struct Null {
    friend bool operator==(Null, Null) = default;
};

/// What a Value holds.
enum class ValueKind : std::uint8_t {
    Null,
    Boolean,
    Byte,
    SByte,
    Char,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Single,
    Double,
    Decimal,
    TimeSpan,
    DateTime,
    String,
    Object,
};

namespace detail {
template <class T>
constexpr ValueKind KindOf();
}

/// One member value or array element: null, a primitive, a string, or a reference to an object of the
/// graph. A primitive in a slot whose declared type is not that primitive (an `object` member holding 5)
/// is a boxed primitive. Sixteen bytes: a text (a string, a decimal's digits) of up to 14 bytes is held
/// in place, a longer one in a block of its own.
class Value {
public:
    Value() noexcept { std::memset(bytes, 0, sizeof bytes); }
    Value(Null) noexcept : Value() {}
    Value(bool v) noexcept { Set(ValueKind::Boolean, v); }
    Value(std::uint8_t v) noexcept { Set(ValueKind::Byte, v); }
    Value(std::int8_t v) noexcept { Set(ValueKind::SByte, v); }
    Value(char16_t v) noexcept { Set(ValueKind::Char, v); }
    Value(std::int16_t v) noexcept { Set(ValueKind::Int16, v); }
    Value(std::uint16_t v) noexcept { Set(ValueKind::UInt16, v); }
    Value(std::int32_t v) noexcept { Set(ValueKind::Int32, v); }
    Value(std::uint32_t v) noexcept { Set(ValueKind::UInt32, v); }
    Value(std::int64_t v) noexcept { Set(ValueKind::Int64, v); }
    Value(std::uint64_t v) noexcept { Set(ValueKind::UInt64, v); }
    Value(float v) noexcept { Set(ValueKind::Single, v); }
    Value(double v) noexcept { Set(ValueKind::Double, v); }
    Value(TimeSpan v) noexcept { Set(ValueKind::TimeSpan, v); }
    Value(DateTime v) noexcept { Set(ValueKind::DateTime, v); }
    Value(ObjectRef v) noexcept { Set(ValueKind::Object, v); }
    Value(std::string_view text) { SetText(ValueKind::String, text); }
    Value(const std::string& text) : Value(std::string_view(text)) {}
    Value(const char* text) : Value(std::string_view(text)) {}
    Value(const Decimal& v) { SetText(ValueKind::Decimal, v.Text); }

    Value(const Value& other) {
        if (other.HasBlock())
            SetText(other.Kind(), other.TextView());
        else
            std::memcpy(bytes, other.bytes, sizeof bytes);
    }
    // A text kept in a graph's own store is copied rather than taken, so that a value moved out of a graph
    // never outlives the store (an allocation failure here ends the program, as for any small block).
    Value(Value&& other) noexcept {
        if (other.HasGraphText()) {
            SetText(other.Kind(), other.TextView());
            return;
        }
        std::memcpy(bytes, other.bytes, sizeof bytes);
        other.SetKind(ValueKind::Null);
    }
    Value& operator=(const Value& other) {
        if (this != &other) *this = Value(other);
        return *this;
    }
    Value& operator=(Value&& other) noexcept {
        if (this != &other) {
            Clear();
            if (other.HasGraphText()) {
                SetText(other.Kind(), other.TextView());
                return *this;
            }
            std::memcpy(bytes, other.bytes, sizeof bytes);
            other.SetKind(ValueKind::Null);
        }
        return *this;
    }
    ~Value() { Clear(); }

    // A primitive or a reference is made in place, without a temporary value to move from.
    Value& operator=(Null) noexcept {
        Clear();
        return *this;
    }
    Value& operator=(bool v) noexcept { return Assign(ValueKind::Boolean, v); }
    Value& operator=(std::uint8_t v) noexcept { return Assign(ValueKind::Byte, v); }
    Value& operator=(std::int8_t v) noexcept { return Assign(ValueKind::SByte, v); }
    Value& operator=(char16_t v) noexcept { return Assign(ValueKind::Char, v); }
    Value& operator=(std::int16_t v) noexcept { return Assign(ValueKind::Int16, v); }
    Value& operator=(std::uint16_t v) noexcept { return Assign(ValueKind::UInt16, v); }
    Value& operator=(std::int32_t v) noexcept { return Assign(ValueKind::Int32, v); }
    Value& operator=(std::uint32_t v) noexcept { return Assign(ValueKind::UInt32, v); }
    Value& operator=(std::int64_t v) noexcept { return Assign(ValueKind::Int64, v); }
    Value& operator=(std::uint64_t v) noexcept { return Assign(ValueKind::UInt64, v); }
    Value& operator=(float v) noexcept { return Assign(ValueKind::Single, v); }
    Value& operator=(double v) noexcept { return Assign(ValueKind::Double, v); }
    Value& operator=(TimeSpan v) noexcept { return Assign(ValueKind::TimeSpan, v); }
    Value& operator=(DateTime v) noexcept { return Assign(ValueKind::DateTime, v); }
    Value& operator=(ObjectRef v) noexcept { return Assign(ValueKind::Object, v); }

    ValueKind Kind() const { return static_cast<ValueKind>(bytes[0]); }
    bool IsNull() const { return Kind() == ValueKind::Null; }
    bool IsString() const { return Kind() == ValueKind::String; }
    /// True when the value holds a T (a primitive type, ObjectRef, Null, std::string or Decimal).
    template <class T>
    bool Is() const {
        return Kind() == detail::KindOf<T>();
    }
    /// The T held (a primitive type or ObjectRef), or null when the value holds something else.
    template <class T>
    const T* If() const {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 8,
                      "If<T> takes a primitive type or ObjectRef");
        if (Kind() != detail::KindOf<T>()) return nullptr;
        return std::launder(reinterpret_cast<const T*>(bytes + 8));
    }
    /// The T held; std::bad_variant_access when the value holds something else.
    template <class T>
    T Get() const {
        if (const T* held = If<T>()) return *held;
        throw std::bad_variant_access();
    }
    /// The text of a string; std::bad_variant_access for anything else.
    std::string_view String() const {
        if (!IsString()) throw std::bad_variant_access();
        return TextView();
    }
    /// The decimal held; std::bad_variant_access for anything else.
    Decimal GetDecimal() const {
        if (Kind() != ValueKind::Decimal) throw std::bad_variant_access();
        return Decimal{std::string(TextView())};
    }

private:
    friend class Graph;
    static constexpr std::uint8_t LongText = 0xFF;   // a block of the value's own
    static constexpr std::uint8_t GraphText = 0xFE;  // a block in the store of the graph holding the value
    static constexpr std::size_t InlineText = 14;
    struct Text {
        std::uint32_t size;
        char chars[1];
    };

    void SetKind(ValueKind kind) { bytes[0] = static_cast<unsigned char>(kind); }
    template <class T>
    Value& Assign(ValueKind kind, T v) noexcept {
        Clear();
        Set(kind, v);
        return *this;
    }
    template <class T>
    void Set(ValueKind kind, T v) {
        SetKind(kind);
        ::new (bytes + 8) T(v);
    }
    // Most texts of a graph are short: they are copied in place without a call, as two overlapping
    // words (or halves, or single bytes) covering the text.
    void SetText(ValueKind kind, std::string_view text) {
        const std::size_t n = text.size();
        if (n > InlineText) return SetLongText(kind, text);
        SetKind(kind);
        bytes[1] = static_cast<unsigned char>(n);
        const char* from = text.data();
        unsigned char* to = bytes + 2;
        if (n >= 8) {
            CopyOverlapping<std::uint64_t>(to, from, n);
        } else if (n >= 4) {
            CopyOverlapping<std::uint32_t>(to, from, n);
        } else if (n > 0) {
            to[0] = static_cast<unsigned char>(from[0]);
            to[n / 2] = static_cast<unsigned char>(from[n / 2]);
            to[n - 1] = static_cast<unsigned char>(from[n - 1]);
        }
    }
    template <class Word>
    static void CopyOverlapping(unsigned char* to, const char* from, std::size_t n) {
        Word head, tail;
        std::memcpy(&head, from, sizeof head);
        std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
    }
    void SetLongText(ValueKind kind, std::string_view text);
    bool HasText() const { return Kind() == ValueKind::String || Kind() == ValueKind::Decimal; }
    bool HasLongText() const { return HasText() && bytes[1] == LongText; }
    bool HasGraphText() const { return HasText() && bytes[1] == GraphText; }
    bool HasBlock() const { return HasText() && bytes[1] >= GraphText; }
    const Text* LongTextBlock() const { return *std::launder(reinterpret_cast<Text* const*>(bytes + 8)); }
    void SetGraphText(ValueKind kind, const Text* block) {
        SetKind(kind);
        bytes[1] = GraphText;
        ::new (bytes + 8) const Text*(block);
    }
    std::string_view TextView() const {
        if (bytes[1] < GraphText) return {reinterpret_cast<const char*>(bytes + 2), bytes[1]};
        const Text* text = LongTextBlock();
        return {text->chars, text->size};
    }
    void Clear() noexcept {
        if (HasLongText()) ::operator delete(const_cast<Text*>(LongTextBlock()));
        SetKind(ValueKind::Null);
    }

    // [0] the kind; [1] a text's inline size or LongText; [2, 16) an inline text; [8, 16) a primitive,
    // a reference or the block of a long text.
    alignas(8) unsigned char bytes[16];
};

namespace detail {
template <class T>
constexpr ValueKind KindOf() {
    if constexpr (std::is_same_v<T, Null>)
        return ValueKind::Null;
    else if constexpr (std::is_same_v<T, bool>)
        return ValueKind::Boolean;
    else if constexpr (std::is_same_v<T, std::uint8_t>)
        return ValueKind::Byte;
    else if constexpr (std::is_same_v<T, std::int8_t>)
        return ValueKind::SByte;
    else if constexpr (std::is_same_v<T, char16_t>)
        return ValueKind::Char;
    else if constexpr (std::is_same_v<T, std::int16_t>)
        return ValueKind::Int16;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return ValueKind::UInt16;
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return ValueKind::Int32;
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return ValueKind::UInt32;
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return ValueKind::Int64;
    else if constexpr (std::is_same_v<T, std::uint64_t>)
        return ValueKind::UInt64;
    else if constexpr (std::is_same_v<T, float>)
        return ValueKind::Single;
    else if constexpr (std::is_same_v<T, double>)
        return ValueKind::Double;
    else if constexpr (std::is_same_v<T, Decimal>)
        return ValueKind::Decimal;
    else if constexpr (std::is_same_v<T, TimeSpan>)
        return ValueKind::TimeSpan;
    else if constexpr (std::is_same_v<T, DateTime>)
        return ValueKind::DateTime;
    else if constexpr (std::is_same_v<T, std::string>)
        return ValueKind::String;
    else if constexpr (std::is_same_v<T, ObjectRef>)
        return ValueKind::Object;
    else
        static_assert(sizeof(T) == 0, "no value kind for this type");
}
}  // namespace detail

/// The primitive type a value holds; none for null, strings and references.
std::optional<PrimitiveType> PrimitiveOf(const Value& value);
/// Equality of values with floating point compared bit for bit (so NaN equals itself, -0 differs from 0).
bool SameValue(const Value& a, const Value& b);
bool operator==(const Value& a, const Value& b);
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
    /// Whether every member is of a primitive type (enumerations, plain structs): the values of such an
    /// object follow its record at once, with nothing to nest.
    bool AllPrimitive() const;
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

class Graph;

struct Node {
    NodeKind Kind = NodeKind::Class;
    /// Written in place at its first use (as .NET writes value types: enums, structs), not as a record
    /// of its own after the object that refers to it. A placement hint only: the root never is, and a
    /// writer may still place it on its own.
    bool Embedded = false;
    /// Its member values or elements.
    std::uint32_t Count = 0;
    const ClassInfo* Class = nullptr;  // class objects; the graph holds the metadata
    const ArrayInfo* Array = nullptr;  // arrays; likewise
    /// Where its record began in the bytes it was read from; 0 for a graph built in memory.
    std::size_t Offset = 0;

private:
    friend class Graph;
    Value* values = nullptr;  // in the graph's arena
};

class Graph {
public:
    Graph() = default;
    Graph(Graph&& other) noexcept;
    Graph& operator=(Graph&& other) noexcept;
    Graph(const Graph& other);
    Graph& operator=(const Graph& other);
    ~Graph();

    /// A class object with one null value per member (the caller fills them). The graph keeps the
    /// metadata alive; objects of one class share one instance.
    ObjectRef AddClass(const std::shared_ptr<const ClassInfo>& info, bool embedded = false) {
        if (!info) NoMetadata("a class object needs class metadata");
        const auto count = static_cast<std::uint32_t>(info->Members.size());
        return AddNode(NodeKind::Class, Hold(info), nullptr, count, embedded);
    }
    /// An array of `length` null elements (for a rectangular array, the product of its dimensions).
    ObjectRef AddArray(const std::shared_ptr<const ArrayInfo>& info, std::uint32_t length,
                       bool embedded = false) {
        if (!info) NoMetadata("an array needs array metadata");
        return AddNode(NodeKind::Array, nullptr, Hold(info), length, embedded);
    }
    /// A class object of the same class as `sample`, or an array like it of `length` elements.
    ObjectRef AddLike(ObjectRef sample, std::uint32_t length, bool embedded = false) {
        const Node& like = nodes.at(sample.Index);
        if (like.Kind == NodeKind::Class)
            return AddNode(NodeKind::Class, like.Class, nullptr, like.Count, embedded);
        return AddNode(NodeKind::Array, nullptr, like.Array, length, embedded);
    }
    /// Gives a class object other metadata with as many members.
    void SetClass(ObjectRef ref, const std::shared_ptr<const ClassInfo>& info);

    Node& At(ObjectRef ref) { return nodes[ref.Index]; }
    const Node& At(ObjectRef ref) const { return nodes[ref.Index]; }
    bool Contains(ObjectRef ref) const { return ref.Index < nodes.size(); }
    /// The node's member values or elements; they stay where they are while the graph lives.
    std::span<Value> Values(ObjectRef ref) { return {nodes[ref.Index].values, nodes[ref.Index].Count}; }
    std::span<const Value> Values(ObjectRef ref) const {
        return {nodes[ref.Index].values, nodes[ref.Index].Count};
    }
    /// Puts a string into `slot`, one of this graph's values. A long text goes to the graph's own store,
    /// freed with the graph, rather than to a block of its own: readers put thousands.
    void SetString(Value& slot, std::string_view text) {
        if (text.size() <= Value::InlineText) {
            std::destroy_at(&slot);
            std::construct_at(&slot, text);
            return;
        }
        SetLongString(slot, text);
    }
    /// A class object's member value by name; null when the member does not exist.
    const Value* Member(ObjectRef ref, std::string_view name) const;

    std::size_t NodeCount() const { return nodes.size(); }
    std::size_t ValueCount() const { return valueCount; }
    /// Room for this many nodes and values before the graph allocates again.
    void Reserve(std::size_t nodeCount, std::size_t valueCount);

    /// The root: a reference to an object or array, or a string.
    Value Root;

private:
    // Readers add nodes by the thousand, so the common case (room in the current chunk) is inline.
    ObjectRef AddNode(NodeKind kind, const ClassInfo* cls, const ArrayInfo* array, std::uint32_t count,
                      bool embedded) {
        if (nodes.size() >= 0xFFFFFFFFu) TooLarge();
        Value* data = Allocate(count);
        Node& node = nodes.emplace_back();
        node.Kind = kind;
        node.Embedded = embedded;
        node.Count = count;
        node.Class = cls;
        node.Array = array;
        node.values = data;
        return {static_cast<std::uint32_t>(nodes.size() - 1)};
    }
    Value* Allocate(std::uint32_t count) {
        valueCount += count;
        if (count == 0) return nullptr;
        if (count > chunkLeft) NewChunk(count);
        Value* data = chunkNext;
        std::uninitialized_value_construct_n(data, count);
        chunkNext += count;
        chunkLeft -= count;
        return data;
    }
    void SetLongString(Value& slot, std::string_view text);
    void NewChunk(std::size_t atLeast);
    void PushChunk(std::size_t size);
    void CountLastChunk() noexcept;
    [[noreturn]] static void TooLarge();
    // Keeps the metadata alive once. Objects of one class come in runs, so the last ones held are
    // remembered by address and a hit costs no reference count.
    template <class T>
    const T* Hold(const std::shared_ptr<const T>& info) {
        const T* raw = info.get();
        const void*& recent =
            recentlyHeld[(reinterpret_cast<std::uintptr_t>(raw) >> 4) % recentlyHeld.size()];
        if (recent != raw) HoldNew(recent, info);
        return raw;
    }
    void HoldNew(const void*& recent, std::shared_ptr<const void> info);
    [[noreturn]] static void NoMetadata(const char* what);
    void Release() noexcept;
    void Take(Graph& other) noexcept;

    std::vector<Node> nodes;
    // Values live in chunks that never move, so a node's values stay put as the graph grows. A chunk's
    // values are made only as nodes take them, so the unused end of a chunk is never touched.
    struct Chunk {
        struct Free {
            void operator()(Value* p) const { ::operator delete(p); }
        };
        std::unique_ptr<Value, Free> storage;
        std::size_t used = 0;  // values made; for the last chunk, kept in `chunkNext` until it is full
    };
    std::vector<Chunk> chunks;
    Value* chunkNext = nullptr;
    std::size_t chunkLeft = 0;
    std::size_t chunkSize = 0;
    std::size_t valueCount = 0;
    // The store of long texts: blocks that never move, taken in turn, freed only with the graph.
    std::vector<std::unique_ptr<unsigned char[]>> textBlocks;
    unsigned char* textNext = nullptr;
    std::size_t textLeft = 0;
    std::size_t textBlockSize = 0;
    // The metadata the nodes point to, each instance once.
    std::vector<std::shared_ptr<const void>> held;
    std::unordered_set<const void*> heldSet;
    std::array<const void*, 16> recentlyHeld{};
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
