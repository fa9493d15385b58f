#include "platform/nrbf/reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include <fmt/format.h>

#include "platform/core/text.h"
#include "platform/nrbf/wire.h"

namespace platform::nrbf {
namespace {

static_assert(std::endian::native == std::endian::little, "the stream is little-endian");

using wire::RecordType;

// What an object id names.
struct Target {
    enum Kind : std::uint8_t { None, Node, SlotString, TopString };
    Kind kind = None;
    std::uint32_t node = 0;   // Node: the node; SlotString: the node holding the string
    std::uint32_t index = 0;  // SlotString: the slot; TopString: the top-level string
};

// Ids of a well-formed stream are small and nearly consecutive; those are kept in two dense tables
// (positive and negative), any other id in a map. A table grows only to twice the ids held so far (and
// never past what the input size allows), so hostile ids (near the input's size, or spread over the
// whole range) cost the map's few dozen bytes per record, never a table sized by the id.
class IdTable {
public:
    // Records take at least 6 bytes, so a stream has at most a sixth of its size in ids; the tables start
    // at a part of that (half as much for negative ids, which .NET gives only embedded objects).
    explicit IdTable(std::size_t inputSize) : dense(inputSize / 6 + 16) {
        positive.slots.reserve(inputSize / 16 + 16);
        negative.slots.reserve(inputSize / 32 + 16);
        // Short chains cost little next to a bucket per id.
        sparse.max_load_factor(4);
    }

    const Target* Find(std::int32_t id) const {
        const std::uint64_t key = Key(id);
        const auto& table = id > 0 ? positive : negative;
        if (key < table.slots.size())
            return table.slots[key].kind == Target::None ? nullptr : &table.slots[key];
        if (sparse.empty()) return nullptr;
        const auto it = sparse.find(id);
        return it == sparse.end() ? nullptr : &it->second;
    }

    // The target comes as its fields, each stored on its own: a target built whole and copied in would
    // be read back through a wider load than its parts were written with, which stalls.
    [[gnu::always_inline]] bool Add(std::int32_t id, Target::Kind kind, std::uint32_t node,
                                    std::uint32_t index) {
        const std::uint64_t key = Key(id);
        Table& table = id > 0 ? positive : negative;
        if (key < table.slots.size() || Grow(table, id > 0, key)) {
            Target& t = table.slots[key];
            if (t.kind != Target::None) return false;
            t.kind = kind;
            t.node = node;
            t.index = index;
            ++table.used;
            return true;
        }
        Target t;
        t.kind = kind;
        t.node = node;
        t.index = index;
        return sparse.emplace(id, t).second;
    }

private:
    struct Table {
        std::vector<Target> slots;
        std::size_t used = 0;
    };

    static std::uint64_t Key(std::int32_t id) {
        return id > 0 ? static_cast<std::uint64_t>(id)
                      : static_cast<std::uint64_t>(-static_cast<std::int64_t>(id));
    }

    // Makes room for `key` when it is within twice the ids held; the map's ids that the new room covers
    // move in, so every id below the table's size is found in the table.
    [[gnu::noinline]] bool Grow(Table& table, bool positiveIds, std::uint64_t key) {
        // Positive and negative ids come from one counter, so an id of a well-formed stream is at most the
        // count of ids so far (both tables).
        const std::size_t fill = 2 * (positive.used + negative.used + 1) + 1024;
        if (key >= dense || key >= fill) return false;
        // At least twice as large each time, so that the map is looked through only a few times.
        const std::size_t before = table.slots.size();
        const std::size_t size = std::min(
            dense, std::max({static_cast<std::size_t>(key) + 1, 2 * before, table.slots.capacity()}));
        table.slots.reserve(size);
        table.slots.resize(size);
        if (sparse.empty()) return true;
        for (auto it = sparse.begin(); it != sparse.end();) {
            const std::uint64_t k = Key(it->first);
            if ((it->first > 0) == positiveIds && k >= before && k < size) {
                table.slots[k] = it->second;
                ++table.used;
                it = sparse.erase(it);
            } else {
                ++it;
            }
        }
        return true;
    }

