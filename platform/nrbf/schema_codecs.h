#pragma once
// Internal to the schema (platform/nrbf/schema.h includes it after its storage selectors): the encoder
// and decoder that codecs work through, and one codec per stored form (primitives, texts, registered
// classes and enumerations, nullable and shared members, arrays, lists and dictionaries), chosen for a
// member by its C++ type. Their speed is measured by bench/nrbf_bench against the reference formatter.

#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/nrbf/error.h"
#include "platform/nrbf/graph.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

namespace platform::nrbf {

class Schema;
class Encoder;
class Decoder;

namespace detail {

/// An open-addressing map keyed by a pair of pointers (the first never null), for the identity lookups
/// done once per object.
template <class V>
class PointerPairMap {
public:
    V* Find(const void* a, const void* b) {
        if (slots.empty()) return nullptr;
        for (std::size_t i = Hash(a, b);; i = (i + 1) & (slots.size() - 1)) {
            Slot& s = slots[i];
            if (!s.a) return nullptr;
            if (s.a == a && s.b == b) return &s.value;
        }
    }
    const V* Find(const void* a, const void* b) const {
        return const_cast<PointerPairMap*>(this)->Find(a, b);
    }
    /// Adds an entry for a key not yet held.
    void Insert(const void* a, const void* b, V value) {
        if (2 * (used + 1) > slots.size()) Grow();
        Place(a, b, std::move(value));
    }

private:
    struct Slot {
        const void* a = nullptr;
        const void* b = nullptr;
        V value{};
    };
    std::size_t Hash(const void* a, const void* b) const {
        std::uint64_t h = reinterpret_cast<std::uintptr_t>(a) * 0x9E3779B97F4A7C15ull ^
                          reinterpret_cast<std::uintptr_t>(b) * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 29;
        return static_cast<std::size_t>(h) & (slots.size() - 1);
    }
    void Place(const void* a, const void* b, V value) {
        std::size_t i = Hash(a, b);
        while (slots[i].a) i = (i + 1) & (slots.size() - 1);
        slots[i] = {a, b, std::move(value)};
        ++used;
    }
    void Grow() {
        std::vector<Slot> old(std::max<std::size_t>(64, slots.size() * 2));
        old.swap(slots);
        used = 0;
        for (Slot& s : old)
            if (s.a) Place(s.a, s.b, std::move(s.value));
    }
    std::vector<Slot> slots;
    std::size_t used = 0;
};

}  // namespace detail

/// Builds the graph of one C++ object graph. Codecs use it; callers use `Schema::ToGraph`.
class Encoder {
public:
    explicit Encoder(Graph& graph) : graph(graph) {}

    Graph& Out() { return graph; }
    /// Node creation for codecs: a codec creates its own node first, before those of its members, so
    /// that a shared object being encoded is known by its node before its members are (cycles end).
    ObjectRef AddClass(const std::shared_ptr<const ClassInfo>& info, bool embedded = false) {
        const ObjectRef ref = graph.AddClass(info, embedded);
        if (pending.first) Claim(ref);
        return ref;
    }
    ObjectRef AddArray(const std::shared_ptr<const ArrayInfo>& info, std::uint32_t length) {
        const ObjectRef ref = graph.AddArray(info, length);
        if (pending.first) Claim(ref);
        return ref;
    }

    /// The node already made for this C++ object (held through shared pointers), if any.
    std::optional<ObjectRef> FindShared(const void* object, const std::type_info& type) const {
        if (const std::uint32_t* held = shared.Find(object, &type)) return ObjectRef{*held};
        return std::nullopt;
    }
    /// Encodes a shared object: the first node made inside `encode` becomes the object's stored form.
    template <class F>
    void EncodeShared(const void* object, const std::type_info& type, F&& encode) {
        pending = {object, &type};
        encode();
        pending = {};  // a stored form that is no object (a string) is not shared
    }
    /// The one comparer object of this class in the graph (.NET shares the default comparer).
    ObjectRef Comparer(const std::shared_ptr<const ClassInfo>& info);

private:
    void Claim(ObjectRef ref);

    Graph& graph;
    // Objects are told apart by address and C++ type (the type's identity object, not its name).
    detail::PointerPairMap<std::uint32_t> shared;
    std::pair<const void*, const std::type_info*> pending{};
    std::unordered_map<std::string_view, ObjectRef> comparers;  // by class name
};

/// Reads C++ objects out of one graph. Codecs use it; callers use `Schema::FromGraph`.
class Decoder {
public:
    Decoder(const Graph& graph, const Limits& limits);

    const Graph& In() const { return graph; }
    /// A DecodingError at the record of the object being decoded.
    [[noreturn]] void Fail(std::string detail) const;
    [[noreturn]] void FailAt(ObjectRef at, std::string detail) const;

