/*
 * Serialises a graph into one byte stream, throwing EncodingError when a limit or a slot's
 * declared type is broken. Run writes the header and the root, then takes queued nodes in order.
 * WriteRecord emits a node's head and its primitive contents, and pushes a frame when other values
 * remain; Drain works through the frames, queueing newly met nodes or writing embedded ones in
 * place. Objects, strings and libraries draw ids from one counter, and class metadata and library
 * names are written once, then referred to by id.
 */
#include "platform/nrbf/writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "platform/core/text.h"
#include "platform/nrbf/wire.h"

namespace platform::nrbf {
namespace {

using wire::RecordType;

// Covers name, library and each member's name and type, in order. The result must not depend on
// anything that ClassInfo's equality ignores, or equal classes could miss each other in the map
// and have their metadata written twice.
std::size_t HashOf(const ClassInfo& info) {
    std::hash<std::string_view> h;
    // The shift keeps equal name and library hashes from cancelling to zero.
    std::size_t seed = h(info.Name) ^ (h(info.Library) << 1);
    auto mix = [&](std::size_t v) { seed ^= v + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2); };
    for (const auto& m : info.Members) {
        mix(h(m.Name));
        mix(static_cast<std::size_t>(m.Type.Kind) * 31 + static_cast<std::size_t>(m.Type.Primitive));
        mix(h(m.Type.ClassName));
        mix(h(m.Type.Library));
    }
    return seed;
}

// The keys are pointers, but hashing and equality go through them to the class, so the ClassInfo
// must stay alive and unchanged while the map holds it.
struct ContentHash {
    std::size_t operator()(const ClassInfo* info) const { return HashOf(*info); }
};
struct ContentEqual {
    bool operator()(const ClassInfo* a, const ClassInfo* b) const { return *a == *b; }
};

// The output bytes, in a buffer of our own: its room is never zeroed (every byte is written once), and a
// small append of a known size compiles to a plain store rather than a library call. The bytes are copied
// out once at the end.
class ByteSink {
public:
    // Grow takes the room wanted beyond `length`; the subtraction cannot wrap, as n is above
    // capacity and capacity is never below length.
    void Reserve(std::size_t n) {
        if (n > capacity) Grow(n - length);
    }
    [[gnu::always_inline]] void push_back(std::uint8_t b) {
        if (length == capacity) [[unlikely]]
            Grow(1);
        data[length++] = b;
    }
    [[gnu::always_inline]] void Append(const void* bytes, std::size_t n) {
        if (capacity - length < n) [[unlikely]]
            Grow(n);
        std::memcpy(data.get() + length, bytes, n);
        length += n;
    }
    /// A record's fixed part in one go: one type byte and Int32 fields, with one check for room. (Each
    /// store through the byte buffer would otherwise make the cursor be read back from memory.)
    template <class... Fields>
    [[gnu::always_inline]] void Record(std::uint8_t type, Fields... fields) {
        // An id and a metadata id give 1 + 4 + 4 = 9 bytes; no fields at all give just the type
        // byte.
        constexpr std::size_t n = 1 + (sizeof(Fields) + ... + 0);
        if (capacity - length < n) [[unlikely]]
            Grow(n);
        std::uint8_t* p = data.get() + length;
        *p++ = type;
        ((std::memcpy(p, &fields, sizeof fields), p += sizeof fields), ...);
        length += n;
    }
    std::vector<std::uint8_t> Take() const { return {data.get(), data.get() + length}; }

private:
    [[gnu::noinline]] void Grow(std::size_t n) {
        // At least doubling keeps the total copying linear, while the second term covers a request
        // larger than that: a first append of one byte to an empty sink gives 0 + 1 + 256 = 257.
        const std::size_t bigger = std::max(capacity * 2, length + n + 256);
        auto moved = std::make_unique_for_overwrite<std::uint8_t[]>(bigger);
        // Before the first allocation `data` is null, which memcpy must not be given even for zero
        // bytes.
        if (length) std::memcpy(moved.get(), data.get(), length);
        data = std::move(moved);
        capacity = bigger;
    }