    std::size_t dense;
    Table positive;
    Table negative;
    std::unordered_map<std::int32_t, Target> sparse;
};

class Parser {
public:
    Parser(std::span<const std::uint8_t> bytes, const Limits& limits)
        : in(bytes), limits(limits), ids(bytes.size()) {
        // Room for what a dense stream of this size holds (one object per 12 bytes, as in long runs of
        // enumerations, and one value per 4), so that reading rarely grows the graph. Room not taken is
        // never touched.
        graph.Reserve(bytes.size() / 12 + 16, bytes.size() / 4 + 16);
        fixups.reserve(bytes.size() / 64 + 16);
    }

    Graph Run() {
        ReadHeader();
        while (true) {
            const std::size_t at = pos;
            const auto type = static_cast<RecordType>(U8());
            if (type == RecordType::MessageEnd) break;
            switch (type) {
                case RecordType::BinaryLibrary:
                    ReadLibrary();
                    break;
                case RecordType::BinaryObjectString: {
                    const std::int32_t id = ReadId("string");
                    const std::string_view text = ReadStringView();
                    CountString(text.size(), at);
                    Register(id, Target::TopString, 0, static_cast<std::uint32_t>(topStrings.size()), at);
                    topStrings.emplace_back(text);
                    break;
                }
                case RecordType::ClassWithId:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithMembersAndTypes:
                case RecordType::BinaryArray:
                case RecordType::ArraySinglePrimitive:
                case RecordType::ArraySingleObject:
                case RecordType::ArraySingleString:
                    ReadObject(type, at, false);
                    Drain();
                    break;
                default:
                    Unexpected(type, at, "at the top level");
            }
        }
        if (pos != in.size()) Fail(fmt::format("{} bytes after the message end", in.size() - pos), pos);
        Resolve();
        return std::move(graph);
    }

private:
    // --- bytes -----------------------------------------------------------------------------------------

    [[noreturn]] void Fail(std::string detail, std::size_t at) const {
        throw DecodingError(std::move(detail), at);
    }

    void Need(std::size_t n) const {
        if (in.size() - pos < n) [[unlikely]]
            EndsEarly();
    }
    [[noreturn, gnu::noinline]] void EndsEarly() const { Fail("the stream ends early", pos); }
    std::size_t Left() const { return in.size() - pos; }

    std::uint8_t U8() {
        Need(1);
        return in[pos++];
    }
    template <class T>
    T Raw() {
        Need(sizeof(T));
        T value;
        std::memcpy(&value, in.data() + pos, sizeof(T));
        pos += sizeof(T);
        return value;
    }
    std::int32_t I32() { return Raw<std::int32_t>(); }

    [[noreturn, gnu::noinline]] void ZeroId(const char* what, std::size_t at) const {
        Fail(fmt::format("a {} with the object id 0", what), at);
    }
    [[gnu::always_inline]] std::int32_t ReadId(const char* what) {
        const std::size_t at = pos;
        const std::int32_t id = I32();
        if (id == 0) [[unlikely]]
            ZeroId(what, at);
        return id;
    }

    std::int32_t ReadCount(const char* what) {
        const std::size_t at = pos;
        const std::int32_t n = I32();
        if (n < 0) Fail(fmt::format("a negative {}", what), at);
        return n;
    }

    // A length-prefixed UTF-8 string: the byte length in 7-bit groups (at most five, below 2^31).
    std::string_view ReadStringView() {
        const std::size_t at = pos;
        std::uint32_t length;
        if (pos < in.size() && in[pos] < 0x80)
            length = in[pos++];  // most texts are shorter than 128 bytes: their length is one byte
        else
            length = ReadLongLength(at);
        if (length > limits.MaxStringBytes)
            Fail(fmt::format("a string of {} bytes, over the limit", length), at);
        Need(length);
        std::string_view text(reinterpret_cast<const char*>(in.data() + pos), length);
        if (!core::IsValidUtf8(text)) Fail("a string that is not valid UTF-8", at);
        pos += length;
        return text;
    }

    // A length-prefixed string's length: 7-bit groups, low first (at most five, below 2^31).
    std::uint32_t ReadLongLength(std::size_t at) {
        std::uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            const std::uint8_t b = U8();
            if (shift == 28 && b > 0x07) Fail("a string length that does not fit 31 bits", at);
            length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return length;
        }
    }