    /// The class object `value` refers to (`ExpectClass`), which must be of the class `expected` names
    /// (its name and library; empty: the platform library), with the given members (an optional one
    /// may be absent). `Slots` returns the member slots in the order asked, -1 for an absent optional
    /// member; `owner` keys the cached mapping.
    struct Want {
        std::string Name;
        bool Optional = false;
    };
    // The checks made for every object are forced inline: a unit that registers many classes reaches
    // the compiler's limit of inlining growth, and a call costs as much as the check itself.
    [[gnu::always_inline]] ObjectRef ExpectClass(const Value& value, const std::string& what) {
        if (!value.Is<ObjectRef>()) [[unlikely]]
            NotAClass(value, what);
        const ObjectRef ref = *value.If<ObjectRef>();
        if (ref.Index >= nodeCount || graph.At(ref).Kind != NodeKind::Class) [[unlikely]]
            NotAClass(value, what);
        return ref;
    }
    [[gnu::always_inline]] const std::int32_t* Slots(ObjectRef object, const void* owner,
                                                     const ClassInfo& expected, std::span<const Want> wants) {
        // Objects of one class come in runs: the cache in front is looked at here, in the caller.
        const void* info = graph.At(object).Class;
        const RecentSlots& hit = recent[RecentIndex(info, owner)];
        if (hit.info == info && hit.owner == owner) [[likely]]
            return hit.slots;
        return FindSlots(object, owner, expected, wants);
    }
    /// The value of the first member `owner` asks for (one that is not optional) of the class object
    /// `value` refers to, when an object of its class has been through `Slots` for that owner before;
    /// null otherwise (also for anything that is no class object), and then `ExpectClass` and `Slots`
    /// say what is wrong.
    [[gnu::always_inline]] const Value* KnownSingleMember(const Value& value, const void* owner) const {
        if (!value.Is<ObjectRef>()) return nullptr;
        const ObjectRef ref = *value.If<ObjectRef>();
        if (ref.Index >= nodeCount) return nullptr;
        const Node& node = graph.At(ref);
        if (node.Kind != NodeKind::Class) return nullptr;
        const RecentSlots& hit = recent[RecentIndex(node.Class, owner)];
        if (hit.info != node.Class || hit.owner != owner) return nullptr;
        return &graph.Values(ref)[hit.slots[0]];
    }
    /// The array `value` refers to (single or jagged).
    ObjectRef ExpectArray(const Value& value, std::string_view what);

    /// Marks an object as being decoded: a second visit before it ends is a cycle; also bounds depth and
    /// the total work (objects shared in the input and copied in C++ count each time).
    class Visit {
    public:
        [[gnu::always_inline]] Visit(Decoder& d, ObjectRef o)
            : decoder(d), object(o.Index), parent(d.current) {
            // One test of all three bounds on the way in; which one was passed is sorted out (in their
            // order) only when one was. The work counted before the test is never used once it fails.
            d.work += d.graph.At(o).Count + 1;
            if (d.active[o.Index] != Mark::Idle || d.depth >= d.maxDepth || d.work > d.workLimit) [[unlikely]]
                d.Refuse(o);
            d.active[o.Index] = Mark::Active;
            ++d.depth;
            d.current = o.Index;
        }
        [[gnu::always_inline]] ~Visit() {
            decoder.active[object] = Mark::Idle;
            --decoder.depth;
            decoder.current = parent;
        }
        Visit(const Visit&) = delete;
        Visit& operator=(const Visit&) = delete;

    private:
        Decoder& decoder;
        std::uint32_t object;
        std::uint32_t parent;
    };

    /// What the node was decoded into as a shared object of this C++ type; null when it was not.
    const std::shared_ptr<void>* FindShared(ObjectRef object, const std::type_info& type) const {
        if (object.Index >= sharedIndex.size() || sharedIndex[object.Index] == 0) return nullptr;
        const Shared& held = decodedShared[sharedIndex[object.Index] - 1];
        return held.type == &type ? &held.object : nullptr;
    }
    /// Records what the node was decoded into; the first C++ type it was decoded as keeps it.
    void AddShared(ObjectRef object, const std::type_info& type, const std::shared_ptr<void>& decoded) {
        if (sharedIndex.empty()) [[unlikely]]
            sharedIndex.resize(nodeCount);
        std::uint32_t& index = sharedIndex[object.Index];
        if (index != 0) return;
        decodedShared.push_back({&type, decoded});
        index = static_cast<std::uint32_t>(decodedShared.size());
    }

private:
    static constexpr std::uint32_t NoObject = 0xFFFFFFFFu;
    // Whether a node is being decoded. Not a character type, so that marking a node is known not to
    // change the graph the decoder reads (and loads from it need not be repeated after).
    enum class Mark : std::uint8_t { Idle, Active };
    struct RecentSlots {
        const void* info = nullptr;
        const void* owner = nullptr;
        const std::int32_t* slots = nullptr;  // in `slotBlocks`
    };
    // The cache slot of a (metadata, owner) pair. Both are heap addresses with their low bits always
    // clear, so they are mixed by multiplication and the slot taken from the top bits.
    static std::size_t RecentIndex(const void* info, const void* owner) {
        constexpr std::uint64_t mix = 0x9E3779B97F4A7C15ull;
        const std::uint64_t h =
            (reinterpret_cast<std::uintptr_t>(info) * mix) ^ reinterpret_cast<std::uintptr_t>(owner);
        static_assert(std::tuple_size_v<decltype(recent)> == 64, "the slot is the top six bits");
        return static_cast<std::size_t>((h * mix) >> 58);
    }
    struct Shared {
        const std::type_info* type = nullptr;
        std::shared_ptr<void> object;
    };

    [[noreturn]] void NotAClass(const Value& value, std::string_view what) const;
    [[noreturn]] void Refuse(ObjectRef object) const;
    const std::int32_t* FindSlots(ObjectRef object, const void* owner, const ClassInfo& expected,
                                  std::span<const Want> wants);
    std::int32_t* NewSlots(std::size_t count);