    std::unique_ptr<std::uint8_t[]> data;
    std::size_t length = 0;
    std::size_t capacity = 0;
};

// The value kind a primitive type is held as.
ValueKind KindOf(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
            return ValueKind::Boolean;
        case PrimitiveType::Byte:
            return ValueKind::Byte;
        case PrimitiveType::Char:
            return ValueKind::Char;
        case PrimitiveType::Decimal:
            return ValueKind::Decimal;
        case PrimitiveType::Double:
            return ValueKind::Double;
        case PrimitiveType::Int16:
            return ValueKind::Int16;
        case PrimitiveType::Int32:
            return ValueKind::Int32;
        case PrimitiveType::Int64:
            return ValueKind::Int64;
        case PrimitiveType::SByte:
            return ValueKind::SByte;
        case PrimitiveType::Single:
            return ValueKind::Single;
        case PrimitiveType::TimeSpan:
            return ValueKind::TimeSpan;
        case PrimitiveType::DateTime:
            return ValueKind::DateTime;
        case PrimitiveType::UInt16:
            return ValueKind::UInt16;
        case PrimitiveType::UInt32:
            return ValueKind::UInt32;
        case PrimitiveType::UInt64:
            return ValueKind::UInt64;
        default:
            return ValueKind::Null;  // matches no primitive
    }
}

class Emitter {
public:
    Emitter(const Graph& graph, const Limits& limits) : g(graph), limits(limits), ids(graph.NodeCount(), 0) {}