    std::string ReadString() { return std::string(ReadStringView()); }

    std::string ReadName(const char* what) {
        const std::size_t at = pos;
        std::string name = ReadString();
        if (name.empty()) Fail(fmt::format("an empty {}", what), at);
        return name;
    }

    void CountString(std::size_t bytes, std::size_t at) {
        totalStringBytes += bytes;
        if (totalStringBytes > limits.MaxTotalStringBytes) Fail("the strings pass the total size limit", at);
    }

    void CountElements(std::uint64_t n, std::size_t at) {
        if (n > limits.MaxTotalElements - totalElements) Fail("the arrays pass the element limit", at);
        totalElements += static_cast<std::size_t>(n);
    }

    PrimitiveType ReadPrimitiveType() {
        const std::size_t at = pos;
        const auto type = static_cast<PrimitiveType>(U8());
        if (!IsValuePrimitive(type)) Fail(fmt::format("the primitive type {}", static_cast<int>(type)), at);
        return type;
    }

    char16_t ReadChar() {
        const std::size_t at = pos;
        const std::uint8_t b0 = U8();
        if (b0 < 0x80) return b0;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            const std::uint8_t b1 = U8();
            if ((b1 & 0xC0) != 0x80) Fail("a char that is not valid UTF-8", at);
            return static_cast<char16_t>(((b0 & 0x1F) << 6) | (b1 & 0x3F));
        }
        if (b0 >= 0xE0 && b0 <= 0xEF) {
            const std::uint8_t b1 = U8();
            const std::uint8_t b2 = U8();
            const bool ok = (b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80 && !(b0 == 0xE0 && b1 < 0xA0) &&
                            !(b0 == 0xED && b1 > 0x9F);
            if (!ok) Fail("a char that is not valid UTF-8 or a surrogate", at);
            return static_cast<char16_t>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
        }
        Fail("a char that is not valid UTF-8 or outside the 16-bit range", at);
    }

    // Values are made in their slot, not moved in from a temporary: the graph holds many, and a copy of a
    // value just built piecewise stalls on its own stores.
    template <class T>
    static void Emplace(Value& slot, T&& v) {
        std::destroy_at(&slot);
        std::construct_at(&slot, std::forward<T>(v));
    }

    [[noreturn, gnu::noinline]] void BadBoolean(std::uint8_t b, std::size_t at) const {
        Fail(fmt::format("the boolean byte {}", b), at);
    }

    // Int32 is by far the most common member type (counters, and every enumeration's value), so it is read
    // in line; the rest through the general switch.
    [[gnu::always_inline]] void ReadPrimitive(PrimitiveType type, Value& slot) {
        if (type == PrimitiveType::Int32) return Emplace(slot, Raw<std::int32_t>());
        ReadAnyPrimitive(type, slot);
    }

    void ReadAnyPrimitive(PrimitiveType type, Value& slot) {
        const std::size_t at = pos;
        switch (type) {
            case PrimitiveType::Boolean: {
                const std::uint8_t b = U8();
                if (b > 1) [[unlikely]]
                    BadBoolean(b, at);
                return Emplace(slot, b == 1);
            }
            case PrimitiveType::Byte:
                return Emplace(slot, U8());
            case PrimitiveType::SByte:
                return Emplace(slot, Raw<std::int8_t>());
            case PrimitiveType::Char:
                return Emplace(slot, ReadChar());
            case PrimitiveType::Decimal: {
                const std::string_view text = ReadStringView();
                if (!wire::ValidDecimalText(text)) Fail("a malformed decimal", at);
                return Emplace(slot, Decimal{std::string(text)});
            }
            case PrimitiveType::Double:
                return Emplace(slot, Raw<double>());
            case PrimitiveType::Int16:
                return Emplace(slot, Raw<std::int16_t>());
            case PrimitiveType::Int32:
                return Emplace(slot, Raw<std::int32_t>());
            case PrimitiveType::Int64:
                return Emplace(slot, Raw<std::int64_t>());
            case PrimitiveType::Single:
                return Emplace(slot, Raw<float>());
            case PrimitiveType::TimeSpan:
                return Emplace(slot, TimeSpan{Raw<std::int64_t>()});
            case PrimitiveType::DateTime: {
                Emplace(slot, DateTime{Raw<std::uint64_t>()});
                if (!wire::PrimitiveFault(slot).empty()) Fail("a date-time past the last tick", at);
                return;
            }
            case PrimitiveType::UInt16:
                return Emplace(slot, Raw<std::uint16_t>());
            case PrimitiveType::UInt32:
                return Emplace(slot, Raw<std::uint32_t>());
            case PrimitiveType::UInt64:
                return Emplace(slot, Raw<std::uint64_t>());
            default:
                Fail("a value of an invalid primitive type", at);
        }
    }

