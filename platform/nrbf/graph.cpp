/*
 * Stores an object graph as nodes whose values lie in shared chunks and whose long strings lie in
 * text blocks, and checks and compares such graphs. Nodes point into the chunks, so the stores
 * grow by adding blocks, not by resizing them; a move hands the blocks over and a copy fills new
 * ones. Metadata is shared and kept alive by held. Release destroys values by each chunk's used
 * count, which CountLastChunk has to bring up to date first. Equivalent walks two graphs in step
 * through Matcher.
 */
#include "platform/nrbf/graph.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

namespace platform::nrbf {

// The table is indexed by the number of the value's kind, so its order must follow ValueKind. Null
// at 0 and kinds past the table's end have no primitive type here.
std::optional<PrimitiveType> PrimitiveOf(const Value& value) {
    static constexpr PrimitiveType byKind[] = {
        PrimitiveType::Null,   PrimitiveType::Boolean, PrimitiveType::Byte,     PrimitiveType::SByte,
        PrimitiveType::Char,   PrimitiveType::Int16,   PrimitiveType::UInt16,   PrimitiveType::Int32,
        PrimitiveType::UInt32, PrimitiveType::Int64,   PrimitiveType::UInt64,   PrimitiveType::Single,
        PrimitiveType::Double, PrimitiveType::Decimal, PrimitiveType::TimeSpan, PrimitiveType::DateTime,
    };
    const auto kind = static_cast<std::size_t>(value.Kind());
    if (kind == 0 || kind >= std::size(byKind)) return std::nullopt;
    return byKind[kind];
}

bool SameValue(const Value& a, const Value& b) {
    // The cases below read both values as the same type, so the kinds must agree first. An Int32
    // of 1 and an Int64 of 1 therefore differ.
    if (a.Kind() != b.Kind()) return false;
    switch (a.Kind()) {
        case ValueKind::Null:
            return true;
        case ValueKind::Boolean:
            return *a.If<bool>() == *b.If<bool>();
        case ValueKind::Byte:
            return *a.If<std::uint8_t>() == *b.If<std::uint8_t>();
        case ValueKind::SByte:
            return *a.If<std::int8_t>() == *b.If<std::int8_t>();
        case ValueKind::Char:
            return *a.If<char16_t>() == *b.If<char16_t>();
        case ValueKind::Int16:
            return *a.If<std::int16_t>() == *b.If<std::int16_t>();
        case ValueKind::UInt16:
            return *a.If<std::uint16_t>() == *b.If<std::uint16_t>();
        case ValueKind::Int32:
            return *a.If<std::int32_t>() == *b.If<std::int32_t>();
        case ValueKind::UInt32:
            return *a.If<std::uint32_t>() == *b.If<std::uint32_t>();
        case ValueKind::Int64:
            return *a.If<std::int64_t>() == *b.If<std::int64_t>();
        case ValueKind::UInt64:
            return *a.If<std::uint64_t>() == *b.If<std::uint64_t>();
        case ValueKind::Single:
            // Bits are compared, not numbers: a NaN equals a NaN with the same bits, and 0.0
            // differs from -0.0.
            return std::bit_cast<std::uint32_t>(*a.If<float>()) ==
                   std::bit_cast<std::uint32_t>(*b.If<float>());
        case ValueKind::Double:
            return std::bit_cast<std::uint64_t>(*a.If<double>()) ==
                   std::bit_cast<std::uint64_t>(*b.If<double>());
        case ValueKind::Decimal:
            return a.GetDecimal() == b.GetDecimal();
        case ValueKind::TimeSpan:
            return *a.If<TimeSpan>() == *b.If<TimeSpan>();
        case ValueKind::DateTime:
            return *a.If<DateTime>() == *b.If<DateTime>();
        case ValueKind::String:
            return a.String() == b.String();
        case ValueKind::Object:
            // References are compared without looking at the objects. That suits values of one
            // graph; across two graphs Matcher pairs the nodes instead.
            return *a.If<ObjectRef>() == *b.If<ObjectRef>();
    }
    return false;
}

bool operator==(const Value& a, const Value& b) {
    return SameValue(a, b);
}

void Value::SetLongText(ValueKind kind, std::string_view text) {
    SetKind(kind);
    // The block keeps its length in 32 bits, so a longer text could not be recorded.
    if (text.size() > 0xFFFFFFFFu) throw std::length_error("text too long");
    // Header and characters share one allocation, so the size is the offset of chars plus the
    // text's length.
    auto* block = static_cast<Text*>(::operator new(offsetof(Text, chars) + text.size()));
    block->size = static_cast<std::uint32_t>(text.size());
    std::memcpy(block->chars, text.data(), text.size());
    bytes[1] = LongText;
    ::new (bytes + 8) Text*(block);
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
    // Reached by a number that matches no case, which a cast from a raw byte can produce.
    return "invalid primitive type";
}

bool IsValuePrimitive(PrimitiveType type) {
    const auto n = static_cast<std::uint8_t>(type);
    // The format leaves 4 unused and numbers Null and String above 16, so all three are turned
    // down.
    return n >= 1 && n <= 16 && n != 4;
}

bool ClassInfo::AllPrimitive() const {
    // A class without members counts as all primitive, since all_of is true for an empty range.
    return std::all_of(Members.begin(), Members.end(),
                       [](const MemberInfo& m) { return m.Type.Kind == BinaryType::Primitive; });
}

void Graph::NoMetadata(const char* what) {
    throw std::invalid_argument(what);
}

void Graph::SetClass(ObjectRef ref, const std::shared_ptr<const ClassInfo>& info) {
    // An index outside the graph throws from at. The member count must equal the node's value
    // count because Member finds a name's position in the metadata and reads the value at the same
    // position.
    Node& node = nodes.at(ref.Index);
    if (node.Kind != NodeKind::Class || !info || info->Members.size() != node.Count)
        throw std::invalid_argument("new metadata must fit the object's values");
    node.Class = Hold(info);
}

void Graph::HoldNew(const void*& recent, std::shared_ptr<const void> info) {
    // The set is keyed by address, so metadata shared by many nodes is held once, while two equal
    // descriptions at different addresses are both held.
    if (heldSet.insert(info.get()).second) held.push_back(info);
    recent = info.get();
}

namespace {

// The size of the next block of a store whose blocks double from `first` up to a bound, so that a large
// graph takes few allocations and a small one little memory; never less than `atLeast`.
std::size_t NextBlockSize(bool none, std::size_t last, std::size_t first, std::size_t atLeast) {
    // Starting at 256, the sizes run 256, 512, 1024 and so on up to 65536. A request for 100000
    // gets a block of just that size, and the next ordinary block is 65536 again.
    return std::max(atLeast, none ? first : std::min<std::size_t>(last * 2, 1u << 16));
}

}  // namespace

void Graph::NewChunk(std::size_t atLeast) {
    PushChunk(NextBlockSize(chunks.empty(), chunkSize, 256, atLeast));
}

void Graph::CountLastChunk() noexcept {
    // chunkNext marks the end of the values built in the last chunk. Earlier chunks got their
    // count when a new one was pushed.
    if (!chunks.empty())
        chunks.back().used = static_cast<std::size_t>(chunkNext - chunks.back().storage.get());
}

void Graph::PushChunk(std::size_t size) {
    // Has to come before the push, while chunkNext still points into the chunk that is now being
    // left.
    CountLastChunk();
    chunkSize = size;
    // This is raw memory with no values built in it, so used starts at 0 and Release destroys
    // nothing in an untouched chunk.
    chunks.push_back(
        {std::unique_ptr<Value, Chunk::Free>(static_cast<Value*>(::operator new(chunkSize * sizeof(Value)))),
         0});
    chunkNext = chunks.back().storage.get();
    chunkLeft = chunkSize;
}

void Graph::TooLarge() {
    throw std::length_error("object graph too large");
}

Graph::~Graph() {
    Release();
}

void Graph::Reserve(std::size_t nodeCount, std::size_t valueCount) {
    nodes.reserve(nodeCount);
    // If the running chunk has too little room, its rest is given up, so that all the reserved
    // values fit in one chunk.
    if (valueCount > chunkLeft) PushChunk(valueCount);
}

void Graph::SetLongString(Value& slot, std::string_view text) {
    if (text.size() > 0xFFFFFFFFu) throw std::length_error("text too long");
    constexpr std::size_t align = alignof(Value::Text);
    // Rounds up to the alignment so that the next header is aligned too. With a 4-byte header and
    // an alignment of 4, 5 characters need 9 bytes and take 12.
    const std::size_t need = (offsetof(Value::Text, chars) + text.size() + align - 1) / align * align;
    // The rest of the old block stays unused. Texts already stored are not moved, because values
    // point at them.
    if (need > textLeft) {
        textBlockSize = NextBlockSize(textBlocks.empty(), textBlockSize, 4096, need);
        textBlocks.push_back(std::make_unique_for_overwrite<unsigned char[]>(textBlockSize));
        textNext = textBlocks.back().get();
        textLeft = textBlockSize;
    }
    auto* block = ::new (textNext) Value::Text;
    block->size = static_cast<std::uint32_t>(text.size());
    std::memcpy(block->chars, text.data(), text.size());
    textNext += need;
    textLeft -= need;
    // Cleared after the copy, so a text that views the slot's own old content can still be read
    // above.
    slot = Null{};
    slot.SetGraphText(ValueKind::String, block);
}

void Graph::Release() noexcept {
    CountLastChunk();
    // Values go before the text blocks they may point into. The nodes are left with stale pointers
    // here; both callers, the destructor and move assignment, drop or replace them directly
    // afterwards.
    for (Chunk& chunk : chunks) std::destroy_n(chunk.storage.get(), chunk.used);
    chunks.clear();
    chunkNext = nullptr;
    chunkLeft = chunkSize = valueCount = 0;
    textBlocks.clear();
    textNext = nullptr;
    textLeft = textBlockSize = 0;
}

// Overwrites the stores without destroying values in them, so this graph must be new or just
// released. Node pointers remain valid because the chunks themselves change owner and stay in
// place.
void Graph::Take(Graph& other) noexcept {
    Root = std::move(other.Root);
    nodes = std::move(other.nodes);
    chunks = std::move(other.chunks);
    chunkNext = other.chunkNext;
    chunkLeft = other.chunkLeft;
    chunkSize = other.chunkSize;
    valueCount = other.valueCount;
    textBlocks = std::move(other.textBlocks);
    textNext = other.textNext;
    textLeft = other.textLeft;
    textBlockSize = other.textBlockSize;
    held = std::move(other.held);
    heldSet = std::move(other.heldSet);
    recentlyHeld = other.recentlyHeld;
    // A moved-from vector is not promised to be empty, and the plain pointers and counts were
    // merely copied. Resetting them all leaves the other graph empty, with nothing for its
    // destructor to release twice.
    other.nodes.clear();
    other.chunks.clear();
    other.chunkNext = nullptr;
    other.chunkLeft = other.chunkSize = other.valueCount = 0;
    other.textBlocks.clear();
    other.textNext = nullptr;
    other.textLeft = other.textBlockSize = 0;
    other.held.clear();
    other.heldSet.clear();
    other.recentlyHeld = {};
    other.Root = Null{};
}

Graph::Graph(Graph&& other) noexcept {
    Take(other);
}

Graph& Graph::operator=(Graph&& other) noexcept {
    if (this != &other) {
        Release();
        Take(other);
    }
    return *this;
}

Graph::Graph(const Graph& other)
    : Root(other.Root), held(other.held), heldSet(other.heldSet), recentlyHeld(other.recentlyHeld) {
    nodes.reserve(other.nodes.size());
    for (const Node& n : other.nodes) {
        // The copied node still points at the other graph's values until the next line gives it
        // room of its own. Its metadata pointer can stay, since this graph holds the same shared
        // metadata.
        Node& copy = nodes.emplace_back(n);
        copy.values = Allocate(n.Count);
        std::copy(n.values, n.values + n.Count, copy.values);
    }
}

Graph& Graph::operator=(const Graph& other) {
    // The copy is complete before anything here is released, so if it throws this graph keeps its
    // content.
    if (this != &other) *this = Graph(other);
    return *this;
}

// Gives null for a reference outside the graph, for an array and for an unknown name. The search
// goes through the members in order, so the first match wins.
const Value* Graph::Member(ObjectRef ref, std::string_view name) const {
    if (!Contains(ref)) return nullptr;
    const Node& node = nodes[ref.Index];
    if (node.Kind != NodeKind::Class) return nullptr;
    for (std::size_t i = 0; i < node.Class->Members.size(); ++i)
        if (node.Class->Members[i].Name == name) return &node.values[i];
    return nullptr;
}

// Returns an empty text when the value fits the slot and the reason when it does not.
std::string_view SlotMismatch(const TypeSpec& slot, const Value& value, const Graph& graph) {
    const bool isNull = value.IsNull();
    const bool isString = value.IsString();
    const ObjectRef* ref = value.If<ObjectRef>();
    // Comes first because arrayOf looks the node up, and because object slots accept whatever
    // passes this check.
    if (ref && !graph.Contains(*ref)) return "reference to an object outside the graph";
    auto arrayOf = [&](BinaryType kind, PrimitiveType primitive) -> std::string_view {
        if (isNull) return {};
        if (!ref) return "an array member holds a value that is no array";
        const Node& node = graph.At(*ref);
        // Null fits an array slot; otherwise the shape and element type must match exactly, so an
        // Int32 array slot refuses an Int16 array. The primitive type is compared for primitive
        // arrays alone, which is why the Null passed for object and string arrays has no effect.
        if (node.Kind != NodeKind::Array || node.Array->Shape != ArrayShape::Single ||
            node.Array->Element.Kind != kind ||
            (kind == BinaryType::Primitive && node.Array->Element.Primitive != primitive))
            return "an array member refers to an object of another kind";
        return {};
    };
    switch (slot.Kind) {
        case BinaryType::Primitive:
            // A null value gives no primitive type, which equals none of the slot's types, so it
            // is refused as well.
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
            // Any object in the graph is accepted here, whatever its class; the two are not
            // compared.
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

    // Uses a list of pending pairs instead of recursion, so a long chain of objects does not
    // deepen the call stack. A pair is queued once, when it is formed, so cycles come to an end.
    // Nodes that cannot be reached from the roots are not compared.
    bool Run() {
        if (!Match(a.Root, b.Root)) return false;
        while (!pending.empty()) {
            const auto [x, y] = pending.back();
            pending.pop_back();
            const Node& nx = a.At({x});
            const Node& ny = b.At({y});
            if (nx.Kind != ny.Kind || nx.Count != ny.Count) return false;
            if (nx.Kind == NodeKind::Class) {
                // The same pointer settles it quickly; graphs built apart may hold separate but
                // equal metadata, so the contents decide otherwise.
                if (nx.Class != ny.Class && !(*nx.Class == *ny.Class)) return false;
            } else if (nx.Array != ny.Array && !(*nx.Array == *ny.Array)) {
                return false;
            }
            const auto vx = a.Values({x});
            const auto vy = b.Values({y});
            // The counts were found equal above, so one index serves both sides.
            for (std::size_t i = 0; i < vx.size(); ++i)
                if (!Match(vx[i], vy[i])) return false;
        }
        return true;
    }

private:
    static constexpr std::uint32_t Unpaired = std::numeric_limits<std::uint32_t>::max();

    bool Match(const Value& x, const Value& y) {
        const ObjectRef* rx = x.If<ObjectRef>();
        const ObjectRef* ry = y.If<ObjectRef>();
        // If just one side is a reference the values differ; if neither is, they are compared
        // directly.
        if (!rx || !ry) return !rx && !ry && SameValue(x, y);
        if (!a.Contains(*rx) || !b.Contains(*ry)) return false;
        std::uint32_t& pairedB = aToB[rx->Index];
        std::uint32_t& pairedA = bToA[ry->Index];
        // A new pair is recorded before its contents are compared, so true is provisional until
        // Run has taken it from pending. A reference back to the same pair then agrees at once.
        if (pairedB == Unpaired && pairedA == Unpaired) {
            pairedB = ry->Index;
            pairedA = rx->Index;
            pending.emplace_back(rx->Index, ry->Index);
            return true;
        }
        // Sharing must match too. If one graph refers twice to object 1 and the other to objects 1
        // and 2, the first reference pairs 1 with 1 and the second fails, even when 1 and 2 hold
        // equal values.
        return pairedB == ry->Index && pairedA == rx->Index;
    }

    const Graph& a;
    const Graph& b;
    std::vector<std::uint32_t> aToB;
    std::vector<std::uint32_t> bToA;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pending;
};

}  // namespace

// Nodes may be stored in a different order in the two graphs, since pairing follows references and
// not indices.
bool Equivalent(const Graph& a, const Graph& b) {
    return Matcher(a, b).Run();
}

}  // namespace platform::nrbf