    const Graph& graph;
    std::size_t nodeCount;  // the graph's, which does not change while it is decoded
    std::vector<Mark> active;
    std::size_t depth = 0;
    std::size_t maxDepth;
    std::size_t work = 0;
    std::size_t workLimit;
    std::uint32_t current = NoObject;
    // The member slots of each (metadata, owner) pair met, in blocks that never move, since codecs
    // hold on to them while they decode the members.
    detail::PointerPairMap<const std::int32_t*> slots;
    std::vector<std::unique_ptr<std::int32_t[]>> slotBlocks;
    std::span<std::int32_t> slotsFree;     // the unused end of the last block
    std::array<RecentSlots, 64> recent{};  // a direct-mapped cache in front of `slots`
    // What nodes were decoded into through a shared pointer (a node asked for as a second C++ type,
    // which only a hostile input makes happen, is decoded again instead): per node, one more than its
    // place in `decodedShared`, or 0. Few nodes are held through shared pointers, so the table per node
    // stays small.
    std::vector<std::uint32_t> sharedIndex;
    std::vector<Shared> decodedShared;
};

namespace detail {

/// What every codec knows about its stored type once resolved.
struct TypeFacts {
    TypeSpec Spec;           // the declared type of a member holding it
    std::string TypeName;    // "Ostrevan.Cub", "System.Int32", "System.String[]"
    std::string Library;     // empty: the platform library
    bool ValueType = false;  // a .NET value type: stored in place, never null
    bool IsArray = false;
    bool IsEnum = false;
};

/// "Name, Library" as generic class names spell their arguments.
std::string QualifiedName(const TypeFacts& facts, const Schema& schema);
/// The member type of an array whose elements are of this type.
TypeSpec ArraySpecOf(const TypeFacts& element);
/// The size of the bucket table .NET's dictionary has after `count` additions to an empty one.
std::int32_t DictionaryHashSize(std::size_t count);
/// A short description of what a value holds, for error messages.
std::string Describe(const Value& value);

/// A registered C++ type.
struct EntryBase {
    virtual ~EntryBase() = default;
    virtual void Resolve(const Schema& schema) = 0;
    TypeFacts Facts;
};

template <class T>
struct TypedEntry : EntryBase {
    virtual void Encode(Encoder& encoder, const T& object, Value& out) const = 0;
    virtual void Decode(Decoder& decoder, const Value& stored, T& object) const = 0;
};

std::string JoinPath(const std::string& step, const std::string& detail);

/// Throws the error again with one more step of the member path in front.
[[noreturn]] void ThrowWithStep(const DecodingError& e, const std::string& step);

// Runs f; a decoding error comes out with one more step of the member path (made only then) in front.
// Forced inline, so that a hot loop keeps nothing but the decoding and the try block.
template <class Step, class F>
[[gnu::always_inline]] inline void WithPath(const Step& step, F&& f) {
    try {
        f();
    } catch (const DecodingError& e) {
        ThrowWithStep(e, step());
    }
}

// The failures of the codecs that are decoded most, kept out of line so that the paths that succeed
// stay small enough to be inlined where they are used.
[[noreturn]] void NotOfType(const Decoder& d, const std::string& typeName, const Value& found);
[[noreturn]] void NotAString(const Decoder& d, const Value& found);
[[noreturn]] void NotAnEnumValue(const Decoder& d, ObjectRef at, const std::string& enumName,
                                 const Value& stored);

// --- primitives and strings --------------------------------------------------------------------------

template <class M>
constexpr std::optional<PrimitiveType> PrimitiveTypeOf() {
    if constexpr (std::is_same_v<M, bool>)
        return PrimitiveType::Boolean;
    else if constexpr (std::is_same_v<M, std::uint8_t>)
        return PrimitiveType::Byte;
    else if constexpr (std::is_same_v<M, std::int8_t>)
        return PrimitiveType::SByte;
    else if constexpr (std::is_same_v<M, char16_t>)
        return PrimitiveType::Char;
    else if constexpr (std::is_same_v<M, std::int16_t>)
        return PrimitiveType::Int16;
    else if constexpr (std::is_same_v<M, std::uint16_t>)
        return PrimitiveType::UInt16;
    else if constexpr (std::is_same_v<M, std::int32_t>)
        return PrimitiveType::Int32;
    else if constexpr (std::is_same_v<M, std::uint32_t>)
        return PrimitiveType::UInt32;
    else if constexpr (std::is_same_v<M, std::int64_t>)
        return PrimitiveType::Int64;
    else if constexpr (std::is_same_v<M, std::uint64_t>)
        return PrimitiveType::UInt64;
    else if constexpr (std::is_same_v<M, float>)
        return PrimitiveType::Single;
    else if constexpr (std::is_same_v<M, double>)
        return PrimitiveType::Double;
    else if constexpr (std::is_same_v<M, Decimal>)
        return PrimitiveType::Decimal;
    else if constexpr (std::is_same_v<M, TimeSpan>)
        return PrimitiveType::TimeSpan;
    else if constexpr (std::is_same_v<M, DateTime>)
        return PrimitiveType::DateTime;
    else
        return std::nullopt;
}

template <class M>
concept Primitive = PrimitiveTypeOf<M>()
.has_value();

template <class M>
class PrimitiveCodec {
public:
    void Resolve(const Schema&) {
        constexpr PrimitiveType type = *PrimitiveTypeOf<M>();
        facts.Spec = TypeSpec::Of(type);
        facts.TypeName = std::string(PrimitiveName(type));
        facts.ValueType = true;
    }
    const TypeFacts& Facts() const { return facts; }
    void Encode(Encoder&, const M& v, Value& out) const { out = v; }
    void Decode(Decoder& d, const Value& v, M& out) const {
        if (!v.template Is<M>()) [[unlikely]]
            NotOfType(d, facts.TypeName, v);
        out = *v.template If<M>();
    }

private:
    TypeFacts facts;
};

class StringCodec {
public:
    void Resolve(const Schema&) {
        facts.Spec = TypeSpec::String();
        facts.TypeName = "System.String";
    }
    const TypeFacts& Facts() const { return facts; }
    void Encode(Encoder&, const std::string& v, Value& out) const { out = v; }
    void Decode(Decoder& d, const Value& v, std::string& out) const {
        if (!v.IsString()) [[unlikely]]
            NotAString(d, v);
        out.assign(v.String());
    }

private:
    TypeFacts facts;
};

// --- registered types --------------------------------------------------------------------------------

template <class E>
class EnumEntry;

template <class T>
class RegisteredCodec {
public:
    void Resolve(const Schema& schema);
    const TypeFacts& Facts() const { return entry->Facts; }
    void Encode(Encoder& e, const T& v, Value& out) const { entry->Encode(e, v, out); }
    void Decode(Decoder& d, const Value& v, T& out) const {
        // Enumerations are the most frequent records and the smallest: their entry is called directly,
        // so that reading one is inlined where it is held.
        if constexpr (std::is_enum_v<T>) {
            if (enumEntry) {
                enumEntry->Read(d, v, out);
                return;
            }
        }
        entry->Decode(d, v, out);
    }

private:
    const TypedEntry<T>* entry = nullptr;
    const EnumEntry<T>* enumEntry = nullptr;  // when T is an enumeration registered as one
};

// --- nullable and shared -----------------------------------------------------------------------------

template <class W>
struct NullableTraits;
template <class X>
struct NullableTraits<std::optional<X>> {
    using Inner = X;
    static void Reset(std::optional<X>& w) { w.reset(); }
    static X& Make(std::optional<X>& w) { return w.emplace(); }
};
template <class X>
struct NullableTraits<std::unique_ptr<X>> {
    using Inner = X;
    static void Reset(std::unique_ptr<X>& w) { w.reset(); }
    static X& Make(std::unique_ptr<X>& w) {
        w = std::make_unique<X>();
        return *w;
    }
};

void RequireReferenceType(const TypeFacts& facts);

template <class W, class InnerCodec>
class NullableCodec {
public:
    using Traits = NullableTraits<W>;
    static_assert(!Primitive<typename Traits::Inner>, "a primitive member cannot be null in a stored graph");