    std::vector<std::uint8_t> Run() {
        out.Reserve(256 + g.ValueCount() * 8);
        out.push_back(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
        Put<std::int32_t>(1);   // root id
        Put<std::int32_t>(-1);  // header id
        Put<std::int32_t>(1);   // major version
        Put<std::int32_t>(0);   // minor version
        if (g.Root.IsString()) {
            const std::string_view text = g.Root.String();
            CheckString(text, "the root string");
            CountString(text.size());  // the reader counts the root string again when it takes it as root
            WriteString(text);
        } else if (const ObjectRef* root = g.Root.If<ObjectRef>()) {
            if (!g.Contains(*root)) throw EncodingError("the root refers to an object outside the graph");
            // Set before the record is written: a library record may take an id before the root's
            // own record begins, and a cycle back to the root must find id 1 here.
            ids[root->Index] = nextId++;
            WriteRecord(*root);
            Drain();
        } else {
            throw EncodingError("the root must be an object, an array or a string");
        }
        // Drain may append to the queue, so its size is read anew each round. The frames of one
        // node are emptied before the next record starts, since whatever follows a record's head
        // belongs to its unfilled slots.
        while (head < queue.size()) {
            WriteRecord({queue[head++]});
            Drain();
        }
        out.push_back(static_cast<std::uint8_t>(RecordType::MessageEnd));
        return out.Take();
    }

private:
    // --- bytes -----------------------------------------------------------------------------------------

    template <class T>
    void Put(T value) {
        // Copies the value in host byte order, so the little-endian stream format relies on a
        // little-endian host.
        out.Append(&value, sizeof(T));
    }
    void PutType(RecordType type) { out.push_back(static_cast<std::uint8_t>(type)); }

    void PutString(std::string_view text) {
        // The length counts bytes, not characters, and goes out seven bits at a time, lowest
        // first, with the top bit set on all but the last byte: 300 becomes 0xAC 0x02.
        auto length = static_cast<std::uint32_t>(text.size());
        while (length >= 0x80) {
            out.push_back(static_cast<std::uint8_t>(length | 0x80));
            length >>= 7;
        }
        out.push_back(static_cast<std::uint8_t>(length));
        out.Append(text.data(), text.size());
    }

    void CheckString(std::string_view text, std::string_view what) const {
        if (text.size() > limits.MaxStringBytes)
            throw EncodingError(fmt::format("{} is longer than the limit", what));
        if (!core::IsValidUtf8(text)) throw EncodingError(fmt::format("{} is not valid UTF-8", what));
    }
    void CheckName(std::string_view name, std::string_view what) const {
        if (name.empty()) throw EncodingError(fmt::format("an empty {}", what));
        CheckString(name, what);
    }
    // Counts string values as often as they are written; class, member and library names and
    // decimal text do not pass through here.
    void CountString(std::size_t bytes) {
        totalStringBytes += bytes;
        if (totalStringBytes > limits.MaxTotalStringBytes)
            throw EncodingError("the strings pass the total size limit");
    }

    // Strings are not shared: an equal text met again takes a new id and is written in full.
    void WriteString(std::string_view text) {
        CountString(text.size());
        out.Record(static_cast<std::uint8_t>(RecordType::BinaryObjectString), nextId++);
        PutString(text);
    }

    // Encodes one UTF-16 unit as UTF-8: U+00E9 gives 0xC3 0xA9. Three bytes are enough for a
    // char16_t, and PutAnyPrimitive has already refused surrogates, which have no encoding of
    // their own.
    void PutChar(char16_t c) {
        if (c < 0x80) {
            out.push_back(static_cast<std::uint8_t>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<std::uint8_t>(0xC0 | (c >> 6)));
            out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<std::uint8_t>(0xE0 | (c >> 12)));
            out.push_back(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
        }
    }

    // Int32 and Boolean are by far the most common primitives (counters, flags, every enumeration's
    // value), so they are written in line; the rest through the general switch.
    [[gnu::always_inline]] void PutPrimitive(const Value& v) {
        if (const std::int32_t* n = v.If<std::int32_t>()) return Put(*n);
        if (const bool* b = v.If<bool>()) return out.push_back(*b ? 1 : 0);
        PutAnyPrimitive(v);
    }

    void PutAnyPrimitive(const Value& v) {
        const ValueKind kind = v.Kind();
        if (kind == ValueKind::Char || kind == ValueKind::DateTime || kind == ValueKind::Decimal) {
            const std::string_view fault = wire::PrimitiveFault(v);
            if (!fault.empty()) throw EncodingError(fmt::format("{} cannot be stored", fault));
        }
        switch (v.Kind()) {
            case ValueKind::Boolean:
                out.push_back(*v.If<bool>() ? 1 : 0);
                break;
            case ValueKind::Byte:
                out.push_back(*v.If<std::uint8_t>());
                break;
            case ValueKind::SByte:
                Put(*v.If<std::int8_t>());
                break;
            case ValueKind::Char:
                PutChar(*v.If<char16_t>());
                break;
            case ValueKind::Int16:
                Put(*v.If<std::int16_t>());
                break;
            case ValueKind::UInt16:
                Put(*v.If<std::uint16_t>());
                break;
            case ValueKind::Int32:
                Put(*v.If<std::int32_t>());
                break;
            case ValueKind::UInt32:
                Put(*v.If<std::uint32_t>());
                break;
            case ValueKind::Int64:
                Put(*v.If<std::int64_t>());
                break;
            case ValueKind::UInt64:
                Put(*v.If<std::uint64_t>());
                break;
            case ValueKind::Single:
                Put(*v.If<float>());
                break;
            case ValueKind::Double:
                Put(*v.If<double>());
                break;
            case ValueKind::Decimal:
                PutString(v.GetDecimal().Text);
                break;
            case ValueKind::TimeSpan:
                Put(v.If<TimeSpan>()->Ticks);
                break;
            case ValueKind::DateTime:
                Put(v.If<DateTime>()->Raw);
                break;
            default:
                throw EncodingError("a primitive slot holds no primitive");
        }
    }

    // --- metadata --------------------------------------------------------------------------------------

    void CheckSpec(const TypeSpec& spec) const {
        switch (spec.Kind) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                if (!IsValuePrimitive(spec.Primitive))
                    throw EncodingError("a member or element type of an invalid primitive type");
                break;
            case BinaryType::Class:
                CheckName(spec.Library, "library name");
                [[fallthrough]];
            case BinaryType::SystemClass:
                CheckName(spec.ClassName, "class name");
                break;
            case BinaryType::String:
            case BinaryType::Object:
            case BinaryType::ObjectArray:
            case BinaryType::StringArray:
                break;
            default:
                throw EncodingError("an invalid member type kind");
        }
    }