    // --- records ---------------------------------------------------------------------------------------

    [[noreturn]] void Unexpected(RecordType type, std::size_t at, const char* where) const {
        switch (type) {
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
                Fail("a class record without member types (not supported)", at);
            case RecordType::MethodCall:
            case RecordType::MethodReturn:
                Fail("a remoting method record (not supported)", at);
            default:
                Fail(fmt::format("record type {} {}", static_cast<int>(type), where), at);
        }
    }

    void ReadHeader() {
        if (in.empty()) Fail("the stream is empty", 0);
        if (U8() != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
            Fail("the stream does not begin with a serialization header", 0);
        rootId = I32();
        I32();  // header id: only remoting gives it a meaning
        const std::int32_t major = I32();
        const std::int32_t minor = I32();
        if (major != 1 || minor != 0) Fail(fmt::format("format version {}.{}", major, minor), 9);
        if (rootId == 0) Fail("the root id is 0", 1);
    }

    void ReadLibrary() {
        const std::size_t at = pos;
        const std::int32_t id = I32();
        std::string name = ReadName("library name");
        if (!libraries.emplace(id, std::move(name)).second) Fail(fmt::format("library id {} twice", id), at);
    }

    const std::string& Library(std::int32_t id, std::size_t at) const {
        const auto it = libraries.find(id);
        if (it == libraries.end())
            Fail(fmt::format("library id {} before any library record names it", id), at);
        return it->second;
    }

    [[gnu::always_inline]] void Register(std::int32_t id, Target::Kind kind, std::uint32_t node,
                                         std::uint32_t index, std::size_t at) {
        if (!ids.Add(id, kind, node, index)) Fail(fmt::format("object id {} twice", id), at);
    }

    TypeSpec ReadAdditionalInfo(BinaryType kind) {
        TypeSpec spec;
        spec.Kind = kind;
        switch (kind) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                spec.Primitive = ReadPrimitiveType();
                break;
            case BinaryType::SystemClass:
                spec.ClassName = ReadName("class name");
                break;
            case BinaryType::Class: {
                spec.ClassName = ReadName("class name");
                const std::size_t at = pos;
                spec.Library = Library(I32(), at);
                break;
            }
            default:
                break;
        }
        return spec;
    }

    BinaryType ReadBinaryType() {
        const std::size_t at = pos;
        const std::uint8_t b = U8();
        if (b > static_cast<std::uint8_t>(BinaryType::PrimitiveArray))
            Fail(fmt::format("member type kind {}", b), at);
        return static_cast<BinaryType>(b);
    }

    std::shared_ptr<const ClassInfo> ReadClassInfo(bool system, std::size_t at) {
        auto info = std::make_shared<ClassInfo>();
        info->Name = ReadName("class name");
        const std::size_t countAt = pos;
        const std::int32_t count = ReadCount("member count");
        if (static_cast<std::size_t>(count) > limits.MaxMembers)
            Fail(fmt::format("{} members, over the limit", count), countAt);
        // Each member takes at least a name byte and a type byte.
        if (static_cast<std::size_t>(count) > Left() / 2) Fail("the stream ends early", pos);
        info->Members.resize(static_cast<std::size_t>(count));
        for (auto& member : info->Members) member.Name = ReadName("member name");
        CheckUniqueNames(*info, at);
        std::vector<BinaryType> kinds(info->Members.size());
        for (auto& kind : kinds) kind = ReadBinaryType();
        for (std::size_t i = 0; i < kinds.size(); ++i) info->Members[i].Type = ReadAdditionalInfo(kinds[i]);
        if (!system) {
            const std::size_t libAt = pos;
            info->Library = Library(I32(), libAt);
        }
        return info;
    }

