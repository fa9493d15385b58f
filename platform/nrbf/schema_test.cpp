/*
 * Checks that registered C++ types turn into .NET object graphs and bytes and come back unchanged,
 * and that damaged graphs are refused. A C++ object goes through ToGraph to a Graph, where tests
 * look up or alter single slots, and FromGraph turns that back into C++; Write and Read cover the
 * whole path through bytes. Refusal tests begin with a valid graph, spoil it, and look for a
 * phrase in the DecodingError detail. Types have to be registered before a schema's first use, so
 * the fixture does so in its constructor.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/nrbf/schema.h"
#include "platform/nrbf/testing/sample_schema.h"

namespace platform::nrbf {
namespace {

using namespace testing;

// Recursive shapes that only a hostile or broken input makes deep, cyclic or exploding.
struct Chain {
    std::int32_t N = 0;
    // Shared ownership lets a test close a ring of links. Such a ring has to be broken again, or
    // its links keep one another alive.
    std::shared_ptr<Chain> Next;
};
struct Fan {
    // Kids are held by value, so an object referenced twice in a graph becomes two separate C++
    // subtrees. The expansion test relies on that doubling.
    std::vector<Fan> Kids;
};

// GoogleTest builds a new fixture for each test, so one test's use of the schema cannot close
// registration for another.
class SchemaTest : public ::testing::Test {
protected:
    SchemaTest() {
        RegisterSample(schema);
        schema.Class<Chain>("Test.Chain", AppLibrary).Member("n", &Chain::N).Member("next", &Chain::Next);
        schema.Class<Fan>("Test.Fan", AppLibrary).Member("kids", &Fan::Kids);
    }

    // The member value of a class object by name.
    static Value& At(Graph& g, ObjectRef object, std::string_view name) {
        // Values run parallel to the class's Members, so the index of the name is also the index
        // of the slot. The result is a reference into the graph, and assigning to it is how the
        // fault cases below change an object.
        const auto& members = g.At(object).Class->Members;
        for (std::size_t i = 0; i < members.size(); ++i)
            if (members[i].Name == name) return g.Values(object)[i];
        // A mistyped member name ends in out_of_range rather than DecodingError, so it cannot pass
        // for a refusal.
        throw std::out_of_range(std::string(name));
    }
    static ObjectRef Ref(const Value& v) { return v.Get<ObjectRef>(); }
    // Passes when the decode throws a DecodingError whose detail contains the given text. A
    // different exception type is not caught here and fails the test through GoogleTest.
    static void ExpectRefused(const std::function<void()>& decode, const char* detail) {
        try {
            decode();
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& e) {
            EXPECT_NE(e.Detail().find(detail), std::string::npos) << e.Detail();
        }
    }

    Schema schema;
};

TEST_F(SchemaTest, ObjectsReadBackEqualWithSharedObjectsStillShared) {
    const Album album = SampleAlbum();
    const Album back = schema.Read<Album>(schema.Write(album));
    EXPECT_TRUE(back == album);
    // These compare the pointers, not what they point to: an equal copy at another address would
    // fail.
    EXPECT_EQ(back.First, back.Second);
    EXPECT_EQ(back.First, back.Tracks->Items[0]->Label);
    // Track 0 stands in the list twice and once more in the dictionary, so sharing has to hold
    // across different containers.
    EXPECT_EQ(back.Tracks->Items[0], back.Tracks->Items[3]);
    EXPECT_EQ(back.Tracks->Items[0], back.ByColour->Entries.at(Colour::Blue));
    // Tracks 0 and 1 must stay apart, which shows that the reader does not simply merge objects of
    // one class.
    EXPECT_NE(back.Tracks->Items[0], back.Tracks->Items[1]);
    EXPECT_TRUE(back.Tracks->Items[1]->Loaded);  // the after-read step ran

    EXPECT_TRUE(schema.Read<Album>(schema.Write(EmptyAlbum())) == EmptyAlbum());
    EXPECT_EQ(schema.Read<SysConfig>(schema.Write(SampleConfig())), SampleConfig());
}

TEST_F(SchemaTest, ListsTakeTheLayoutOfTheListClass) {
    Graph g = schema.ToGraph(SampleAlbum());
    const ObjectRef root = Ref(g.Root);
    // A plain List<Size>: 5 items in a capacity of 8, padded with the enum's zero value.
    const ObjectRef sizes = Ref(At(g, root, "Sizes"));
    // The type argument is spelled with its own library inside double brackets, while the list
    // class itself belongs to the system library, as the IsSystem check shows.
    EXPECT_EQ(g.At(sizes).Class->Name,
              "System.Collections.Generic.List`1[[Ostrevan.Interop.Size, " + std::string(AppLibrary) + "]]");
    EXPECT_TRUE(g.At(sizes).Class->IsSystem());
    EXPECT_EQ(At(g, sizes, "_size").Get<std::int32_t>(), 5);
    EXPECT_EQ(At(g, sizes, "_version").Get<std::int32_t>(), 5);
    const ObjectRef items = Ref(At(g, sizes, "_items"));
    // An assertion, not an expectation, because slot 7 is read next. A .NET list grows from 4 to 8
    // places, so five items leave slots 5 to 7 as padding.
    ASSERT_EQ(g.At(items).Count, 8u);
    const ObjectRef padding = Ref(g.Values(items)[7]);
    // An enum value is an embedded object with a single member, value__, so reaching its number
    // takes one more step than for a plain int.
    EXPECT_TRUE(g.At(padding).Embedded);
    EXPECT_EQ(g.At(padding).Class->Members[0].Name, "value__");
    EXPECT_EQ(g.Values(padding)[0].Get<std::int32_t>(), 0);
    // A derived list class: its own name, the list's members prefixed, null past the count.
    const ObjectRef tracks = Ref(At(g, root, "<Tracks>k__BackingField"));
    EXPECT_EQ(g.At(tracks).Class->Name, "Ostrevan.Interop.TrackList");
    EXPECT_EQ(At(g, tracks, "List`1+_size").Get<std::int32_t>(), 4);
    const ObjectRef trackItems = Ref(At(g, tracks, "List`1+_items"));
    EXPECT_EQ(g.At(trackItems).Array->Element, TypeSpec::Class("Ostrevan.Interop.Track", AppLibrary));
    // Four tracks fill the first capacity of 4 exactly, so this array has no padding, unlike the
    // one for the sizes.
    EXPECT_EQ(g.At(trackItems).Count, 4u);
    // The member's declared type names the array, Track[], while the array's own description names
    // the element, Track.
    EXPECT_EQ(g.At(tracks).Class->Members[0].Type, TypeSpec::Class("Ostrevan.Interop.Track[]", AppLibrary));
}

TEST_F(SchemaTest, DictionariesTakeTheLayoutOfTheDictionaryClass) {
    Graph g = schema.ToGraph(SampleAlbum());
    const ObjectRef root = Ref(g.Root);
    const ObjectRef counts = Ref(At(g, root, "Counts"));
    // Both generic arguments are written as a type name, a comma and a library. The names expected
    // below put each of them in its own brackets.
    const std::string key = "Ostrevan.Interop.Colour, " + std::string(AppLibrary);
    const std::string value = "System.Int32, " + std::string(PlatformLibrary);
    EXPECT_EQ(g.At(counts).Class->Name,
              "System.Collections.Generic.Dictionary`2[[" + key + "],[" + value + "]]");
    EXPECT_EQ(At(g, counts, "Version").Get<std::int32_t>(), 3);
    // Three entries fit the smallest table of 3 buckets. The version is also 3, matching the three
    // entries.
    EXPECT_EQ(At(g, counts, "HashSize").Get<std::int32_t>(), 3);
    const ObjectRef comparer = Ref(At(g, counts, "Comparer"));
    EXPECT_EQ(g.At(comparer).Class->Name, "System.Collections.Generic.EnumEqualityComparer`1[[" + key + "]]");
    const ObjectRef pairs = Ref(At(g, counts, "KeyValuePairs"));
    ASSERT_EQ(g.At(pairs).Count, 3u);
    const ObjectRef first = Ref(g.Values(pairs)[0]);
    EXPECT_TRUE(g.At(first).Embedded);
    EXPECT_EQ(g.At(first).Class->Name,
              "System.Collections.Generic.KeyValuePair`2[[" + key + "],[" + value + "]]");
    // The key is an enum, hence an embedded object that has to be followed to its value__; the int
    // value sits directly in the pair's slot.
    EXPECT_EQ((g.Values(Ref(At(g, first, "key")))[0]).Get<std::int32_t>(), 2);  // Blue
    EXPECT_EQ(At(g, first, "value").Get<std::int32_t>(), 3);
    // The derived dictionary of the same key type shares the one comparer, as .NET's default does.
    const ObjectRef shelf = Ref(At(g, root, "ByColour"));
    EXPECT_EQ(g.At(shelf).Class->Name, "Ostrevan.Interop.ShelfDictionary");
    // Equal references mean one and the same object in the graph, not two comparers that look
    // alike.
    EXPECT_EQ(Ref(At(g, shelf, "Comparer")), comparer);

    // A dictionary that never held an entry has no bucket table and no entries member.
    Graph empty = schema.ToGraph(EmptyAlbum());
    const ObjectRef none = Ref(At(empty, Ref(empty.Root), "Counts"));
    // The two dictionaries have one C++ type but different member lists: the filled one has four
    // members, the empty one lacks KeyValuePairs and has three.
    EXPECT_EQ(g.At(counts).Class->Members.size(), 4u);
    EXPECT_EQ(empty.At(none).Class->Members.size(), 3u);
    EXPECT_EQ(At(empty, none, "HashSize").Get<std::int32_t>(), 0);
}

TEST(DictionaryHashSize, FollowsTheGrowthOfAnEmptyDictionary) {
    // Pairs of entry count and expected table size, placed around the points of growth. A full
    // table moves to a listed prime at least twice its size: 3 doubles to 6 and gives 7, 7 gives
    // 17, 17 gives 37, 37 gives 89. That is why 8 entries expect 17 although 11 would hold them.
    const std::pair<std::size_t, std::int32_t> cases[] = {{0, 0},  {1, 3},   {3, 3},   {4, 7},    {7, 7},
                                                          {8, 17}, {18, 37}, {38, 89}, {100, 197}};
    for (const auto& [count, size] : cases) EXPECT_EQ(detail::DictionaryHashSize(count), size) << count;
}

// One way to spoil a valid sample graph: change receives the graph and its root object, detail is
// a phrase the resulting error has to contain, and name tells the cases apart in a failure
// message.
struct Fault {
    const char* name;
    std::function<void(Graph&, ObjectRef root)> change;
    const char* detail;
};

TEST_F(SchemaTest, RefusesGraphsThatAreNotOfItsClasses) {
    // Class descriptions are shared and constant, so the edit is made on a copy that then replaces
    // the description of the given object.
    auto replaceClass = [](Graph& g, ObjectRef o, auto edit) {
        auto info = std::make_shared<ClassInfo>(*g.At(o).Class);
        edit(*info);
        g.SetClass(o, info);
    };
    // The expected texts also fix how an error names its place, from the class and member down to
    // an index such as _items[3]. The list sizes 9 and -1 lie just outside what the sample allows:
    // its Sizes array has eight slots.
    const Fault faults[] = {
        {"another class",
         [&](Graph& g, ObjectRef r) {
             replaceClass(g, r, [](ClassInfo& c) { c.Name = "Ostrevan.Interop.Other"; });
         },
         "expected an object of Ostrevan.Interop.Album, found one of Ostrevan.Interop.Other"},
        {"another library",
         [&](Graph& g, ObjectRef r) { replaceClass(g, r, [](ClassInfo& c) { c.Library = "Other"; }); },
         "of library \"Other\""},
        {"a member missing",
         [&](Graph& g, ObjectRef r) {
             // Renaming a member keeps the count unchanged, so the refusal has to come from
             // comparing names.
             replaceClass(g, r, [](ClassInfo& c) { c.Members[9].Name = "Extra"; });
         },
         "has a member Extra that is not stored"},
        {"an int of another width", [](Graph& g, ObjectRef r) { At(g, r, "Year") = std::int64_t{2021}; },
         "Ostrevan.Interop.Album.Year: expected System.Int32, found a value of System.Int64"},
        {"a null string in a string array",
         [](Graph& g, ObjectRef r) { g.Values(Ref(At(g, r, "Words")))[1] = Null{}; },
         "Ostrevan.Interop.Album.Words[1]: expected a string, found null"},
        {"an object of another class",
         [](Graph& g, ObjectRef r) {
             // Puts the first track where a tag belongs. The object is valid in itself and of a
             // registered class, so what is wrong is its place.
             At(g, r, "First") =
                 g.Values(Ref(At(g, Ref(At(g, r, "<Tracks>k__BackingField")), "List`1+_items")))[0];
         },
         "expected an object of Ostrevan.Interop.Tag, found one of Ostrevan.Interop.Track"},
        {"a list size past its array",
         [](Graph& g, ObjectRef r) { At(g, Ref(At(g, r, "Sizes")), "_size") = std::int32_t{9}; },
         "size passes its array's length"},
        {"a negative list size",
         [](Graph& g, ObjectRef r) { At(g, Ref(At(g, r, "Sizes")), "_size") = std::int32_t{-1}; },
         "without a valid size"},
        {"a key twice",
         [](Graph& g, ObjectRef r) {
             const auto pairs = g.Values(Ref(At(g, Ref(At(g, r, "Counts")), "KeyValuePairs")));
             // A pair holds its key in slot 0 and its value in slot 1. The second pair now refers
             // to the first one's key object, so both entries have the same key.
             g.Values(Ref(pairs[1]))[0] = g.Values(Ref(pairs[0]))[0];
         },
         "one key twice"},
        {"entries missing",
         [](Graph& g, ObjectRef r) { At(g, Ref(At(g, r, "Counts")), "KeyValuePairs") = Null{}; },
         "entries are missing"},
        {"an enum of another width",
         [](Graph& g, ObjectRef r) {
             // Changes the number inside the enum object and leaves its class alone, unlike the
             // case below that brings in an enum of another class.
             g.Values(Ref(At(g, Ref(At(g, r, "First")), "Hue")))[0] = std::int64_t{1};
         },
         "Ostrevan.Interop.Tag.Hue: an enumeration value"},
        {"a null where a struct is",
         [](Graph& g, ObjectRef r) { At(g, Ref(At(g, r, "First")), "Hue") = Null{}; },
         "expected an object of Ostrevan.Interop.Colour, found null"},
        // Arrays and maps read their elements in tight loops; a fault is still named by its place.
        {"a flag of another type",
         [](Graph& g, ObjectRef r) { g.Values(Ref(At(g, r, "Flags")))[2] = std::int32_t{1}; },
         "Ostrevan.Interop.Album.Flags[2]: expected System.Boolean, found a value of System.Int32"},
        {"a number where a note is",
         [](Graph& g, ObjectRef r) {
             g.Values(Ref(At(g, Ref(At(g, r, "Notes")), "_items")))[2] = std::int32_t{5};
         },
         "Ostrevan.Interop.Album.Notes: _items[2]: expected a string, found a value of System.Int32"},
        {"an enum of another class in a list",
         [](Graph& g, ObjectRef r) {
             // Slot 3 lies within the list's five items, so it is read as an element and not
             // passed over as padding. The replacement is an enum object too and differs in its
             // class.
             g.Values(Ref(At(g, Ref(At(g, r, "Sizes")), "_items")))[3] = At(g, Ref(At(g, r, "First")), "Hue");
         },
         "Ostrevan.Interop.Album.Sizes: _items[3]: expected an object of Ostrevan.Interop.Size, found one of "
         "Ostrevan.Interop.Colour"},
        {"a count of another width",
         [](Graph& g, ObjectRef r) {
             const auto pairs = g.Values(Ref(At(g, Ref(At(g, r, "Counts")), "KeyValuePairs")));
             g.Values(Ref(pairs[1]))[1] = std::int64_t{1};
         },
         "Ostrevan.Interop.Album.Counts: KeyValuePairs[1]: value: expected System.Int32, found a value of "
         "System.Int64"},
    };
    for (const auto& f : faults) {
        // A new graph for each fault keeps an earlier change from causing a later refusal.
        Graph g = schema.ToGraph(SampleAlbum());
        f.change(g, Ref(g.Root));
        Album out;
        // Written out rather than left to ExpectRefused so that failures carry the name of the
        // fault.
        try {
            schema.FromGraph(g, out);
            ADD_FAILURE() << f.name << ": decoded";
        } catch (const DecodingError& e) {
            EXPECT_NE(e.Detail().find(f.detail), std::string::npos) << f.name << ": " << e.Detail();
        }
    }
}

TEST_F(SchemaTest, RefusesCyclesDepthAndExpansion) {
    // Builds the links in a loop and returns the head, which owns the rest. Both 0 and 1 give a
    // single link.
    auto chain = [&](std::size_t n) {
        auto head = std::make_shared<Chain>();
        auto* last = head.get();
        for (std::size_t i = 1; i < n; ++i) {
            last->Next = std::make_shared<Chain>();
            last = last->Next.get();
        }
        return head;
    };
    // A chain whose last link refers back to the first.
    auto ring = chain(3);
    ring->Next->Next->Next = ring;
    // Turning a ring into a graph succeeds, since a graph can hold a cycle; the refusal is
    // expected when C++ values are built from it.
    const Graph cyclic = schema.ToGraph(*ring);
    // The graph keeps its own references, so it stays cyclic after this.
    ring->Next->Next->Next.reset();  // let the C++ ring go
    Chain out;
    ExpectRefused([&] { schema.FromGraph(cyclic, out); }, "refer to each other in a cycle");

    // Together with the next line this brackets the nesting limit: 200 links have to be accepted
    // and 300 refused.
    EXPECT_NO_THROW(schema.Read<Chain>(schema.Write(*chain(200))));
    ExpectRefused([&] { schema.Read<Chain>(schema.Write(*chain(300))); }, "nested too deeply");

    // Forty levels, each holding the next level twice: tiny as a graph, 2^40 objects as C++ values.
    Graph fan = schema.ToGraph(Fan{});  // one fan with no kids
    ObjectRef level = Ref(fan.Root);
    // The empty kids array serves as the pattern for the larger arrays made in the loop.
    const ObjectRef noKids = Ref(fan.Values(level)[0]);
    for (int i = 0; i < 40; ++i) {
        // Each round adds two objects, an array with two places and a fan holding it, and both
        // places refer to the previous level. Forty rounds add 80 objects to the graph, while the
        // C++ values double each time: 2, 4, 8 and so on.
        const ObjectRef kids = fan.AddLike(noKids, 2);
        fan.Values(kids)[0] = level;
        fan.Values(kids)[1] = level;
        const ObjectRef next = fan.AddLike(level, 0);
        fan.Values(next)[0] = kids;
        level = next;
    }
    // The root moves to the last fan made, the top of the forty levels; before this it is still
    // the childless one.
    fan.Root = level;
    Fan exploded;
    ExpectRefused([&] { schema.FromGraph(fan, exploded); }, "expand beyond the limit");
}

TEST(Schema, RegistrationMistakesAreReported) {
    Schema schema;
    schema.Class<SysConfig>("Ostrevan.SysConfig", AppLibrary).Member("x", &SysConfig::LaunchCount);
    // Neither a second name for a registered C++ type nor a second type for a used name is
    // accepted.
    EXPECT_THROW(schema.Class<SysConfig>("Other", AppLibrary), std::logic_error);
    EXPECT_THROW(schema.Class<Tag>("Ostrevan.SysConfig", AppLibrary), std::logic_error);
    schema.Class<Track>("Ostrevan.Track", AppLibrary)
        .Member("label", &Track::Label);  // Tag is not registered
    // SysConfig itself is complete, yet writing it fails because Track refers to an unregistered
    // type: the check covers the whole schema, not just the class being written.
    EXPECT_THROW(schema.Write(SysConfig{}), EncodingError);

    Schema inUse;
    inUse.Class<SysConfig>("Ostrevan.SysConfig", AppLibrary).Member("x", &SysConfig::LaunchCount);
    // The first write closes the schema, so the registration on the next line has to throw.
    inUse.Write(SysConfig{});
    EXPECT_THROW(inUse.Enum<Colour>("Ostrevan.Colour", AppLibrary), std::logic_error);

    // A struct (value type) can be neither null nor shared.
    struct Holder {
        std::unique_ptr<Tag> Held;
    };
    Schema valueTypes;
    // Here Tag is a Struct, while Holder keeps it behind a pointer that can be null; the two do
    // not fit together.
    valueTypes.Struct<Tag>("Ostrevan.Tag", AppLibrary).Member("Label", &Tag::Label);
    valueTypes.Class<Holder>("Ostrevan.Holder", AppLibrary).Member("tag", &Holder::Held);
    EXPECT_THROW(valueTypes.Write(Holder{}), EncodingError);
}

TEST(Schema, RefusesAnObjectLackingAMember) {
    Schema four;
    RegisterSample(four);
    // Has the stored class's four values plus one more. They lie inside Base, which a pointer to a
    // member of Wider cannot reach, hence the getter and setter pairs below.
    struct Wider {
        SysConfig Base;
        std::int32_t More = 0;
    };
    Schema five;
    // Registered under the name the other schema writes, so the reader finds the class and the
    // refusal is about its members.
    five.Class<Wider>("Ostrevan.SysConfig", AppLibrary)
        .Property(
            "<LaunchCount>k__BackingField", [](const Wider& w) { return w.Base.LaunchCount; },
            [](Wider& w, std::int32_t v) { w.Base.LaunchCount = v; })
        .Property(
            "<FeatureId>k__BackingField", [](const Wider& w) { return w.Base.FeatureId; },
            [](Wider& w, std::int32_t v) { w.Base.FeatureId = v; })
        .Property(
            "<MessagingEnabled>k__BackingField", [](const Wider& w) { return w.Base.MessagingEnabled; },
            [](Wider& w, bool v) { w.Base.MessagingEnabled = v; })
        .Property(
            "<MessagingModalFirstShownLaunchCount>k__BackingField",
            [](const Wider& w) { return w.Base.MessagingModalFirstShownLaunchCount; },
            [](Wider& w, std::int32_t v) { w.Base.MessagingModalFirstShownLaunchCount = v; })
        .Member("More", &Wider::More);
    // Written by the schema with four members and read by the one with five, so More has no stored
    // value. It is refused, not left at its default of 0.
    const auto bytes = four.Write(SampleConfig());
    try {
        five.Read<Wider>(bytes);
        FAIL() << "decoded";
    } catch (const DecodingError& e) {
        EXPECT_NE(e.Detail().find("lacks the member More"), std::string::npos) << e.Detail();
        EXPECT_EQ(e.Offset(), 93u);  // the class record after the header and library records
    }
    // Through properties the same record reads as well as through fields.
    Wider round = five.Read<Wider>(five.Write(Wider{SampleConfig(), 5}));
    EXPECT_EQ(round.Base, SampleConfig());
    EXPECT_EQ(round.More, 5);
}

}  // namespace
}  // namespace platform::nrbf