    void Resolve(const Schema& schema) {
        inner.Resolve(schema);
        RequireReferenceType(inner.Facts());
    }
    const TypeFacts& Facts() const { return inner.Facts(); }
    void Encode(Encoder& e, const W& v, Value& out) const {
        if (v)
            inner.Encode(e, *v, out);
        else
            out = Null{};
    }
    void Decode(Decoder& d, const Value& v, W& out) const {
        if (v.IsNull()) {
            Traits::Reset(out);
            return;
        }
        if constexpr (std::is_same_v<W, std::optional<std::string>> &&
                      std::is_same_v<InnerCodec, StringCodec>) {
            // A text is made straight from the stored one, not made empty and then assigned (which is
            // what a value of another type still finds).
            if (!v.IsString()) [[unlikely]] {
                out.emplace();
                NotAString(d, v);
            }
            out.emplace(v.String());
            return;
        }
        inner.Decode(d, v, Traits::Make(out));
    }

private:
    InnerCodec inner;
};

template <class X, class InnerCodec>
class SharedCodec {
public:
    void Resolve(const Schema& schema) {
        inner.Resolve(schema);
        RequireReferenceType(inner.Facts());
    }
    const TypeFacts& Facts() const { return inner.Facts(); }
    void Encode(Encoder& e, const std::shared_ptr<X>& v, Value& out) const {
        if (!v) {
            out = Null{};
        } else if (v.use_count() == 1) {
            // No other pointer shares the object, so nothing else can reach it: it needs no identity.
            inner.Encode(e, *v, out);
        } else if (const auto held = e.FindShared(v.get(), typeid(X))) {
            out = *held;
        } else {
            e.EncodeShared(v.get(), typeid(X), [&] { inner.Encode(e, *v, out); });
        }
    }
    void Decode(Decoder& d, const Value& v, std::shared_ptr<X>& out) const {
        if (v.IsNull()) {
            out.reset();
            return;
        }
        const ObjectRef* ref = v.template If<ObjectRef>();
        if (ref) {
            if (const std::shared_ptr<void>* held = d.FindShared(*ref, typeid(X))) {
                out = std::static_pointer_cast<X>(*held);
                return;
            }
        }
        auto made = std::make_shared<X>();
        inner.Decode(d, v, *made);
        if (ref) d.AddShared(*ref, typeid(X), made);
        out = std::move(made);
    }

private:
    InnerCodec inner;
};

// --- sequences and maps ------------------------------------------------------------------------------

template <class S>
concept Sequence = requires(S s, const S cs, typename S::value_type v) {
    typename S::value_type;
    cs.begin();
    cs.end();
    cs.size();
    s.clear();
    s.push_back(std::move(v));
};

template <class S>
void ReserveIfPossible(S& s, std::size_t n) {
    if constexpr (requires { s.reserve(n); }) s.reserve(n);
}

/// Fills an empty sequence with the primitives the values hold; false at the first value that holds no M.
template <class M, class S>
bool ReadPrimitives(std::span<const Value> values, S& out) {
    if constexpr (std::is_same_v<M, bool> && requires { out.resize(values.size()), out[0] = true; }) {
        // Flags (packed, in a vector<bool>) start clear and only the set ones are written.
        out.resize(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (!values[i].template Is<bool>()) return false;
            if (*values[i].template If<bool>()) out[i] = true;
        }
    } else if constexpr (requires { out.resize(values.size()); }) {
        // Written through a local iterator, which (unlike the sequence's own end) stays in a register.
        out.resize(values.size());
        auto it = out.begin();
        for (const Value& v : values) {
            if (!v.template Is<M>()) return false;
            *it++ = *v.template If<M>();
        }
    } else {
        for (const Value& v : values) {
            if (!v.template Is<M>()) return false;
            out.push_back(*v.template If<M>());
        }
    }
    return true;
}

/// Fills an empty sequence with the texts the values hold (and nulls, for optional texts); false at the
/// first value that holds anything else.
template <class S>
bool ReadTexts(std::span<const Value> values, S& out) {
    using E = typename S::value_type;
    for (const Value& v : values) {
        if (v.IsString()) {
            // Made in place from the stored text, not made empty, assigned and moved.
            if constexpr (requires { out.emplace_back(v.String()); })
                out.emplace_back(v.String());
            else
                out.push_back(E(v.String()));
        } else if (std::is_same_v<E, std::optional<std::string>> && v.IsNull()) {
            out.push_back(E());
        } else {
            return false;
        }
    }
    return true;
}

template <class S, class ElementCodec>
class ArrayCodec {
public:
    using E = typename S::value_type;

