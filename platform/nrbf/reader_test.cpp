/*
 * Checks both sides of the reader: which streams it refuses and where it places the fault, and
 * what graph it builds from the ones it accepts. Most inputs are assembled field by field with the
 * stream builder, so a test can plant one fault at a known byte; a few come from the writer. The
 * refusals are rows of one table, run by a parameterized test that compares the error's detail and
 * offset. The tests after it cover truncation, text lengths, reference resolution, and how long
 * texts live once the graph they were read into is copied, moved or destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/nrbf/reader.h"
#include "platform/nrbf/schema.h"
#include "platform/nrbf/testing/generic_graph.h"
#include "platform/nrbf/testing/sample_schema.h"
#include "platform/nrbf/testing/stream_builder.h"
#include "platform/nrbf/writer.h"

namespace platform::nrbf {
namespace {

using testing::StreamBuilder;
using Bytes = std::vector<std::uint8_t>;

// One row of the refusal table. `bytes` is a function, so a stream is built when its test runs,
// not while the table is initialized. `offset` is left empty where a row does not pin the
// position, and then only the detail is compared. `limits` comes last with a default, so only rows
// about a limit need to name it. `name` becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct Malformed {
    const char* name;
    std::function<Bytes()> bytes;
    const char* detail;  // a part of the error's detail
    std::optional<std::size_t> offset;
    Limits limits = {};
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name for
// the parameter, where it would otherwise dump the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Malformed& m) {
    return os << m.name;
}

// Lowers a single limit, picked by member pointer, and leaves the others at their defaults, so a
// row that uses it can blame only that limit for the refusal.
Limits With(std::size_t Limits::*field, std::size_t value) {
    Limits limits;
    limits.*field = value;
    return limits;
}

// Headers take bytes 0 to 16, so the first record starts at 17. A one-member system class record
// "C" starts its member's extra info at 31 and its value right after.
const Malformed cases[] = {
    {"Empty", [] { return Bytes{}; }, "the stream is empty", 0},
    {"NoHeader", [] { return StreamBuilder().U8(1).I32(1).I32(-1).I32(1).I32(0).bytes; }, "does not begin",
     0},
    {"OtherVersion", [] { return StreamBuilder().U8(0).I32(1).I32(-1).I32(2).I32(0).End().bytes; },
     "format version 2.0", 9},
    {"TrailingBytes", [] { return StreamBuilder().Header().String(1, "s").End().U8(0).bytes; },
     "1 bytes after the message end", 25},
    {"NoMessageEnd", [] { return StreamBuilder().Header().String(1, "s").bytes; }, "ends early", 24},
    {"UnknownRecord", [] { return StreamBuilder().Header().U8(30).bytes; }, "record type 30 at the top level",
     17},
    {"UntypedClass", [] { return StreamBuilder().Header().U8(3).bytes; }, "without member types", 17},
    {"MethodCall", [] { return StreamBuilder().Header().U8(21).bytes; }, "remoting", 17},
    {"NullAtTopLevel", [] { return StreamBuilder().Header().Null().End().bytes; },
     "record type 10 at the top level", 17},
    {"ObjectIdTwice", [] { return StreamBuilder().Header().String(1, "a").String(1, "b").End().bytes; },
     "object id 1 twice", 24},
    {"ObjectIdZero", [] { return StreamBuilder().Header().String(0, "a").End().bytes; }, "object id 0", 18},
    {"DanglingReference",
     [] { return StreamBuilder().Header().SystemClass(1, "C", "m", 1).Reference(5).End().bytes; },
     "reference to object 5", 31},
    {"RootMissing", [] { return StreamBuilder().Header(7).String(1, "a").End().bytes; }, "root object 7", 1},
    {"UnknownMetadata", [] { return StreamBuilder().Header().U8(1).I32(1).I32(9).End().bytes; },
     "metadata id 9", 22},
    {"MetadataOfAnArray",
     [] { return StreamBuilder().Header().U8(16).I32(1).I32(0).U8(1).I32(2).I32(1).End().bytes; },
     "metadata id 1 names no earlier class record", 31},
    {"UnknownLibrary",
     [] { return StreamBuilder().Header().U8(5).I32(1).Str("C").I32(0).I32(5).End().bytes; }, "library id 5",
     28},
    {"LibraryIdTwice", [] { return StreamBuilder().Header().Library(2, "L").Library(2, "M").End().bytes; },
     "library id 2 twice", 25},
    {"MemberNamedTwice",
     [] {
         // The two names start at bytes 28 and 30, but the expected offset is 17: a repeated name
         // is reported at the start of the class record, not at the second name. The types and
         // values for both members are present, so the repetition is the only fault in the stream.
         return StreamBuilder()
             .Header()
             .U8(4)
             .I32(1)
             .Str("C")
             .I32(2)
             .Str("a")
             .Str("a")
             .U8(0)
             .U8(0)
             .U8(8)
             .U8(8)
             .I32(1)
             .I32(2)
             .End()
             .bytes;
     },
     "names member a twice", 17},
    {"EmptyMemberName",
     [] {
         // Unlike a repeated name, an empty one is reported where it stands: 17 for the record's
         // start, plus 1 for its type, 4 for the id, 2 for "C" and 4 for the member count gives
         // 28.
         return StreamBuilder().Header().U8(4).I32(1).Str("C").I32(1).Str("").U8(0).U8(8).I32(0).End().bytes;
     },
     "an empty member name", 28},
    {"EmptyClassName", [] { return StreamBuilder().Header().U8(4).I32(1).Str("").I32(0).End().bytes; },
     "an empty class name", 22},
    {"BooleanTwo",
     [] { return StreamBuilder().Header().SystemClass(1, "C", "b", 0).U8(1).U8(2).End().bytes; },
     "boolean byte 2", 32},
    {"BooleanTwoInArray",
     [] { return StreamBuilder().Header().U8(15).I32(1).I32(3).U8(1).U8(1).U8(0).U8(2).End().bytes; },
     "boolean byte 2", 29},
    {"InvalidUtf8", [] { return StreamBuilder().Header().String(1, "\xC3\x28").End().bytes; },
     "not valid UTF-8", 22},
    {"OverlongUtf8", [] { return StreamBuilder().Header().String(1, "\xC0\xAF").End().bytes; },
     "not valid UTF-8", 22},
    {"LengthOver31Bits",
     [] { return StreamBuilder().Header().U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x0F).bytes; },
     "31 bits", 22},
    {"StringPastTheEnd", [] { return StreamBuilder().Header().U8(6).I32(1).U8(10).U8('a').bytes; },
     "ends early", 23},
    {"UnusedPrimitiveType", [] { return StreamBuilder().Header().SystemClass(1, "C", "x", 0).U8(4).bytes; },
     "primitive type 4", 31},
    {"StringAsMemberPrimitive",
     [] { return StreamBuilder().Header().SystemClass(1, "C", "x", 0).U8(18).bytes; }, "primitive type 18",
     31},
    {"UnknownMemberKind", [] { return StreamBuilder().Header().SystemClass(1, "C", "x", 8).bytes; },
     "member type kind 8", 30},
    {"NullRunAmongMembers",
     [] { return StreamBuilder().Header().SystemClass(1, "C", "o", 2).U8(13).U8(2).End().bytes; },
     "run of nulls among the members", 31},
    {"NullRunPastArrayEnd",
     [] { return StreamBuilder().Header().U8(16).I32(1).I32(2).U8(13).U8(3).End().bytes; }, "does not fit",
     26},
    {"EmptyNullRun", [] { return StreamBuilder().Header().U8(16).I32(1).I32(2).U8(14).I32(0).End().bytes; },
     "does not fit", 26},
    {"StringInAClassMember",
     [] {
         // The library record takes bytes 17 to 23 and the class record starts at 24. Its member's
         // extra info, the class name "D" and the library id, fills 38 to 43, so the misplaced
         // string record begins at 44, the offset expected.
         return StreamBuilder()
             .Header()
             .Library(2, "L")
             .SystemClass(1, "C", "c", 4)
             .Str("D")
             .I32(2)
             .String(3, "s")
             .End()
             .bytes;
     },
     "a string where", 44},
    {"BoxedInAStringMember",
     [] { return StreamBuilder().Header().SystemClass(1, "C", "s", 1).U8(8).U8(8).I32(5).End().bytes; },
     "boxed primitive", 31},
    {"ObjectArrayForIntArray",
     [] {
         // The reference at 32 comes before the array it names, which starts at 37, so the
         // mismatch can only be known once the array has been read. The error must still point
         // back at the reference, not at the array, which is well formed in itself.
         return StreamBuilder()
             .Header()
             .SystemClass(1, "C", "a", 7)
             .U8(8)
             .Reference(2)
             .U8(16)
             .I32(2)
             .I32(0)
             .End()
             .bytes;
     },
     "refers to an object of another kind", 32},
    {"ObjectForAString",
     [] { return StreamBuilder().Header().SystemClass(1, "C", "s", 1).Reference(1).End().bytes; },
     "a string member holds a value that is no string", 31},
    {"LowerBounds", [] { return StreamBuilder().Header().U8(7).I32(1).U8(3).bytes; }, "lower bounds", 22},
    {"SingleArrayOfRankTwo", [] { return StreamBuilder().Header().U8(7).I32(1).U8(0).I32(2).bytes; },
     "rank 2", 23},
    {"PrimitiveArrayPastTheEnd",
     [] { return StreamBuilder().Header().U8(15).I32(1).I32(500000).U8(8).I32(1).bytes; }, "ends early", 27},
    {"ArrayPastElementLimit",
     [] { return StreamBuilder().Header().U8(15).I32(1).I32(0x7FFFFFFF).U8(1).bytes; }, "element limit", 17},
    {"NegativeArrayLength", [] { return StreamBuilder().Header().U8(16).I32(1).I32(-1).bytes; },
     "negative array length", 22},
    {"NegativeMemberCount", [] { return StreamBuilder().Header().U8(4).I32(1).Str("C").I32(-1).bytes; },
     "negative member count", 24},
    {"MalformedDecimal",
     [] { return StreamBuilder().Header().SystemClass(1, "C", "m", 0).U8(5).Str("1.2.3").End().bytes; },
     "malformed decimal", 32},
    {"LoneSurrogateChar",
     [] {
         // ED A0 80 follows the three-byte pattern of UTF-8 but decodes to U+D800, half of a
         // surrogate pair, which is no character on its own. The offset is that of the value's
         // first byte, right after the primitive type at 31.
         return StreamBuilder()
             .Header()
             .SystemClass(1, "C", "c", 0)
             .U8(3)
             .U8(0xED)
             .U8(0xA0)
             .U8(0x80)
             .End()
             .bytes;
     },
     "surrogate", 32},
    {"CharBeyond16Bits",
     [] {
         // F0 9F 98 80 is valid UTF-8 for U+1F600, so the refusal is not about the encoding: the
         // code point is above U+FFFF and does not fit a single 16-bit char.
         return StreamBuilder()
             .Header()
             .SystemClass(1, "C", "c", 0)
             .U8(3)
             .U8(0xF0)
             .U8(0x9F)
             .U8(0x98)
             .U8(0x80)
             .End()
             .bytes;
     },
     "16-bit range", 32},
    {"DatePastLastTick",
     [] {
         // The ticks sit in the low 62 bits and the kind in the two above them. The kind set here
         // is a valid one, so only the tick count, one more than the largest allowed, is at fault.
         return StreamBuilder()
             .Header()
             .SystemClass(1, "C", "d", 0)
             .U8(13)
             .Put<std::uint64_t>((1ull << 62) | (DateTime::MaxTicks + 1))
             .End()
             .bytes;
     },
     "past the last tick", 32},
    {"NestedTooDeeply", [] { return Write(testing::EmbeddedChain(10)); }, "nested too deeply", std::nullopt,
     With(&Limits::MaxNesting, 4)},
    {"TooManyMembers", [] { return StreamBuilder().Header().U8(4).I32(1).Str("C").I32(3).bytes; },
     "3 members, over the limit", 24, With(&Limits::MaxMembers, 2)},
    {"StringTooLong", [] { return StreamBuilder().Header().String(1, std::string(100, 'x')).End().bytes; },
     "over the limit", 22, With(&Limits::MaxStringBytes, 50)},
    {"StringsReferencedPastTheLimit",
     [] {
         // The text is stored once, 100 bytes against a limit of 1000, so counting stored strings
         // alone would let this stream through. With the 20 references the array has 21 elements
         // of 100 bytes, 2100 in all, so the refusal shows that each reference counts towards the
         // total. Otherwise a small stream could stand for a huge amount of text.
         StreamBuilder b;
         b.Header().U8(16).I32(1).I32(21).String(2, std::string(100, 'x'));
         // The loop count goes with the array length above: one string in place plus 20 references
         // fill all 21 slots, so the stream is complete and only the limit can refuse it.
         for (int i = 0; i < 20; ++i) b.Reference(2);
         return b.End().bytes;
     },
     "total size limit", std::nullopt, With(&Limits::MaxTotalStringBytes, 1000)},
    {"ArraysPastTheTotal",
     [] {
         // Each inner array of 600 is under the limit of 1000, but the two together pass it. The
         // outer array takes bytes 17 to 25, the first inner one 26 to 34 and its run of 600 nulls
         // 35 to 39, so the third array starts at 40. The stream stops right after that array's
         // length: a reader that went on to its elements before checking the total would report an
         // early end instead.
         return StreamBuilder()
             .Header()
             .U8(16)
             .I32(1)
             .I32(2)
             .U8(16)
             .I32(2)
             .I32(600)
             .U8(14)
             .I32(600)
             .U8(16)
             .I32(3)
             .I32(600)
             .bytes;
     },
     "element limit", 40, With(&Limits::MaxTotalElements, 1000)},
};

class ReaderRefuses : public ::testing::TestWithParam<Malformed> {};

// Runs once for each row of the table. An exception of another type is not caught here, and
// GoogleTest reports it as a failure of the row.
TEST_P(ReaderRefuses, WithTheOffsetOfTheFault) {
    const Malformed& c = GetParam();
    const Bytes bytes = c.bytes();
    try {
        Read(bytes, c.limits);
        // Reached only if the read succeeds. `FAIL` records the failure and returns from the test.
        FAIL() << "read without an error";
    } catch (const DecodingError& e) {
        // Looks for the row's text anywhere in the detail, so the rest of the wording can change
        // without touching the table.
        EXPECT_NE(e.Detail().find(c.detail), std::string::npos) << e.Detail();
        if (c.offset) {
            EXPECT_EQ(e.Offset(), *c.offset) << e.Detail();
        }
        // These two hold for every refusal, whatever the fault: the same kind, and a message that
        // states the same offset as `Offset()`.
        EXPECT_EQ(e.Kind(), "SerializationException");
        EXPECT_NE(e.Message().find("at byte " + std::to_string(e.Offset())), std::string::npos);
    }
}

// Uses the row's name in place of an index, so a failing test names its case and can be selected
// with a filter.
INSTANTIATE_TEST_SUITE_P(Streams, ReaderRefuses, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A readable stream ends with its message end record, so even the longest prefix, one byte short,
// is incomplete. The loop starts at 0, which covers the empty stream.
TEST(Reader, RefusesEveryProperPrefixOfAStream) {
    Schema schema;
    testing::RegisterSample(schema);
    const Bytes bytes = schema.Write(testing::SampleAlbum());
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_THROW(Read(std::span(bytes.data(), n)), DecodingError) << "prefix of " << n << " bytes";
    // The control for the loop: the whole stream must be readable, or the refusals above would
    // prove nothing about truncation.
    EXPECT_NO_THROW(Read(bytes));
}

// Texts of every length up to past the in-place limit, plain or with one bad byte anywhere: short ASCII
// texts take a quicker check and copy, which must agree with the general ones.
TEST(Reader, ReadsTextsOfEveryLengthAndRefusesABadByteAnywhere) {
    for (std::size_t n = 0; n <= 40; ++n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
        const Graph g = Read(StreamBuilder().Header().String(1, text).End().bytes);
        EXPECT_EQ(g.Root.String(), text) << n;
        // Copying the value is tested at each length too, since short and long texts are held
        // differently and a copy has to handle both.
        const Value copy = g.Root;
        EXPECT_EQ(copy.String(), text) << n;
        for (std::size_t bad = 0; bad < n; ++bad) {
            std::string damaged = text;
            // The byte FF occurs nowhere in well-formed UTF-8, so the text is invalid wherever it
            // is put, whatever its neighbours are.
            damaged[bad] = '\xFF';
            EXPECT_THROW(Read(StreamBuilder().Header().String(1, damaged).End().bytes), DecodingError)
                << "length " << n << ", bad byte at " << bad;
        }
    }
}

TEST(Reader, ResolvesForwardReferencesAndLibrariesAmongMembers) {
    // Root "R" with two object members: the first an embedded class record whose library record comes
    // just before it, the second a reference to a string that only follows the root.
    const Bytes bytes = StreamBuilder()
                            .Header()
                            .U8(4)
                            .I32(1)
                            .Str("R")
                            .I32(2)
                            .Str("any")
                            .Str("later")
                            .U8(2)
                            .U8(2)
                            .Library(7, "Lib")
                            .U8(5)
                            .I32(3)
                            .Str("Item")
                            .I32(1)
                            .Str("v")
                            .U8(0)
                            .U8(8)
                            .I32(7)
                            .I32(41)
                            .Reference(4)
                            .String(4, "late")
                            .End()
                            .bytes;
    // The root record's names and types end at 39, so the library record takes 40 to 48 and the
    // embedded class record starts at 49. The library record is no member value: the reader has to
    // take it in and still count the class record as the first member.
    const Graph g = Read(bytes);
    const ObjectRef root = g.Root.Get<ObjectRef>();
    const auto values = g.Values(root);
    const ObjectRef item = values[0].Get<ObjectRef>();
    EXPECT_TRUE(g.At(item).Embedded);
    EXPECT_EQ(g.At(item).Class->Name, "Item");
    EXPECT_EQ(g.At(item).Class->Library, "Lib");
    EXPECT_EQ(g.Values(item)[0].Get<std::int32_t>(), 41);
    // The reference to object 4 is read before that string, yet the member ends up holding the
    // text itself, not a reference.
    EXPECT_EQ(std::string(values[1].String()), "late");
    EXPECT_FALSE(g.At(root).Embedded);
    // The offset kept for an object is that of its own record, not of the library record before
    // it.
    EXPECT_EQ(g.At(item).Offset, 49u);
}

// Long texts of a read graph live in the graph's own store: copies of the graph, a graph moved away, and
// values copied or moved out of it must keep their texts after the original is gone.
TEST(Reader, LongTextsOutliveTheGraphTheyWereReadInto) {
    constexpr std::int32_t count = 300;  // more than one block of the store
    auto text = [](std::int32_t i) {
        return "a text long enough to be kept apart, number " + std::to_string(i);
    };
    StreamBuilder stream;
    // The array has id 1, so the strings take the ids from 2 upwards.
    stream.Header().U8(17).I32(1).I32(count);
    for (std::int32_t i = 0; i < count; ++i) stream.String(i + 2, text(i));
    const Bytes bytes = stream.End().bytes;

    std::optional<Graph> copy;
    std::optional<Graph> moved;
    // Declared outside the block below, like the two graphs, so that they are still there when `g`
    // has been destroyed.
    Value copiedOut, movedOut;
    {
        Graph g = Read(bytes);
        copy.emplace(g);
        const auto elements = g.Values(g.Root.Get<ObjectRef>());
        copiedOut = elements[7];
        // Element 8 must stay readable after this, which the next check confirms, because the
        // graph copied and moved from here is later compared element by element.
        movedOut = std::move(elements[8]);
        EXPECT_EQ(elements[8].String(), text(8)) << "a text of the graph stays in the graph";
        // Has to be the last use of `g` in the block, since `g` is left moved-from.
        moved.emplace(std::move(g));
    }
    EXPECT_EQ(copiedOut.String(), text(7));
    EXPECT_EQ(movedOut.String(), text(8));
    for (const Graph* g : {&*copy, &*moved}) {
        const auto elements = g->Values(g->Root.Get<ObjectRef>());
        for (std::int32_t i = 0; i < count; ++i) ASSERT_EQ(elements[i].String(), text(i)) << i;
    }
    // Destroys the graph that took over the original's contents. The copy must still read its
    // texts afterwards, which it could not if it merely pointed into the other graph.
    moved.reset();
    const auto elements = copy->Values(copy->Root.Get<ObjectRef>());
    EXPECT_EQ(elements[count - 1].String(), text(count - 1));
}

TEST(Reader, ReadsAStringReferencedTwiceAsTwoEqualValues) {
    const Bytes bytes =
        StreamBuilder().Header().U8(17).I32(1).I32(3).String(2, "same").Null().Reference(2).End().bytes;
    const Graph g = Read(bytes);
    const auto elements = g.Values(g.Root.Get<ObjectRef>());
    // Both elements hold the text directly: a string has no node of its own to refer to, so the
    // repeated reference gives a second equal value.
    EXPECT_EQ(std::string(elements[0].String()), "same");
    EXPECT_TRUE(elements[1].IsNull());
    EXPECT_EQ(std::string(elements[2].String()), "same");
}

TEST(Reader, KeepsACycleOfReferences) {
    // Two objects referring to each other: legal in the format, refused only by a schema.
    const Bytes bytes = StreamBuilder()
                            .Header()
                            .SystemClass(1, "N", "next", 2)
                            .Reference(2)
                            .U8(1)
                            .I32(2)
                            .I32(1)
                            .Reference(1)
                            .End()
                            .bytes;
    // The root's reference to object 2 points forward and the one in object 2 points back, so both
    // directions of resolution take part in closing the cycle.
    const Graph g = Read(bytes);
    const ObjectRef a = g.Root.Get<ObjectRef>();
    const ObjectRef b = g.Values(a)[0].Get<ObjectRef>();
    EXPECT_EQ(g.Values(b)[0].Get<ObjectRef>(), a);
    EXPECT_EQ(g.At(a).Class, g.At(b).Class);  // the second record reuses the first one's metadata
}

}  // namespace
}  // namespace platform::nrbf
