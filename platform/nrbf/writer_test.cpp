/*
 * Checks the writer against a stored stream, by round trips, and by exact bytes where an encoding
 * changes length. Most graphs are built here by adding nodes, filling their value slots and
 * setting Root; they then pass through Write, and often Read and a second Write. Graphs that
 * cannot be encoded go through one table, where Write must throw EncodingError with a message that
 * names the cause. The stored stream comes from the directory in the build macro
 * OSTREVAN_NRBF_CORPUS.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/nrbf/reader.h"
#include "platform/nrbf/schema.h"
#include "platform/nrbf/testing/generic_graph.h"
#include "platform/nrbf/testing/sample_schema.h"
#include "platform/nrbf/writer.h"

namespace platform::nrbf {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives an empty vector, not an error, so a caller has to check for
// emptiness before comparing.
Bytes Seed(const char* name) {
    std::ifstream in(std::filesystem::path(OSTREVAN_NRBF_CORPUS) / name, std::ios::binary);
    // The stream-buffer iterator takes every byte as it is; a formatted istream_iterator would
    // skip bytes that look like whitespace.
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Writer, WritesTheSettingsRecordByteForByteAsTheReferenceFormatter) {
    Schema schema;
    testing::RegisterSample(schema);
    const Bytes mono = Seed("config-mono.bin");
    // Stops here when the corpus file is missing or empty, so the failure is not reported as a
    // difference in the written bytes.
    ASSERT_FALSE(mono.empty());
    EXPECT_EQ(schema.Write(testing::SampleConfig()), mono);
}

TEST(Writer, GraphsReadBackEqualAndWriteTheSameBytesAgain) {
    for (const Graph& g : {testing::GenericGraph(), testing::StringRootGraph(), testing::EmbeddedChain(30)}) {
        const Bytes first = Write(g);
        const Graph back = Read(first);
        EXPECT_EQ(back, g);
        // Equal graphs alone would not show a stable encoding; writing the graph that was read
        // also catches bytes that depend on how its nodes came to be numbered.
        EXPECT_EQ(Write(back), first);
    }
}

TEST(Writer, NodeOrderDoesNotChangeTheBytes) {
    // The same pair of items, built in two orders.
    auto item = std::make_shared<const ClassInfo>(
        ClassInfo{"Item", "Lib", {{"v", TypeSpec::Of(PrimitiveType::Int32)}}});
    auto pair = std::make_shared<const ClassInfo>(ClassInfo{
        "Pair", "Lib", {{"a", TypeSpec::Class("Item", "Lib")}, {"b", TypeSpec::Class("Item", "Lib")}}});
    // Both calls give the same structure, member a leading to the item with 1 and member b to the
    // item with 2. The order of adding differs: b, a, pair when itemsFirst is true, otherwise
    // pair, a, b. A writer that followed node order instead of references would give two different
    // streams.
    auto build = [&](bool itemsFirst) {
        Graph g;
        ObjectRef a{}, b{}, p{};
        if (itemsFirst) {
            b = g.AddClass(item);
            a = g.AddClass(item);
            p = g.AddClass(pair);
        } else {
            p = g.AddClass(pair);
            a = g.AddClass(item);
            b = g.AddClass(item);
        }
        g.Values(a)[0] = std::int32_t{1};
        g.Values(b)[0] = std::int32_t{2};
        g.Values(p)[0] = a;
        g.Values(p)[1] = b;
        g.Root = p;
        return g;
    };
    EXPECT_EQ(Write(build(true)), Write(build(false)));
}

TEST(Writer, ClassesEqualInContentShareOneMetadataRecord) {
    Graph g;
    // Makes a new instance on each call, so the writer cannot recognise the repeated class by its
    // pointer and has to compare content.
    auto info = [] {
        return std::make_shared<const ClassInfo>(
            ClassInfo{"Item", "Lib", {{"v", TypeSpec::Of(PrimitiveType::Int32)}}});
    };
    const ObjectRef array = g.AddArray(
        std::make_shared<const ArrayInfo>(ArrayInfo{ArrayShape::Single, TypeSpec::Object(), {}}), 2);
    for (std::uint32_t i = 0; i < 2; ++i) {
        const ObjectRef item = g.AddClass(info());  // a separate but equal metadata instance each time
        g.Values(item)[0] = static_cast<std::int32_t>(i);
        g.Values(array)[i] = item;
    }
    g.Root = array;
    const Graph back = Read(Write(g));
    const auto items = back.Values(back.Root.Get<ObjectRef>());
    // The items went in with separate metadata instances and must come back with the same one.
    EXPECT_EQ(back.At(items[0].Get<ObjectRef>()).Class, back.At(items[1].Get<ObjectRef>()).Class);
}

TEST(Writer, PlacesEmbeddedObjectsPastTheNestingLimitOnTheirOwn) {
    Limits limits;
    // The chain of 40 is well past this limit, and Read gets the same limits as Write, so a stream
    // nested deeper than 8 would fail to read back.
    limits.MaxNesting = 8;
    const Graph chain = testing::EmbeddedChain(40);
    const Bytes bytes = Write(chain, limits);
    const Graph back = Read(bytes, limits);
    EXPECT_EQ(back, chain);
    EXPECT_EQ(Write(back, limits), bytes);
}

TEST(Writer, TextLengthsAndNullRunsTakeTheirShortFormUpToItsLastValue) {
    // A length prefix takes 7 bits a byte: 127 fits one byte, 128 and 129 take two.
    const std::pair<std::size_t, Bytes> texts[] = {{127, {0x7F}}, {128, {0x80, 0x01}}, {129, {0x81, 0x01}}};
    for (const auto& [length, prefix] : texts) {
        SCOPED_TRACE(length);
        Graph g;
        const ObjectRef r =
            g.AddClass(std::make_shared<const ClassInfo>(ClassInfo{"C", "Lib", {{"m", TypeSpec::String()}}}));
        const std::string text(length, 'a');
        g.Values(r)[0] = text;
        g.Root = r;
        const Bytes bytes = Write(g);
        EXPECT_EQ(Read(bytes), g);
        // Finding the text by its content keeps the test independent of the size of the records
        // before it.
        const auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
        ASSERT_NE(at, bytes.end());
        // The checks below step back at most three bytes, two of prefix and one before it, and
        // this keeps them inside the buffer.
        ASSERT_GE(at - bytes.begin(), 6);
        // The prefix, and before it the last byte of the string's object id (never a continuation byte).
        EXPECT_EQ(Bytes(at - static_cast<std::ptrdiff_t>(prefix.size()), at), prefix);
        // A set top bit here would mean that the length began earlier and that the bytes compared
        // above were just its tail.
        EXPECT_LT(*(at - static_cast<std::ptrdiff_t>(prefix.size()) - 1), 0x80);
    }
    // A run of nulls in an array: up to 255 in ObjectNullMultiple256 (a one-byte count), longer ones in
    // ObjectNullMultiple (a four-byte count); the message end follows.
    const std::pair<std::uint32_t, Bytes> runs[] = {{255, {13, 0xFF, 11}},
                                                    {256, {14, 0x00, 0x01, 0x00, 0x00, 11}},
                                                    {257, {14, 0x01, 0x01, 0x00, 0x00, 11}}};
    // The wider count is little-endian: 256 is 00 01 00 00 and 257 is 01 01 00 00.
    for (const auto& [count, tail] : runs) {
        SCOPED_TRACE(count);
        Graph g;
        // No element is assigned, so the whole array is one run of `count` nulls and its record
        // directly precedes the message end.
        g.Root = g.AddArray(
            std::make_shared<const ArrayInfo>(ArrayInfo{ArrayShape::Single, TypeSpec::Object(), {}}), count);
        const Bytes bytes = Write(g);
        EXPECT_EQ(Read(bytes), g);
        ASSERT_GT(bytes.size(), tail.size());
        EXPECT_EQ(Bytes(bytes.end() - static_cast<std::ptrdiff_t>(tail.size()), bytes.end()), tail);
    }
}

// `graph` is a function so that each graph is built just before it is written; `message` is a
// fragment to find in the error text, not the whole of it; `limits` comes last with a default so
// that most cases can omit it.
struct Refused {
    const char* name;
    std::function<Graph()> graph;
    const char* message;
    Limits limits = {};
};

// A one-member class holding `value` in a member of type `type`.
Graph Holding(TypeSpec type, Value value, std::string memberName = "m", std::string className = "C") {
    Graph g;
    const ObjectRef r = g.AddClass(std::make_shared<const ClassInfo>(
        ClassInfo{std::move(className), "Lib", {{std::move(memberName), std::move(type)}}}));
    g.Values(r)[0] = std::move(value);
    g.Root = r;
    return g;
}

TEST(Writer, RefusesWhatTheReaderWouldRefuse) {
    // The names C, Lib and m fit in four bytes, so in the case using this limit it is the six-byte
    // value that goes over.
    Limits shortStrings;
    shortStrings.MaxStringBytes = 4;
    const Refused cases[] = {
        {"null root", [] { return Graph(); }, "the root must be"},
        {"root outside the graph",
         [] {
             Graph g;
             // The graph has no nodes, so no index could be valid.
             g.Root = ObjectRef{3};
             return g;
         },
         "outside the graph"},
        {"string in an int member",
         [] { return Holding(TypeSpec::Of(PrimitiveType::Int32), std::string("x")); }, "member m of C"},
        {"int in a string member", [] { return Holding(TypeSpec::String(), std::int32_t{1}); }, "no string"},
        {"reference outside the graph", [] { return Holding(TypeSpec::Object(), ObjectRef{9}); },
         "outside the graph"},
        {"empty member name", [] { return Holding(TypeSpec::Object(), Null{}, ""); }, "an empty member name"},
        {"empty class name", [] { return Holding(TypeSpec::Object(), Null{}, "m", ""); },
         "an empty class name"},
        {"invalid UTF-8", [] { return Holding(TypeSpec::String(), std::string("\xFF")); }, "not valid UTF-8"},
        {"lone surrogate", [] { return Holding(TypeSpec::Of(PrimitiveType::Char), char16_t{0xD800}); },
         "surrogate"},
        {"malformed decimal", [] { return Holding(TypeSpec::Of(PrimitiveType::Decimal), Decimal{"1e5"}); },
         "malformed decimal"},
        {"date past the last tick",
         [] {
             // One tick past the maximum is the smallest count to refuse. Bit 62 lies above the
             // tick field, where .NET keeps the kind, so the ticks alone are at fault.
             return Holding(TypeSpec::Of(PrimitiveType::DateTime),
                            DateTime{(1ull << 62) | (DateTime::MaxTicks + 1)});
         },
         "past the last tick"},
        {"string over the limit", [] { return Holding(TypeSpec::String(), std::string("longer")); },
         "longer than the limit", shortStrings},
        {"member named twice",
         [] {
             // Built by hand because Holding makes classes of one member; both values stay null,
             // leaving the repeated name as the sole error.
             Graph g;
             const ObjectRef r = g.AddClass(std::make_shared<const ClassInfo>(
                 ClassInfo{"C", "", {{"a", TypeSpec::Object()}, {"a", TypeSpec::Object()}}}));
             g.Root = r;
             return g;
         },
         "names member a twice"},
        {"rectangular size unlike its dimensions",
         [] {
             // Dimensions of 2 and 2 call for 4 elements, but the array is added with 3.
             Graph g;
             g.Root = g.AddArray(std::make_shared<const ArrayInfo>(ArrayInfo{
                                     ArrayShape::Rectangular, TypeSpec::Of(PrimitiveType::Byte), {2, 2}}),
                                 3);
             return g;
         },
         "dimensions' product"},
        {"wrong element type",
         [] {
             Graph g;
             const ObjectRef a = g.AddArray(std::make_shared<const ArrayInfo>(ArrayInfo{
                                                ArrayShape::Single, TypeSpec::Of(PrimitiveType::Byte), {}}),
                                            1);
             // The value 1 would fit a byte; it is refused for the type it holds, not for its
             // size.
             g.Values(a)[0] = std::int32_t{1};
             g.Root = a;
             return g;
         },
         "holds another type"},
    };
    for (const auto& c : cases) {
        // A case that is written, or fails with the wrong message, is recorded under its name and
        // the loop goes on; an exception of another type is not caught here and ends the test.
        try {
            Write(c.graph(), c.limits);
            ADD_FAILURE() << c.name << ": written";
        } catch (const EncodingError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace platform::nrbf