    void Resolve(const Schema& schema) {
        element.Resolve(schema);
        const TypeFacts& ef = element.Facts();
        facts.Spec = ArraySpecOf(ef);
        facts.TypeName = ef.TypeName + "[]";
        facts.Library = ef.Library;
        facts.IsArray = true;
        auto a = std::make_shared<ArrayInfo>();
        a->Shape = ef.IsArray ? ArrayShape::Jagged : ArrayShape::Single;
        a->Element = ef.Spec;
        info = std::move(a);
    }
    const TypeFacts& Facts() const { return facts; }
    const ElementCodec& Element() const { return element; }
    const std::shared_ptr<const ArrayInfo>& Info() const { return info; }

    /// An array of `capacity` slots holding the sequence's elements first; the rest hold E() for value
    /// types and null otherwise.
    void EncodeArray(Encoder& e, const S& s, std::size_t capacity, Value& out) const {
        const ObjectRef array = e.AddArray(info, static_cast<std::uint32_t>(capacity));
        out = array;
        Value* slot = e.Out().Values(array).data();
        for (const auto& item : s) element.Encode(e, item, *slot++);
        if (s.size() < capacity && element.Facts().ValueType) {
            const E blank{};
            for (std::size_t i = s.size(); i < capacity; ++i) element.Encode(e, blank, *slot++);
        }
    }
    void Encode(Encoder& e, const S& s, Value& out) const { EncodeArray(e, s, s.size(), out); }

    /// The first `count` elements of the array `v` refers to (all of them when `count` is none).
    void DecodeArray(Decoder& d, const Value& v, S& out, std::optional<std::size_t> count) const {
        const ObjectRef array = d.ExpectArray(v, facts.TypeName);
        Decoder::Visit visit(d, array);
        const auto elements = d.In().Values(array);
        const std::size_t n = count.value_or(elements.size());
        if (n > elements.size()) d.FailAt(array, "a list whose size passes its array's length");
        out.clear();
        ReserveIfPossible(out, n);
        // Runs of primitives (flags, counts) and of texts are read in one tight loop; at a value of
        // another type the loop below reads them again, to say which and where.
        if constexpr (std::is_same_v<ElementCodec, PrimitiveCodec<E>>) {
            if (ReadPrimitives<E>(elements.first(n), out)) return;
            out.clear();
        } else if constexpr (std::is_same_v<ElementCodec, StringCodec> ||
                             std::is_same_v<ElementCodec,
                                            NullableCodec<std::optional<std::string>, StringCodec>>) {
            if (ReadTexts(elements.first(n), out)) return;
            out.clear();
        }
        for (std::size_t i = 0; i < n; ++i) {
            E item{};
            WithPath([i] { return "[" + std::to_string(i) + "]"; },
                     [&] { element.Decode(d, elements[i], item); });
            out.push_back(std::move(item));
        }
    }
    void Decode(Decoder& d, const Value& v, S& out) const { DecodeArray(d, v, out, std::nullopt); }

private:
    ElementCodec element;
    TypeFacts facts;
    std::shared_ptr<const ArrayInfo> info;
};

std::shared_ptr<const ClassInfo> ListClassInfo(std::string name, std::string library, std::string_view prefix,
                                               const TypeSpec& items);

/// The layout of .NET's List<E>: "_items", "_size", "_version", optionally prefixed.
template <class S, class ElementCodec>
class ListLayout {
public:
    void Resolve(const Schema& schema, std::string name, std::string library, std::string_view prefix) {
        items.Resolve(schema);
        info = ListClassInfo(std::move(name), std::move(library), prefix, items.Facts().Spec);
        wants.clear();
        for (const auto& m : info->Members) wants.push_back({m.Name, false});
    }
    const ArrayCodec<S, ElementCodec>& Items() const { return items; }

    void Encode(Encoder& e, const S& s, bool embedded, Value& out) const {
        const std::size_t n = s.size();
        // The capacity .NET's list reaches by adding n items one by one.
        const std::size_t capacity = n == 0 ? 0 : std::max<std::size_t>(4, std::bit_ceil(n));
        const ObjectRef list = e.AddClass(info, embedded);
        out = list;
        const auto values = e.Out().Values(list);
        items.EncodeArray(e, s, capacity, values[0]);
        values[1] = static_cast<std::int32_t>(n);
        values[2] = static_cast<std::int32_t>(n);
    }