    void CheckUniqueNames(const ClassInfo& info, std::size_t at) const {
        std::vector<std::string_view> names;
        names.reserve(info.Members.size());
        for (const auto& member : info.Members) names.emplace_back(member.Name);
        std::sort(names.begin(), names.end());
        const auto twice = std::adjacent_find(names.begin(), names.end());
        if (twice != names.end()) Fail(fmt::format("class {} names member {} twice", info.Name, *twice), at);
    }

    std::shared_ptr<const ArrayInfo> CommonArray(BinaryType kind, PrimitiveType primitive) {
        auto& slot = kind == BinaryType::Primitive ? primitiveArrays[static_cast<std::size_t>(primitive)]
                     : kind == BinaryType::String  ? stringArray
                                                   : objectArray;
        if (!slot) {
            auto info = std::make_shared<ArrayInfo>();
            info->Element.Kind = kind;
            info->Element.Primitive = kind == BinaryType::Primitive ? primitive : PrimitiveType::Null;
            slot = std::move(info);
        }
        return slot;
    }

    std::shared_ptr<const ArrayInfo> SharedArrayInfo(ArrayInfo info) {
        const bool common = info.Shape == ArrayShape::Single && (info.Element.Kind == BinaryType::Primitive ||
                                                                 info.Element.Kind == BinaryType::String ||
                                                                 info.Element.Kind == BinaryType::Object);
        if (common) return CommonArray(info.Element.Kind, info.Element.Primitive);
        std::string key;
        key += static_cast<char>(info.Shape);
        key += static_cast<char>(info.Element.Kind);
        key += static_cast<char>(info.Element.Primitive);
        key += info.Element.ClassName;
        key += '\0';
        key += info.Element.Library;
        key += '\0';
        for (const std::int32_t d : info.Dimensions) key.append(reinterpret_cast<const char*>(&d), sizeof d);
        auto& slot = arrayInfos[key];
        if (!slot) slot = std::make_shared<const ArrayInfo>(std::move(info));
        return slot;
    }

    // Reads an object or array record (its type byte already read at `at`), registers its id and, when it
    // has member values or elements to come, pushes a frame for them.
    ObjectRef ReadObject(RecordType type, std::size_t at, bool embedded) {
        switch (type) {
            case RecordType::ClassWithId: {
                const std::int32_t id = ReadId("class object");
                const std::size_t metaAt = pos;
                const Metadata& meta = MetadataOf(I32(), metaAt);
                return StartClass(id, graph.AddLike({meta.node}, 0, embedded), meta.allPrimitive, at);
            }
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes: {
                const std::int32_t id = ReadId("class object");
                const auto info = ReadClassInfo(type == RecordType::SystemClassWithMembersAndTypes, at);
                return StartClass(id, graph.AddClass(info, embedded), info->AllPrimitive(), at);
            }
            case RecordType::ArraySinglePrimitive: {
                const std::int32_t id = ReadId("array");
                const std::int32_t length = ReadCount("array length");
                const PrimitiveType element = ReadPrimitiveType();
                return StartArray(id, CommonArray(BinaryType::Primitive, element),
                                  static_cast<std::uint32_t>(length), at, embedded);
            }
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString: {
                const std::int32_t id = ReadId("array");
                const std::int32_t length = ReadCount("array length");
                const auto kind =
                    type == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
                return StartArray(id, CommonArray(kind, PrimitiveType::Null),
                                  static_cast<std::uint32_t>(length), at, embedded);
            }
            case RecordType::BinaryArray: {
                const std::int32_t id = ReadId("array");
                const std::size_t shapeAt = pos;
                const std::uint8_t shape = U8();
                if (shape >= 3 && shape <= 5) Fail("an array with lower bounds (not supported)", shapeAt);
                if (shape > 5) Fail(fmt::format("array shape {}", shape), shapeAt);
                ArrayInfo info;
                info.Shape = static_cast<ArrayShape>(shape);
                const std::size_t rankAt = pos;
                const std::int32_t rank = I32();
                const bool rectangular = info.Shape == ArrayShape::Rectangular;
                if (rectangular ? (rank < 2 || rank > wire::MaxRank) : rank != 1)
                    Fail(fmt::format("rank {} for this array shape", rank), rankAt);
                std::uint64_t length = 1;
                for (std::int32_t i = 0; i < rank; ++i) {
                    const std::int32_t d = ReadCount("array length");
                    length *= static_cast<std::uint64_t>(d);
                    if (length > limits.MaxTotalElements) Fail("the arrays pass the element limit", rankAt);
                    if (rectangular) info.Dimensions.push_back(d);
                }
                info.Element = ReadAdditionalInfo(ReadBinaryType());
                return StartArray(id, SharedArrayInfo(std::move(info)), static_cast<std::uint32_t>(length),
                                  at, embedded);
            }
            default:
                Unexpected(type, at, "where an object was expected");
        }
    }

