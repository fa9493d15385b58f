/*
 * Holds the parts of the graph mapping that need no template. Registration passes through
 * Schema::BeforeAdd, which settles each class's name, library and type spec; the first read or
 * write then calls Resolve, which links the entries and ends registration. The helpers in between
 * build the .NET class names and member lists, while the Decoder functions match stored members to
 * registered ones and turn mismatches into errors with a byte offset. One convention runs through
 * it all: an empty library name means the platform library.
 */
#include "platform/nrbf/schema.h"

#include <array>
#include <stdexcept>

#include <fmt/format.h>

namespace platform::nrbf {

// --- Encoder -------------------------------------------------------------------------------------------

void Encoder::Claim(ObjectRef ref) {
    // Files the object's index under the key left in pending. Pending is then emptied, so that an
    // object added later is not filed under the same key.
    shared.Insert(pending.first, pending.second, ref.Index);
    pending = {};
}

// Keeps one comparer object per class name, so dictionaries whose comparer has the same name all
// refer to a single stored object.
ObjectRef Encoder::Comparer(const std::shared_ptr<const ClassInfo>& info) {
    const auto it = comparers.find(info->Name);
    if (it != comparers.end()) return it->second;
    const ObjectRef ref = AddClass(info);
    // The key views the name inside the metadata the graph now holds.
    comparers.emplace(graph.At(ref).Class->Name, ref);
    return ref;
}

// --- Decoder -------------------------------------------------------------------------------------------

Decoder::Decoder(const Graph& graph, const Limits& limits)
    : graph(graph),
      nodeCount(graph.NodeCount()),
      active(graph.NodeCount(), Mark::Idle),
      maxDepth(limits.MaxDecodeDepth),
      workLimit(4 * (graph.ValueCount() + graph.NodeCount()) + 65536) {}

// Reports the problem at the object being decoded. When current is NoObject there is no record to
// point at and the offset is 0.
void Decoder::Fail(std::string detail) const {
    throw DecodingError(std::move(detail), current == NoObject ? 0 : graph.At({current}).Offset);
}

// Reports the problem at a given object instead of the current one. A reference the graph does not
// contain gives offset 0.
void Decoder::FailAt(ObjectRef at, std::string detail) const {
    throw DecodingError(std::move(detail), graph.Contains(at) ? graph.At(at).Offset : 0);
}

// Called once decoding of an object has already been refused; it only works out which reason to
// report. The index is used directly, so the reference must be one the graph contains.
void Decoder::Refuse(ObjectRef object) const {
    if (active[object.Index] != Mark::Idle) FailAt(object, "the objects refer to each other in a cycle");
    if (depth >= maxDepth) FailAt(object, "objects nested too deeply");
    // With cycle and depth ruled out, the work limit is what remains. The constructor sets it in
    // proportion to the graph: 1000 values and 100 nodes allow 4 * 1100 + 65536 = 69936.
    FailAt(object, "objects shared in the graph expand beyond the limit");
}

void Decoder::NotAClass(const Value& value, std::string_view what) const {
    Fail(fmt::format("expected an object of {}, found {}", what, detail::Describe(value)));
}

// Null, a non-reference and a reference to something other than an array are blamed on the object
// holding the value; a rectangular array is blamed on the array itself.
ObjectRef Decoder::ExpectArray(const Value& value, std::string_view what) {
    const ObjectRef* ref = value.If<ObjectRef>();
    if (!ref || !graph.Contains(*ref) || graph.At(*ref).Kind != NodeKind::Array)
        Fail(fmt::format("expected an array {}, found {}", what, detail::Describe(value)));
    if (graph.At(*ref).Array->Shape == ArrayShape::Rectangular)
        FailAt(*ref, "a rectangular array where a list of items was expected");
    return *ref;
}

// Returns an array parallel to wants: entry j is the position of wants[j] among the object's
// values, or -1 for an absent optional member. Wants {a, b} against stored members {b, a} gives
// {1, 0}. The result is kept per pair of class metadata and owner, so names are matched once, not
// for every object. The object must be a class node.
const std::int32_t* Decoder::FindSlots(ObjectRef object, const void* owner, const ClassInfo& expected,
                                       std::span<const Want> wants) {
    const Node& node = graph.At(object);
    const ClassInfo* info = node.Class;
    // This entry is filled only on the two successful paths. A failed match throws first and
    // leaves the earlier entry intact.
    RecentSlots& hit = recent[RecentIndex(info, owner)];
    if (const std::int32_t* const* known = slots.Find(info, owner)) {
        hit = {info, owner, *known};
        return *known;
    }
    const std::string_view name = expected.Name;
    const std::string_view library = expected.Library;
    if (info->Name != name)
        FailAt(object, fmt::format("expected an object of {}, found one of {}", name, info->Name));
    // Names compare directly because BeforeAdd has already replaced the platform library's full
    // name with an empty string on the registered side.
    if (info->Library != library)
        FailAt(object, fmt::format("class {} of library \"{}\" where library \"{}\" was expected", info->Name,
                                   info->Library.empty() ? std::string_view("(platform)")
                                                         : std::string_view(info->Library),
                                   library.empty() ? std::string_view("(platform)") : library));
    if (node.Count != info->Members.size()) FailAt(object, "an object whose values do not match its members");
    std::int32_t* found = NewSlots(wants.size());
    // NewSlots does not set this value. The -1 marks a member not yet seen, which both the
    // duplicate test and the missing-member test depend on.
    std::fill_n(found, wants.size(), -1);
    for (std::size_t i = 0; i < info->Members.size(); ++i) {
        const std::string& member = info->Members[i].Name;
        std::size_t j = 0;
        while (j < wants.size() && wants[j].Name != member) ++j;
        if (j == wants.size())
            FailAt(object, fmt::format("class {} has a member {} that is not stored", name, member));
        if (found[j] >= 0) FailAt(object, fmt::format("class {} names member {} twice", name, member));
        found[j] = static_cast<std::int32_t>(i);
    }
    for (std::size_t j = 0; j < wants.size(); ++j)
        if (found[j] < 0 && !wants[j].Optional)
            FailAt(object, fmt::format("class {} lacks the member {}", name, wants[j].Name));
    slots.Insert(info, owner, found);
    hit = {info, owner, found};
    return found;
}

// Hands out pieces of larger blocks. With 10 entries left, a request for 12 starts a block of 256
// and leaves 244, abandoning the 10. Each block is its own allocation owned by slotBlocks, so
// pointers given out earlier stay valid as that vector grows.
std::int32_t* Decoder::NewSlots(std::size_t count) {
    if (count > slotsFree.size()) {
        const std::size_t size = std::max<std::size_t>(count, 256);
        slotBlocks.push_back(std::make_unique<std::int32_t[]>(size));
        slotsFree = {slotBlocks.back().get(), size};
    }
    std::int32_t* taken = slotsFree.data();
    slotsFree = slotsFree.subspan(count);
    return taken;
}

// --- helpers -------------------------------------------------------------------------------------------

namespace detail {

std::string QualifiedName(const TypeFacts& facts, const Schema& schema) {
    return facts.TypeName + ", " + (facts.Library.empty() ? schema.PlatformLibraryName() : facts.Library);
}

// Primitive, string and object elements have array kinds of their own. Other elements become a
// class named after the element, such as Ostrevan.Cub[], in the element's library.
TypeSpec ArraySpecOf(const TypeFacts& element) {
    switch (element.Spec.Kind) {
        case BinaryType::Primitive:
            return TypeSpec::PrimitiveArray(element.Spec.Primitive);
        case BinaryType::String:
            return TypeSpec::StringArray();
        case BinaryType::Object:
            return TypeSpec::ObjectArray();
        default:
            if (element.Library.empty()) return TypeSpec::SystemClass(element.TypeName + "[]");
            return TypeSpec::Class(element.TypeName + "[]", element.Library);
    }
}

namespace {

// Trial division by odd numbers up to the square root. Expects n of at least 2; GetPrime passes
// only odd numbers above the end of its table.
bool IsPrime(std::int64_t n) {
    if (n % 2 == 0) return n == 2;
    for (std::int64_t d = 3; d * d <= n; d += 2)
        if (n % d == 0) return false;
    return true;
}

// .NET's choice of bucket table size for at least `min` buckets.
std::int64_t GetPrime(std::int64_t min) {
    static constexpr std::array<std::int32_t, 72> primes = {
        3,       7,       11,      17,      23,      29,     37,      47,      59,      71,      89,
        107,     131,     163,     197,     239,     293,    353,     431,     521,     631,     761,
        919,     1103,    1327,    1597,    1931,    2333,   2801,    3371,    4049,    4861,    5839,
        7013,    8419,    10103,   12143,   14591,   17519,  21023,   25229,   30293,   36353,   43627,
        52361,   62851,   75431,   90523,   108631,  130363, 156437,  187751,  225307,  270371,  324449,
        389357,  467237,  560689,  672827,  807403,  968897, 1162687, 1395263, 1674319, 2009191, 2411033,
        2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
    // The table must stay in ascending order, since the first entry that is large enough is taken
    // as the smallest.
    for (const std::int32_t p : primes)
        if (p >= min) return p;
    // Past the table, only odd candidates are tried, and a prime that is one more than a multiple
    // of 101 is passed over.
    for (std::int64_t i = min | 1; i < 0x7FFFFFFF; i += 2)
        if (IsPrime(i) && (i - 1) % 101 != 0) return i;
    return min;
}

}  // namespace

// Replays the growth instead of picking the nearest prime, because the result depends on the path:
// 11 entries go 3, 7, 17 and give 17, although 11 is itself in the table.
std::int32_t DictionaryHashSize(std::size_t count) {
    if (count == 0) return 0;
    // An empty dictionary's first addition makes 3 buckets; each time the entries fill the buckets the
    // table grows to the next prime past twice its size.
    std::int64_t size = GetPrime(0);
    while (size < static_cast<std::int64_t>(count)) size = GetPrime(2 * size);
    return static_cast<std::int32_t>(size);
}

// The primitive case must come last, as it dereferences the result of PrimitiveOf.
std::string Describe(const Value& value) {
    if (value.IsNull()) return "null";
    if (value.IsString()) return "a string";
    if (value.Is<ObjectRef>()) return "an object";
    return "a value of " + std::string(PrimitiveName(*PrimitiveOf(value)));
}

// Builds a member path from the inside out. Step "items" with detail "[3]: expected a string"
// gives "items[3]: expected a string"; other details are joined with a colon.
std::string JoinPath(const std::string& step, const std::string& detail) {
    if (!detail.empty() && detail[0] == '[') return step + detail;
    return step + ": " + detail;
}

// Puts an outer step in front of the detail but keeps the original offset, so the error still
// points at the innermost record.
void ThrowWithStep(const DecodingError& e, const std::string& step) {
    throw DecodingError(JoinPath(step, e.Detail()), e.Offset());
}

void NotOfType(const Decoder& d, const std::string& typeName, const Value& found) {
    d.Fail("expected " + typeName + ", found " + Describe(found));
}

void NotAString(const Decoder& d, const Value& found) {
    d.Fail("expected a string, found " + Describe(found));
}

void NotAnEnumValue(const Decoder& d, ObjectRef at, const std::string& enumName, const Value& stored) {
    d.FailAt(at, "an enumeration value of " + enumName + " that is not " + Describe(stored));
}

// A value type is stored in place, so there is no reference that could be null or shared.
void RequireReferenceType(const TypeFacts& facts) {
    if (facts.ValueType)
        throw EncodingError("a member of the value type " + facts.TypeName + " cannot be null or shared");
}

// The prefix is empty for a plain list; "List`1+" makes the first member "List`1+_items".
std::shared_ptr<const ClassInfo> ListClassInfo(std::string name, std::string library, std::string_view prefix,
                                               const TypeSpec& items) {
    auto info = std::make_shared<ClassInfo>();
    info->Name = std::move(name);
    info->Library = std::move(library);
    const std::string p(prefix);
    info->Members = {{p + "_items", items},
                     {p + "_size", TypeSpec::Of(PrimitiveType::Int32)},
                     {p + "_version", TypeSpec::Of(PrimitiveType::Int32)}};
    return info;
}

DictionaryInfos MakeDictionaryInfos(std::string name, std::string library, const TypeFacts& key,
                                    const TypeFacts& value, const Schema& schema) {
    const std::string k = QualifiedName(key, schema);
    const std::string v = QualifiedName(value, schema);
    // Enum keys are tested first, so their spec has no say in the choice. A string or primitive
    // key gets the generic comparer, any remaining key the object one.
    const char* comparerKind = key.IsEnum ? "EnumEqualityComparer"
                               : key.Spec.Kind == BinaryType::Primitive || key.Spec.Kind == BinaryType::String
                                   ? "GenericEqualityComparer"
                                   : "ObjectEqualityComparer";
    const std::string comparerName = fmt::format("System.Collections.Generic.{}`1[[{}]]", comparerKind, k);
    const std::string pairName = fmt::format("System.Collections.Generic.KeyValuePair`2[[{}],[{}]]", k, v);

    DictionaryInfos infos;
    infos.Comparer = std::make_shared<const ClassInfo>(ClassInfo{comparerName, {}, {}});
    infos.Pair = std::make_shared<const ClassInfo>(
        ClassInfo{pairName, {}, {{"key", key.Spec}, {"value", value.Spec}}});
    auto pairs = std::make_shared<ArrayInfo>();
    pairs->Element = TypeSpec::SystemClass(pairName);
    infos.Pairs = std::move(pairs);
    std::vector<MemberInfo> members = {{"Version", TypeSpec::Of(PrimitiveType::Int32)},
                                       {"Comparer", TypeSpec::SystemClass(comparerName)},
                                       {"HashSize", TypeSpec::Of(PrimitiveType::Int32)}};
    // Empty and Full differ only in KeyValuePairs, which an empty dictionary does not store. Empty
    // must be built first, from copies, because Full moves the name, library and members away.
    infos.Empty = std::make_shared<const ClassInfo>(ClassInfo{name, library, members});
    members.push_back({"KeyValuePairs", TypeSpec::SystemClass(pairName + "[]")});
    infos.Full =
        std::make_shared<const ClassInfo>(ClassInfo{std::move(name), std::move(library), std::move(members)});
    return infos;
}

// Leaves Spec alone; BeforeAdd derives it once the library name is settled.
void SetClassFacts(TypeFacts& facts, const std::string& name, const std::string& library, bool valueType) {
    facts.TypeName = name;
    facts.Library = library;
    facts.ValueType = valueType;
}

std::shared_ptr<const ClassInfo> MakeClassInfo(const TypeFacts& facts, std::vector<MemberInfo> members) {
    return std::make_shared<const ClassInfo>(ClassInfo{facts.TypeName, facts.Library, std::move(members)});
}

}  // namespace detail

// --- Schema --------------------------------------------------------------------------------------------

Schema::Schema(std::string platformLibrary) : platformLibrary(std::move(platformLibrary)) {}

// Runs before the entry is stored, so a rejected registration leaves the schema's entries as they
// were.
void Schema::BeforeAdd(std::type_index type, detail::EntryBase& entry) {
    if (resolved) throw std::logic_error("a schema cannot take new classes once it is in use");
    if (entries.count(type)) throw std::logic_error("a C++ type registered twice: " + entry.Facts.TypeName);
    detail::TypeFacts& facts = entry.Facts;
    if (facts.TypeName.empty()) throw std::logic_error("a class registered without a name");
    // Must precede the duplicate check and the choice of spec: both rely on a platform class
    // having an empty library, however it was registered.
    if (facts.Library == platformLibrary) facts.Library.clear();
    for (const auto& [_, other] : entries)
        if (other->Facts.TypeName == facts.TypeName && other->Facts.Library == facts.Library)
            throw std::logic_error("two C++ types registered under one class name: " + facts.TypeName);
    facts.Spec = facts.Library.empty() ? TypeSpec::SystemClass(facts.TypeName)
                                       : TypeSpec::Class(facts.TypeName, facts.Library);
}

void Schema::NotRegistered(std::type_index type) {
    throw EncodingError(std::string("the schema has no class for the C++ type ") + type.name());
}

// Runs once, on first use, when all classes are known, so they may refer to each other whatever
// order they were registered in. The map has no fixed order, so an entry must not count on another
// having been resolved before it. The flag is set last: if an entry throws, the next use repeats
// the whole pass.
void Schema::Resolve() const {
    if (resolved) return;
    for (const auto& [_, entry] : entries) entry->Resolve(*this);
    resolved = true;
}

}  // namespace platform::nrbf