    void Decode(Decoder& d, const Value& v, S& out) const {
        const ObjectRef list = d.ExpectClass(v, info->Name);
        Decoder::Visit visit(d, list);
        const std::int32_t* slot = d.Slots(list, this, *info, wants);
        const auto values = d.In().Values(list);
        const std::int32_t* size = values[slot[1]].template If<std::int32_t>();
        if (!size || *size < 0) d.Fail("a list without a valid size");
        if (!values[slot[2]].template Is<std::int32_t>()) d.Fail("a list without a valid version");
        WithPath([this] { return info->Members[0].Name; },
                 [&] { items.DecodeArray(d, values[slot[0]], out, static_cast<std::size_t>(*size)); });
    }

private:
    ArrayCodec<S, ElementCodec> items;
    std::shared_ptr<const ClassInfo> info;
    std::vector<Decoder::Want> wants;
};

template <class S, class ElementCodec>
class ListCodec {
public:
    void Resolve(const Schema& schema);
    const TypeFacts& Facts() const { return facts; }
    void Encode(Encoder& e, const S& s, Value& out) const { layout.Encode(e, s, false, out); }
    void Decode(Decoder& d, const Value& v, S& out) const { layout.Decode(d, v, out); }

private:
    ListLayout<S, ElementCodec> layout;
    TypeFacts facts;
};

template <class M>
using PairOf = std::remove_cvref_t<decltype(*std::declval<const M&>().begin())>;
template <class M>
using KeyOf = std::remove_const_t<typename PairOf<M>::first_type>;
template <class M>
using MappedOf = typename PairOf<M>::second_type;

template <class M>
bool AddEntry(M& map, KeyOf<M>&& key, MappedOf<M>&& value) {
    if constexpr (requires {
                      { map.TryAdd(key, std::move(value)) } -> std::convertible_to<bool>;
                  })
        return map.TryAdd(key, std::move(value));
    else
        return map.emplace(std::move(key), std::move(value)).second;
}
template <class M>
void ClearMap(M& map) {
    if constexpr (requires { map.Clear(); })
        map.Clear();
    else
        map.clear();
}

struct DictionaryInfos {
    std::shared_ptr<const ClassInfo> Full;      // with "KeyValuePairs"
    std::shared_ptr<const ClassInfo> Empty;     // without: a dictionary that never held an entry
    std::shared_ptr<const ClassInfo> Comparer;  // the default comparer of the key type
    std::shared_ptr<const ClassInfo> Pair;      // KeyValuePair<K,V>
    std::shared_ptr<const ArrayInfo> Pairs;     // KeyValuePair<K,V>[]
};
DictionaryInfos MakeDictionaryInfos(std::string name, std::string library, const TypeFacts& key,
                                    const TypeFacts& value, const Schema& schema);

/// The layout .NET's Dictionary<K,V> gives itself when serialized.
template <class M, class KeyCodec, class ValueCodec>
class DictionaryLayout {
public:
    void Resolve(const Schema& schema, std::string name, std::string library) {
        key.Resolve(schema);
        value.Resolve(schema);
        infos = MakeDictionaryInfos(std::move(name), std::move(library), key.Facts(), value.Facts(), schema);
    }
    const DictionaryInfos& Infos() const { return infos; }

    void Encode(Encoder& e, const M& map, Value& out) const {
        std::size_t n = 0;
        for (auto it = map.begin(); it != map.end(); ++it) ++n;
        const ObjectRef dict = e.AddClass(n ? infos.Full : infos.Empty);
        out = dict;
        const auto values = e.Out().Values(dict);
        values[0] = static_cast<std::int32_t>(n);
        values[1] = e.Comparer(infos.Comparer);
        values[2] = DictionaryHashSize(n);
        if (!n) return;
        const ObjectRef array = e.AddArray(infos.Pairs, static_cast<std::uint32_t>(n));
        values[3] = array;
        Value* slot = e.Out().Values(array).data();
        for (const auto& [k, v] : map) {
            const ObjectRef pair = e.AddClass(infos.Pair, true);
            *slot++ = pair;
            const auto pv = e.Out().Values(pair);
            key.Encode(e, k, pv[0]);
            value.Encode(e, v, pv[1]);
        }
    }

    void Decode(Decoder& d, const Value& v, M& out) const {
        static const Decoder::Want dictWants[] = {
            {"Version"}, {"Comparer"}, {"HashSize"}, {"KeyValuePairs", true}};
        const ObjectRef dict = d.ExpectClass(v, infos.Full->Name);
        Decoder::Visit visit(d, dict);
        const std::int32_t* slot = d.Slots(dict, this, *infos.Full, dictWants);
        const auto values = d.In().Values(dict);
        if (!values[slot[0]].template Is<std::int32_t>()) d.Fail("a dictionary without a valid version");
        const Value& comparer = values[slot[1]];
        if (const ObjectRef* c = comparer.template If<ObjectRef>()) {
            if (d.In().At(*c).Kind != NodeKind::Class) d.Fail("a dictionary whose comparer is no object");
        } else if (!comparer.IsNull()) {
            d.Fail("a dictionary whose comparer is no object");
        }
        const std::int32_t* hashSize = values[slot[2]].template If<std::int32_t>();
        if (!hashSize || *hashSize < 0) d.Fail("a dictionary without a valid hash size");
        ClearMap(out);
        if (*hashSize == 0) return;
        if (slot[3] < 0 || values[slot[3]].IsNull()) d.Fail("a dictionary whose entries are missing");
        const ObjectRef array = d.ExpectArray(values[slot[3]], "KeyValuePairs");
        Decoder::Visit visitArray(d, array);
        const auto entries = d.In().Values(array);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            WithPath([i] { return "KeyValuePairs[" + std::to_string(i) + "]"; },
                     [&] { DecodePair(d, entries[i], out); });
        }
    }

private:
    void DecodePair(Decoder& d, const Value& entry, M& out) const {
        static const Decoder::Want pairWants[] = {{"key"}, {"value"}};
        const ObjectRef pair = d.ExpectClass(entry, infos.Pair->Name);
        Decoder::Visit visitPair(d, pair);
        const std::int32_t* ps = d.Slots(pair, &infos, *infos.Pair, pairWants);
        const Value* pv = d.In().Values(pair).data();
        KeyOf<M> k{};
        MappedOf<M> m{};
        WithPath([] { return std::string("key"); }, [&] { key.Decode(d, pv[ps[0]], k); });
        WithPath([] { return std::string("value"); }, [&] { value.Decode(d, pv[ps[1]], m); });
        if (!AddEntry(out, std::move(k), std::move(m))) d.Fail("a dictionary holds one key twice");
    }