    [[gnu::always_inline]] ObjectRef StartClass(std::int32_t id, ObjectRef ref, bool allPrimitive,
                                                std::size_t at) {
        Node& node = graph.At(ref);
        node.Offset = at;
        Register(id, Target::Node, ref.Index, 0, at);
        if (node.Count != 0 && allPrimitive) {
            // Enums and plain structs come in long runs: their values follow at once, with nothing to
            // nest, so they are read here rather than through a frame. The depth rule stays that of a
            // frame.
            if (stack.size() >= limits.MaxNesting) Fail("records nested too deeply", at);
            Value* values = graph.Values(ref).data();
            const auto& members = node.Class->Members;
            for (std::size_t i = 0; i < members.size(); ++i)
                ReadPrimitive(members[i].Type.Primitive, values[i]);
            return ref;
        }
        Push(ref, at);
        return ref;
    }

    // What an earlier class record says, for the objects that name it by id. They come by the thousand
    // (enumerations, structs, the items of lists) and name a few records in turn, so the last ones asked
    // about are kept by id. A record's id never names anything else, so an entry never goes stale.
    struct Metadata {
        std::int32_t id = 0;  // 0: empty (no record has the id 0)
        std::uint32_t node = 0;
        bool allPrimitive = false;
    };

    [[gnu::always_inline]] const Metadata& MetadataOf(std::int32_t metadataId, std::size_t at) {
        Metadata& m = metadata[static_cast<std::uint32_t>(metadataId) % metadata.size()];
        if (m.id == metadataId && metadataId != 0) return m;
        const Target* meta = ids.Find(metadataId);
        if (!meta || meta->kind != Target::Node || graph.At({meta->node}).Kind != NodeKind::Class)
            Fail(fmt::format("metadata id {} names no earlier class record", metadataId), at);
        m.id = metadataId;
        m.node = meta->node;
        m.allPrimitive = graph.At({meta->node}).Class->AllPrimitive();
        return m;
    }

    // The elements of a primitive array, a type's run at a time. The caller has checked that the stream
    // holds at least the smallest encoding of every element.
    void ReadPrimitives(PrimitiveType type, std::span<Value> values) {
        switch (type) {
            case PrimitiveType::Boolean:
                Need(values.size());
                for (Value& v : values) {
                    const std::uint8_t b = in[pos];
                    if (b > 1) [[unlikely]]
                        BadBoolean(b, pos);
                    ++pos;
                    Emplace(v, b == 1);
                }
                return;
            case PrimitiveType::Byte:
                return ReadFixed<std::uint8_t>(values);
            case PrimitiveType::SByte:
                return ReadFixed<std::int8_t>(values);
            case PrimitiveType::Int16:
                return ReadFixed<std::int16_t>(values);
            case PrimitiveType::UInt16:
                return ReadFixed<std::uint16_t>(values);
            case PrimitiveType::Int32:
                return ReadFixed<std::int32_t>(values);
            case PrimitiveType::UInt32:
                return ReadFixed<std::uint32_t>(values);
            case PrimitiveType::Int64:
                return ReadFixed<std::int64_t>(values);
            case PrimitiveType::UInt64:
                return ReadFixed<std::uint64_t>(values);
            case PrimitiveType::Single:
                return ReadFixed<float>(values);
            case PrimitiveType::Double:
                return ReadFixed<double>(values);
            default:
                // Texts, chars and date-times: each one checked on its own.
                for (Value& v : values) ReadAnyPrimitive(type, v);
        }
    }