    void CheckClass(const ClassInfo& info) {
        CheckName(info.Name, "class name");
        if (!info.IsSystem()) CheckName(info.Library, "library name");
        if (info.Members.size() > limits.MaxMembers)
            throw EncodingError(fmt::format("class {} has more members than the limit", info.Name));
        std::unordered_set<std::string_view> names;
        for (const auto& m : info.Members) {
            CheckName(m.Name, "member name");
            if (!names.insert(m.Name).second)
                throw EncodingError(fmt::format("class {} names member {} twice", info.Name, m.Name));
            CheckSpec(m.Type);
        }
    }

    void CheckArray(const Node& node) {
        const ArrayInfo& info = *node.Array;
        // What belongs to the shared ArrayInfo is checked once per instance; the size tests below
        // run for every node, because nodes sharing it can differ in Count.
        if (checkedArrays.insert(&info).second) {
            CheckSpec(info.Element);
            if (info.Shape == ArrayShape::Rectangular) {
                if (info.Dimensions.size() < 2 ||
                    info.Dimensions.size() > static_cast<std::size_t>(wire::MaxRank))
                    throw EncodingError("a rectangular array needs 2 to 32 dimensions");
            } else if (info.Shape == ArrayShape::Single || info.Shape == ArrayShape::Jagged) {
                if (!info.Dimensions.empty()) throw EncodingError("a single or jagged array has dimensions");
            } else {
                throw EncodingError("an invalid array shape");
            }
        }
        if (info.Shape == ArrayShape::Rectangular) {
            std::uint64_t product = 1;
            for (const std::int32_t d : info.Dimensions) {
                if (d < 0) throw EncodingError("a negative array dimension");
                product *= static_cast<std::uint64_t>(d);
                // Stopping once the limit is passed keeps further dimensions from multiplying an
                // already excessive product until it wraps. Such a product cannot slip through:
                // either it differs from Count, or Count fails the limit test below. Dimensions 3
                // and 4 need a Count of 12.
                if (product > limits.MaxTotalElements) break;
            }
            if (product != node.Count)
                throw EncodingError("a rectangular array whose size is not its dimensions' product");
        }
        // totalElements stays within the limit, so this subtraction cannot wrap, whereas adding
        // Count first might.
        if (node.Count > limits.MaxTotalElements - totalElements)
            throw EncodingError("the arrays pass the element limit");
        totalElements += node.Count;
    }

    // Returns the id of a library, writing its record the first time. That output is a record of
    // its own, so callers must ask before they start the record that names the library; in the
    // middle of one it would split the bytes.
    std::int32_t LibraryId(const std::string& name) {
        const auto it = libraryIds.find(name);
        if (it != libraryIds.end()) return it->second;
        const std::int32_t id = nextId++;
        libraryIds.emplace(name, id);
        PutType(RecordType::BinaryLibrary);
        Put<std::int32_t>(id);
        PutString(name);
        return id;
    }

    void EnsureLibrary(const TypeSpec& spec) {
        if (spec.Kind == BinaryType::Class) LibraryId(spec.Library);
    }