    KeyCodec key;
    ValueCodec value;
    DictionaryInfos infos;
};

template <class M, class KeyCodec, class ValueCodec>
class DictionaryCodec {
public:
    void Resolve(const Schema& schema);
    const TypeFacts& Facts() const { return facts; }
    void Encode(Encoder& e, const M& m, Value& out) const { layout.Encode(e, m, out); }
    void Decode(Decoder& d, const Value& v, M& out) const { layout.Decode(d, v, out); }

private:
    DictionaryLayout<M, KeyCodec, ValueCodec> layout;
    TypeFacts facts;
};

// --- choosing a codec --------------------------------------------------------------------------------

template <class T>
struct IsOptionalOrUnique : std::false_type {};
template <class X>
struct IsOptionalOrUnique<std::optional<X>> : std::true_type {};
template <class X>
struct IsOptionalOrUnique<std::unique_ptr<X>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class X>
struct IsShared<std::shared_ptr<X>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class T>
struct IsListTag : std::false_type {};
template <class E>
struct IsListTag<AsList<E>> : std::true_type {
    using Element = E;
};
template <class T>
struct IsDictionaryTag : std::false_type {};
template <class K, class V>
struct IsDictionaryTag<AsDictionary<K, V>> : std::true_type {
    using Key = K;
    using Value = V;
};

template <class M, class Tag>
auto SelectCodec();

/// The codec of a member of C++ type M stored as Tag says.
template <class M, class Tag = Auto>
using CodecOf = typename decltype(SelectCodec<M, Tag>())::type;

template <class M, class Tag>
auto SelectCodec() {
    if constexpr (IsOptionalOrUnique<M>::value) {
        return std::type_identity<NullableCodec<M, CodecOf<typename NullableTraits<M>::Inner, Tag>>>{};
    } else if constexpr (IsShared<M>::value) {
        using X = typename M::element_type;
        return std::type_identity<SharedCodec<X, CodecOf<X, Tag>>>{};
    } else if constexpr (IsListTag<Tag>::value) {
        static_assert(Sequence<M>, "AsList needs a sequence (begin, end, size, clear, push_back)");
        return std::type_identity<
            ListCodec<M, CodecOf<typename M::value_type, typename IsListTag<Tag>::Element>>>{};
    } else if constexpr (IsDictionaryTag<Tag>::value) {
        using K = CodecOf<KeyOf<M>, typename IsDictionaryTag<Tag>::Key>;
        using V = CodecOf<MappedOf<M>, typename IsDictionaryTag<Tag>::Value>;
        return std::type_identity<DictionaryCodec<M, K, V>>{};
    } else {
        static_assert(std::is_same_v<Tag, Auto>, "AsList and AsDictionary apply to sequences and maps only");
        if constexpr (Primitive<M>)
            return std::type_identity<PrimitiveCodec<M>>{};
        else if constexpr (std::is_same_v<M, std::string>)
            return std::type_identity<StringCodec>{};
        else if constexpr (IsVector<M>::value)
            return std::type_identity<ArrayCodec<M, CodecOf<typename M::value_type, Auto>>>{};
        else {
            static_assert(std::is_class_v<M> || std::is_enum_v<M>,
                          "no stored form for this C++ type (use the exact-width integer types)");
            return std::type_identity<RegisteredCodec<M>>{};
        }
    }
}

// --- members -----------------------------------------------------------------------------------------

template <class T>
struct MemberBase {
    explicit MemberBase(std::string name) : Name(std::move(name)) {}
    virtual ~MemberBase() = default;
    virtual void Resolve(const Schema& schema) = 0;
    virtual const TypeFacts& Facts() const = 0;
    virtual void Encode(Encoder& e, const T& object, Value& out) const = 0;
    virtual void Decode(Decoder& d, const Value& v, T& object) const = 0;
    std::string Name;
};

template <class T, class M, class C, class Codec>
class FieldMember final : public MemberBase<T> {
public:
    FieldMember(std::string name, M C::*field) : MemberBase<T>(std::move(name)), field(field) {}
    void Resolve(const Schema& schema) override { codec.Resolve(schema); }
    const TypeFacts& Facts() const override { return codec.Facts(); }
    void Encode(Encoder& e, const T& object, Value& out) const override {
        codec.Encode(e, object.*field, out);
    }
    void Decode(Decoder& d, const Value& v, T& object) const override { codec.Decode(d, v, object.*field); }

private:
    M C::*field;
    Codec codec;
};

template <class T, class M, class Get, class Set, class Codec>
class PropertyMember final : public MemberBase<T> {
public:
    PropertyMember(std::string name, Get get, Set set)
        : MemberBase<T>(std::move(name)), get(std::move(get)), set(std::move(set)) {}
    void Resolve(const Schema& schema) override { codec.Resolve(schema); }
    const TypeFacts& Facts() const override { return codec.Facts(); }
    void Encode(Encoder& e, const T& object, Value& out) const override {
        codec.Encode(e, std::invoke(get, object), out);
    }
    void Decode(Decoder& d, const Value& v, T& object) const override {
        M value{};
        codec.Decode(d, v, value);
        std::invoke(set, object, std::move(value));
    }

private:
    Get get;
    Set set;
    Codec codec;
};

// --- entries -----------------------------------------------------------------------------------------

void SetClassFacts(TypeFacts& facts, const std::string& name, const std::string& library, bool valueType);
std::shared_ptr<const ClassInfo> MakeClassInfo(const TypeFacts& facts, std::vector<MemberInfo> members);

template <class T>
class ClassEntry final : public TypedEntry<T> {
public:
    ClassEntry(std::string name, std::string library, bool valueType) {
        SetClassFacts(this->Facts, name, library, valueType);
    }

    void Resolve(const Schema& schema) override {
        std::vector<MemberInfo> infos;
        wants.clear();
        for (const auto& m : members) {
            m->Resolve(schema);
            infos.push_back({m->Name, m->Facts().Spec});
            wants.push_back({m->Name, false});
        }
        info = MakeClassInfo(this->Facts, std::move(infos));
    }

    void Encode(Encoder& e, const T& object, Value& out) const override {
        const ObjectRef ref = e.AddClass(info, this->Facts.ValueType);
        out = ref;
        Value* slot = e.Out().Values(ref).data();
        for (const auto& member : members) member->Encode(e, object, *slot++);
    }