    // Values of a fixed-size type that every bit pattern is valid for.
    template <class T>
    void ReadFixed(std::span<Value> values) {
        if (values.size() > Left() / sizeof(T)) Fail("the stream ends early", pos);
        const std::uint8_t* p = in.data() + pos;
        for (Value& v : values) {
            T x;
            std::memcpy(&x, p, sizeof x);
            p += sizeof x;
            Emplace(v, x);
        }
        pos += values.size() * sizeof(T);
    }

    ObjectRef StartArray(std::int32_t id, std::shared_ptr<const ArrayInfo> info, std::uint32_t length,
                         std::size_t at, bool embedded) {
        CountElements(length, at);
        const TypeSpec& element = info->Element;
        if (element.Kind == BinaryType::Primitive &&
            static_cast<std::uint64_t>(length) * wire::MinSize(element.Primitive) > Left())
            Fail("the stream ends early", pos);
        const ObjectRef ref = graph.AddArray(std::move(info), length, embedded);
        Node& node = graph.At(ref);
        node.Offset = at;
        Register(id, Target::Node, ref.Index, 0, at);
        if (element.Kind == BinaryType::Primitive) {
            // Raw values in place, no records to nest.
            ReadPrimitives(element.Primitive, graph.Values(ref));
        } else {
            Push(ref, at);
        }
        return ref;
    }

    // `node` is kept apart from `next`: the two read together as one wide load right after `next` was
    // stepped would stall on the narrow store.
    struct Frame {
        std::uint32_t next;
        std::uint32_t count;
        Value* values;              // the node's values (they never move)
        const MemberInfo* members;  // class objects: the members
        const TypeSpec* element;    // arrays: the element type
        std::uint32_t node;
    };

    [[gnu::always_inline]] void Push(ObjectRef ref, std::size_t at) {
        const Node& node = graph.At(ref);
        if (node.Count == 0) return;
        if (stack.size() >= limits.MaxNesting) Fail("records nested too deeply", at);
        const bool isClass = node.Kind == NodeKind::Class;
        stack.push_back({0, node.Count, graph.Values(ref).data(),
                         isClass ? node.Class->Members.data() : nullptr,
                         isClass ? nullptr : &node.Array->Element, ref.Index});
    }