    // Writes the part of a type that its kind byte leaves open; kinds such as String and Object
    // need none. A Class spec must have gone through EnsureLibrary or LibraryId first, or `at`
    // throws.
    void PutAdditionalInfo(const TypeSpec& spec) {
        switch (spec.Kind) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                out.push_back(static_cast<std::uint8_t>(spec.Primitive));
                break;
            case BinaryType::SystemClass:
                PutString(spec.ClassName);
                break;
            case BinaryType::Class:
                PutString(spec.ClassName);
                Put<std::int32_t>(libraryIds.at(spec.Library));
                break;
            default:
                break;
        }
    }

    // What the stream knows of a class: the object id of the record that first carried its metadata (0
    // while none has), and whether all its members are primitives (enumerations, plain structs), whose
    // values are written at once rather than through a frame.
    struct Metadata {
        std::int32_t id = 0;
        bool allPrimitive = false;
    };

    // Classes equal in content share metadata even when the graph holds them apart. The first sight of a
    // metadata instance also checks it.
    Metadata& MetadataOf(const ClassInfo* info) {
        // Address bits above the lowest four choose the slot: 0x5230 gives 0x523 % 16 = 3. Another
        // class found there just costs a map lookup and is replaced.
        Recent& hit = recent[(reinterpret_cast<std::uintptr_t>(info) >> 4) % std::size(recent)];
        if (hit.info == info) return *hit.meta;
        auto it = metaByPointer.find(info);
        if (it == metaByPointer.end()) {
            CheckClass(*info);
            // Finds the entry of an equal class or makes one with id 0. References to
            // unordered_map elements survive rehashing, so the pointer map and the cache can keep
            // this address.
            Metadata& meta = metaByContent[info];
            meta.allPrimitive = info->AllPrimitive();
            it = metaByPointer.emplace(info, &meta).first;
        }
        hit = {info, it->second};
        return *it->second;
    }

    // --- records ---------------------------------------------------------------------------------------

    void WriteRecord(ObjectRef ref) {
        const Node& node = g.At(ref);
        const std::int32_t id = ids[ref.Index];
        if (node.Kind == NodeKind::Class) {
            if (!node.Class) throw EncodingError("a class object without class metadata");
            const ClassInfo& info = *node.Class;
            // Values pair with members by position, here and in Drain, so the counts must agree.
            if (node.Count != info.Members.size())
                throw EncodingError(fmt::format("an object of {} has {} values for {} members", info.Name,
                                                node.Count, info.Members.size()));
            Metadata& meta = MetadataOf(&info);
            std::int32_t& metaId = meta.id;
            // An embedded object has a negative id and may be the first to carry the metadata, so
            // the test is for nonzero rather than positive.
            if (metaId != 0) {
                out.Record(static_cast<std::uint8_t>(RecordType::ClassWithId), id, metaId);
            } else {
                // The libraries that the class and its members name are settled first, because
                // their records must stand before this one begins.
                const std::int32_t library = info.IsSystem() ? 0 : LibraryId(info.Library);
                for (const auto& m : info.Members) EnsureLibrary(m.Type);
                PutType(info.IsSystem() ? RecordType::SystemClassWithMembersAndTypes
                                        : RecordType::ClassWithMembersAndTypes);
                Put<std::int32_t>(id);
                PutString(info.Name);
                Put<std::int32_t>(static_cast<std::int32_t>(info.Members.size()));
                // The metadata goes by column: all names, then all kinds, then all extra info. For
                // members A (Int32) and B (String) that is both names, two kind bytes, and one
                // primitive type byte for A.
                for (const auto& m : info.Members) PutString(m.Name);
                for (const auto& m : info.Members) out.push_back(static_cast<std::uint8_t>(m.Type.Kind));
                for (const auto& m : info.Members) PutAdditionalInfo(m.Type);
                if (!info.IsSystem()) Put<std::int32_t>(library);
                // Recorded before Drain writes the values, so that an object of the same class
                // embedded in this one can already refer to it.
                metaId = id;
            }
            if (!node.Count) return;
            const Value* values = g.Values(ref).data();
            if (!meta.allPrimitive) {
                stack.push_back({values, node.Count, 0, &info, nullptr});
                return;
            }
            for (std::uint32_t i = 0; i < node.Count; ++i) {
                const TypeSpec& slot = info.Members[i].Type;
                // Values go out as bare bytes, so one of the wrong kind could shift everything
                // read after it. The temporary frame just carries the position into the error
                // message.
                if (values[i].Kind() != KindOf(slot.Primitive))
                    SlotError({values, node.Count, i, &info, nullptr}, SlotMismatch(slot, values[i], g));
                PutPrimitive(values[i]);
            }
            return;
        }
        if (!node.Array) throw EncodingError("an array without array metadata");
        CheckArray(node);
        const ArrayInfo& info = *node.Array;
        const TypeSpec& element = info.Element;
        // One-dimensional arrays of primitives, objects or strings have compact records without
        // shape or rank. Others, such as a single array of a class or a jagged array, take
        // BinaryArray.
        if (info.Shape == ArrayShape::Single && element.Kind == BinaryType::Primitive) {
            PutType(RecordType::ArraySinglePrimitive);
            Put<std::int32_t>(id);
            Put<std::int32_t>(static_cast<std::int32_t>(node.Count));
            out.push_back(static_cast<std::uint8_t>(element.Primitive));
        } else if (info.Shape == ArrayShape::Single &&
                   (element.Kind == BinaryType::Object || element.Kind == BinaryType::String)) {
            PutType(element.Kind == BinaryType::Object ? RecordType::ArraySingleObject
                                                       : RecordType::ArraySingleString);
            Put<std::int32_t>(id);
            Put<std::int32_t>(static_cast<std::int32_t>(node.Count));
        } else {
            EnsureLibrary(element);
            PutType(RecordType::BinaryArray);
            Put<std::int32_t>(id);
            out.push_back(static_cast<std::uint8_t>(info.Shape));
            if (info.Shape == ArrayShape::Rectangular) {
                Put<std::int32_t>(static_cast<std::int32_t>(info.Dimensions.size()));
                for (const std::int32_t d : info.Dimensions) Put<std::int32_t>(d);
            } else {
                Put<std::int32_t>(1);
                Put<std::int32_t>(static_cast<std::int32_t>(node.Count));
            }
            out.push_back(static_cast<std::uint8_t>(element.Kind));
            PutAdditionalInfo(element);
        }
        if (element.Kind == BinaryType::Primitive) {
            const ValueKind kind = KindOf(element.Primitive);  // a valid type: the array was checked
            for (const Value& v : g.Values(ref)) {
                if (v.Kind() != kind)
                    throw EncodingError(fmt::format("an element of a {} array holds another type",
                                                    PrimitiveName(element.Primitive)));
                PutPrimitive(v);
            }
        } else if (node.Count) {
            stack.push_back({g.Values(ref).data(), node.Count, 0, nullptr, &element});
        }
    }

    // Progress through one node's values. Exactly one of `cls` and `slot` is set: members have a
    // type each, while array elements share one.
    struct Frame {
        const Value* values;  // the node's values, which stay put while the graph is written
        std::uint32_t count;
        std::uint32_t next;
        const ClassInfo* cls;
        const TypeSpec* slot;
    };

    // The common cases of SlotMismatch, inline; the rest goes to SlotMismatch.
    bool Fits(const TypeSpec& slot, const Value& v) const {
        switch (slot.Kind) {
            case BinaryType::String:
                if (v.IsNull() || v.IsString()) return true;
                break;
            case BinaryType::Class:
            case BinaryType::SystemClass:
            case BinaryType::Object:
                if (v.IsNull()) return true;
                // A target outside the graph is caught here, before Drain uses its index into
                // `ids`.
                if (const ObjectRef* ref = v.If<ObjectRef>()) return g.Contains(*ref);
                break;
            default:
                break;
        }
        return SlotMismatch(slot, v, g).empty();
    }

    // Reads the position from `next`, so callers must report before advancing the frame.
    [[noreturn]] void SlotError(const Frame& f, std::string_view why) const {
        if (f.cls)
            throw EncodingError(
                fmt::format("member {} of {}: {}", f.cls->Members[f.next].Name, f.cls->Name, why));
        throw EncodingError(fmt::format("element {} of an array: {}", f.next, why));
    }

    // Runs until no frame is left. WriteRecord, called below for an embedded object, may push a
    // frame and return; the loop then finishes that inner frame before resuming the outer one, so
    // nesting deepens `stack` and not the call stack.
    void Drain() {
        while (!stack.empty()) {
            Frame& f = stack.back();
            const std::span<const Value> values(f.values, f.count);
            if (f.next == values.size()) {
                stack.pop_back();
                continue;
            }
            const TypeSpec& slot = f.cls ? f.cls->Members[f.next].Type : *f.slot;
            const Value& v = values[f.next];
            if (slot.Kind == BinaryType::Primitive) {
                if (v.Kind() != KindOf(slot.Primitive)) SlotError(f, SlotMismatch(slot, v, g));
                PutPrimitive(v);
                ++f.next;
                continue;
            }
            if (!Fits(slot, v)) SlotError(f, SlotMismatch(slot, v, g));
            if (v.IsNull()) {
                std::uint32_t run = 1;
                // Nulls are gathered only in arrays; in a class each null member has a record of
                // its own. Five nulls in a row become ObjectNullMultiple256 with the byte 5, and
                // 300 become ObjectNullMultiple with an Int32, as the byte form ends at 255.
                if (!f.cls)
                    while (f.next + run < values.size() && values[f.next + run].IsNull()) ++run;
                if (run == 1) {
                    PutType(RecordType::ObjectNull);
                } else if (run <= 255) {
                    PutType(RecordType::ObjectNullMultiple256);
                    out.push_back(static_cast<std::uint8_t>(run));
                } else {
                    PutType(RecordType::ObjectNullMultiple);
                    Put<std::int32_t>(static_cast<std::int32_t>(run));
                }
                f.next += run;
                continue;
            }
            if (v.IsString()) {
                const std::string_view text = v.String();
                CheckString(text, "a string value");
                WriteString(text);
                ++f.next;
                continue;
            }
            if (const ObjectRef* ref = v.If<ObjectRef>()) {
                ++f.next;  // `f` dies if a record is pushed below
                std::int32_t& id = ids[ref->Index];
                // Zero marks the first meeting. A node met again, cycles included, falls through
                // to a reference to the id it holds, even while its own record is still being
                // filled or waits in the queue.
                if (id == 0) {
                    // At the nesting limit an embedded object is queued like any other and gets a
                    // positive id, so a deep chain is still written without `stack` passing
                    // MaxNesting.
                    if (g.At(*ref).Embedded && stack.size() < limits.MaxNesting) {
                        // The sign marks an object stored in place: with nextId at 7 the id is -7
                        // and the counter moves to 8. It is set before WriteRecord, which reads it
                        // from `ids`.
                        id = -(nextId++);
                        WriteRecord(*ref);
                        continue;
                    }
                    id = nextId++;
                    queue.push_back(ref->Index);
                }
                out.Record(static_cast<std::uint8_t>(RecordType::MemberReference), id);
                continue;
            }
            // A boxed primitive.
            PutType(RecordType::MemberPrimitiveTyped);
            // Nulls, strings and references have been dealt with, so a primitive remains. It needs
            // its type byte because the slot does not fix one.
            out.push_back(static_cast<std::uint8_t>(*PrimitiveOf(v)));
            PutPrimitive(v);
            ++f.next;
        }
    }

    const Graph& g;
    const Limits& limits;
    ByteSink out;
    std::vector<std::int32_t> ids;  // per node; 0 until it has one
    // Nodes that have an id and get their record from Run's loop; entries before `head` have been
    // taken up and stay in the vector.
    std::vector<std::uint32_t> queue;
    std::size_t head = 0;
    std::vector<Frame> stack;
    // Starts at 1 because 0 means no id in both `ids` and Metadata.
    std::int32_t nextId = 1;
    std::size_t totalElements = 0;
    std::size_t totalStringBytes = 0;
    std::unordered_map<std::string, std::int32_t> libraryIds;
    std::unordered_map<const ClassInfo*, Metadata, ContentHash, ContentEqual> metaByContent;
    std::unordered_map<const ClassInfo*, Metadata*> metaByPointer;  // into metaByContent
    struct Recent {
        const ClassInfo* info = nullptr;
        Metadata* meta = nullptr;
    };
    Recent recent[16];  // a direct-mapped cache in front of metaByPointer
    std::unordered_set<const ArrayInfo*> checkedArrays;
};

}  // namespace

// A fresh Emitter for each call starts the ids at 1 again. Ids follow the order in which things
// are first met, not the order of a hash map, so writing the same graph again gives the same
// bytes.
std::vector<std::uint8_t> Write(const Graph& graph, const Limits& limits) {
    return Emitter(graph, limits).Run();
}

}  // namespace platform::nrbf