    void Decode(Decoder& d, const Value& v, T& object) const override {
        const ObjectRef ref = d.ExpectClass(v, info->Name);
        Decoder::Visit visit(d, ref);
        const std::int32_t* slot = d.Slots(ref, this, *info, wants);
        const Value* values = d.In().Values(ref).data();
        // The bounds are taken once: the compiler cannot tell that the members' calls leave them be.
        const std::unique_ptr<MemberBase<T>>* member = members.data();
        const std::size_t n = members.size();
        for (std::size_t i = 0; i < n; ++i) {
            const MemberBase<T>& m = *member[i];
            WithPath([&] { return info->Name + "." + m.Name; },
                     [&] { m.Decode(d, values[slot[i]], object); });
        }
        for (const auto& step : afterRead) step(object);
    }

    std::vector<std::unique_ptr<MemberBase<T>>> members;
    std::vector<std::function<void(T&)>> afterRead;

private:
    std::shared_ptr<const ClassInfo> info;
    std::vector<Decoder::Want> wants;
};

template <class E>
class EnumEntry final : public TypedEntry<E> {
public:
    using U = std::underlying_type_t<E>;
    // The exact-width type of the enum's underlying type (an `int` enum stores an Int32).
    using Stored = std::conditional_t<
        std::is_signed_v<U>,
        std::conditional_t<
            sizeof(U) == 1, std::int8_t,
            std::conditional_t<sizeof(U) == 2, std::int16_t,
                               std::conditional_t<sizeof(U) == 4, std::int32_t, std::int64_t>>>,
        std::conditional_t<
            sizeof(U) == 1, std::uint8_t,
            std::conditional_t<sizeof(U) == 2, std::uint16_t,
                               std::conditional_t<sizeof(U) == 4, std::uint32_t, std::uint64_t>>>>;

    EnumEntry(std::string name, std::string library) {
        SetClassFacts(this->Facts, name, library, true);
        this->Facts.IsEnum = true;
    }
    void Resolve(const Schema&) override {
        info = MakeClassInfo(this->Facts, {{"value__", TypeSpec::Of(*PrimitiveTypeOf<Stored>())}});
    }
    void Encode(Encoder& e, const E& v, Value& out) const override {
        const ObjectRef ref = e.AddClass(info, true);
        out = ref;
        e.Out().Values(ref)[0] = static_cast<Stored>(v);
    }
    void Decode(Decoder& d, const Value& v, E& out) const override { Read(d, v, out); }
    /// Decode, for codecs that know the entry's type (and so may inline it).
    [[gnu::always_inline]] void Read(Decoder& d, const Value& v, E& out) const {
        // A record of a class already checked needs only its value looked at. The rest is out of line,
        // so that what is inlined here makes no call and needs no frame.
        const Value* known = d.KnownSingleMember(v, this);
        if (known && known->template Is<Stored>()) [[likely]] {
            out = static_cast<E>(*known->template If<Stored>());
            return;
        }
        ReadChecked(d, v, out);
    }

private:
    [[gnu::noinline]] void ReadChecked(Decoder& d, const Value& v, E& out) const {
        // No visit: the record holds one primitive and nothing to nest, so it can neither close a cycle
        // nor deepen the nesting, and its holder has counted it as work.
        const ObjectRef ref = d.ExpectClass(v, info->Name);
        const std::int32_t* slot = d.Slots(ref, this, *info, wants);
        const Value& stored = d.In().Values(ref)[slot[0]];
        if (!stored.template Is<Stored>()) [[unlikely]]
            NotAnEnumValue(d, ref, info->Name, Stored{});
        out = static_cast<E>(*stored.template If<Stored>());
    }

    std::shared_ptr<const ClassInfo> info;
    std::array<Decoder::Want, 1> wants{{{"value__"}}};
};

/// Access to a class's own container: the class itself, or what an accessor returns.
struct Self {
    template <class X>
    X& operator()(X& x) const {
        return x;
    }
};

template <class T, class Access>
using ContainerOf = std::remove_cvref_t<std::invoke_result_t<const Access&, T&>>;

template <class T, class Access, class ElementCodec>
class ListEntry final : public TypedEntry<T> {
public:
    using S = ContainerOf<T, Access>;
    ListEntry(std::string name, std::string library, Access access) : access(std::move(access)) {
        SetClassFacts(this->Facts, name, library, false);
    }
    void Resolve(const Schema& schema) override {
        layout.Resolve(schema, this->Facts.TypeName, this->Facts.Library, "List`1+");
    }
    void Encode(Encoder& e, const T& object, Value& out) const override {
        layout.Encode(e, std::invoke(access, object), false, out);
    }
    void Decode(Decoder& d, const Value& v, T& object) const override {
        layout.Decode(d, v, std::invoke(access, object));
    }

private:
    Access access;
    ListLayout<S, ElementCodec> layout;
};

template <class T, class Access, class KeyCodec, class ValueCodec>
class DictionaryEntry final : public TypedEntry<T> {
public:
    using M = ContainerOf<T, Access>;
    DictionaryEntry(std::string name, std::string library, Access access) : access(std::move(access)) {
        SetClassFacts(this->Facts, name, library, false);
    }
    void Resolve(const Schema& schema) override {
        layout.Resolve(schema, this->Facts.TypeName, this->Facts.Library);
    }
    void Encode(Encoder& e, const T& object, Value& out) const override {
        layout.Encode(e, std::invoke(access, object), out);
    }
    void Decode(Decoder& d, const Value& v, T& object) const override {
        layout.Decode(d, v, std::invoke(access, object));
    }

private:
    Access access;
    DictionaryLayout<M, KeyCodec, ValueCodec> layout;
};

}  // namespace detail
}  // namespace platform::nrbf