    // Reads the member values and elements of the pushed frames, nesting records as they come.
    void Drain() {
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next == f.count) {
                stack.pop_back();
                continue;
            }
            const TypeSpec& slot = f.members ? f.members[f.next].Type : *f.element;
            const ObjectRef owner{f.node};
            const std::uint32_t index = f.next;
            if (slot.Kind == BinaryType::Primitive) {
                ReadPrimitive(slot.Primitive, f.values[index]);
                ++f.next;
                continue;
            }
            std::size_t at = pos;
            auto type = static_cast<RecordType>(U8());
            while (type == RecordType::BinaryLibrary) {
                ReadLibrary();
                at = pos;
                type = static_cast<RecordType>(U8());
            }
            switch (type) {
                case RecordType::ObjectNull:
                    ++f.next;
                    break;
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (f.members) Fail("a run of nulls among the members of a class", at);
                    const std::uint32_t n = type == RecordType::ObjectNullMultiple256
                                                ? U8()
                                                : static_cast<std::uint32_t>(ReadCount("null count"));
                    if (n == 0 || n > f.count - f.next)
                        Fail("a run of nulls that does not fit its array", at);
                    f.next += n;
                    break;
                }
                case RecordType::MemberReference: {
                    const std::int32_t id = ReadId("reference");
                    fixups.push_back({owner.Index, index, id, static_cast<std::uint32_t>(at)});
                    ++f.next;
                    break;
                }
                case RecordType::BinaryObjectString: {
                    const std::int32_t id = ReadId("string");
                    const std::string_view text = ReadStringView();
                    CountString(text.size(), at);
                    if (slot.Kind != BinaryType::String && slot.Kind != BinaryType::Object &&
                        slot.Kind != BinaryType::SystemClass)
                        Fail("a string where the member type allows none", at);
                    Register(id, Target::SlotString, owner.Index, index, at);
                    graph.SetString(f.values[index], text);
                    ++f.next;
                    break;
                }
                case RecordType::MemberPrimitiveTyped: {
                    if (slot.Kind != BinaryType::Object && slot.Kind != BinaryType::SystemClass)
                        Fail("a boxed primitive where the member type allows none", at);
                    const PrimitiveType boxed = ReadPrimitiveType();
                    ReadPrimitive(boxed, f.values[index]);
                    ++f.next;
                    break;
                }
                case RecordType::ClassWithId:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithMembersAndTypes:
                case RecordType::BinaryArray:
                case RecordType::ArraySinglePrimitive:
                case RecordType::ArraySingleObject:
                case RecordType::ArraySingleString: {
                    Value* target = f.values + index;
                    ++f.next;  // `f` dies with the push below
                    const ObjectRef child = ReadObject(type, at, true);
                    // An object fits any class member; an array member wants an array of its kind.
                    if (slot.Kind != BinaryType::Class && slot.Kind != BinaryType::SystemClass &&
                        slot.Kind != BinaryType::Object) {
                        const std::string_view mismatch = SlotMismatch(slot, Value(child), graph);
                        if (!mismatch.empty()) Fail(std::string(mismatch), at);
                    }
                    Emplace(*target, child);
                    break;
                }
                default:
                    Unexpected(type, at, "where a member value was expected");
            }
        }
    }

    // --- references ------------------------------------------------------------------------------------

    const Value& StringOf(const Target& t) const {
        if (t.kind == Target::TopString) return topStrings[t.index];
        return graph.Values({t.node})[t.index];
    }

    void Resolve() {
        const Target* root = ids.Find(rootId);
        if (!root) Fail(fmt::format("the root object {} is not in the stream", rootId), 1);
        if (root->kind == Target::Node) {
            graph.Root = ObjectRef{root->node};
            graph.At({root->node}).Embedded = false;
        } else {
            CountString(StringOf(*root).String().size(), 1);
            graph.Root = StringOf(*root);
        }
        for (const Fixup& f : fixups) {
            const Target* t = ids.Find(f.id);
            if (!t) Fail(fmt::format("a reference to object {}, which is not in the stream", f.id), f.at);
            const TypeSpec& slot = SlotOf(f);
            if (t->kind == Target::Node &&
                (slot.Kind == BinaryType::Class || slot.Kind == BinaryType::SystemClass ||
                 slot.Kind == BinaryType::Object)) {
                // An object fits any class member: the common case, with nothing to check.
                graph.Values({f.node})[f.index] = ObjectRef{t->node};
                continue;
            }
            Value v;
            if (t->kind == Target::Node) {
                v = ObjectRef{t->node};
            } else {
                CountString(StringOf(*t).String().size(), f.at);
                v = StringOf(*t);
            }
            const std::string_view mismatch = SlotMismatch(slot, v, graph);
            if (!mismatch.empty()) Fail(fmt::format("reference to object {}: {}", f.id, mismatch), f.at);
            graph.Values({f.node})[f.index] = std::move(v);
        }
    }

    struct Fixup {
        std::uint32_t node;
        std::uint32_t index;
        std::int32_t id;
        std::uint32_t at;  // streams are bounded far below 4 GB by the limits on their parts
    };

    const TypeSpec& SlotOf(const Fixup& f) const {
        const Node& node = graph.At({f.node});
        return node.Kind == NodeKind::Class ? node.Class->Members[f.index].Type : node.Array->Element;
    }

    std::span<const std::uint8_t> in;
    std::size_t pos = 0;
    const Limits& limits;
    Graph graph;
    std::int32_t rootId = 0;
    IdTable ids;
    std::unordered_map<std::int32_t, std::string> libraries;
    std::vector<Value> topStrings;
    std::vector<Fixup> fixups;
    std::vector<Frame> stack;
    std::size_t totalElements = 0;
    std::size_t totalStringBytes = 0;
    std::shared_ptr<const ArrayInfo> primitiveArrays[17];
    std::shared_ptr<const ArrayInfo> objectArray;
    std::shared_ptr<const ArrayInfo> stringArray;
    std::unordered_map<std::string, std::shared_ptr<const ArrayInfo>> arrayInfos;
    std::array<Metadata, 32> metadata{};
};

}  // namespace

Graph Read(std::span<const std::uint8_t> bytes, const Limits& limits) {
    return Parser(bytes, limits).Run();
}

}  // namespace platform::nrbf
