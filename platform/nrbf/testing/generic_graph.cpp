/*
 * Builds graphs by hand, without C++ classes behind them, to exercise a wide range of value kinds
 * and object shapes. Class and array descriptions are made first, objects are then added to a
 * Graph from them, and their slots are filled by index or with references to other objects. Slot
 * numbers follow the order of members in the description, so the two have to be changed together.
 * The graphs cover cycles, shared and embedded objects, unset slots, a root that is no object, and
 * nesting of a chosen depth.
 */
#include "platform/nrbf/testing/generic_graph.h"

#include <limits>

namespace platform::nrbf::testing {
namespace {

// The description is shared and constant, so several objects can use one: both nodes below do, and
// so do all four points.
std::shared_ptr<const ClassInfo> Info(std::string name, std::string library,
                                      std::vector<MemberInfo> members) {
    return std::make_shared<const ClassInfo>(
        ClassInfo{std::move(name), std::move(library), std::move(members)});
}

// Lengths per dimension are given for the rectangular array and left empty for the others. The
// total element count goes to AddArray separately and has to agree, as 2 by 3 does with 6.
std::shared_ptr<const ArrayInfo> Array(ArrayShape shape, TypeSpec element,
                                       std::vector<std::int32_t> dims = {}) {
    return std::make_shared<const ArrayInfo>(ArrayInfo{shape, std::move(element), std::move(dims)});
}

TypeSpec P(PrimitiveType t) {
    return TypeSpec::Of(t);
}

}  // namespace

Graph GenericGraph() {
    Graph g;
    const auto point = Info("Generic.Point", GenericLibrary,
                            {{"x", P(PrimitiveType::Int32)}, {"y", P(PrimitiveType::Int32)}});
    // The next member names its own class. A type is given by name and library, so a recursive
    // class needs no reference to its own description.
    const auto node =
        Info("Generic.Node", GenericLibrary,
             {{"name", TypeSpec::String()}, {"next", TypeSpec::Class("Generic.Node", GenericLibrary)}});
    // The position in this list is the slot number used below, from 0 for b to 25 for ring; a
    // member put in the middle shifts the numbers after it. Slot 22, nothing, is never filled,
    // whereas slot 24, blank, is given an empty string.
    const auto root = Info(
        "Generic.Root", GenericLibrary,
        {{"b", P(PrimitiveType::Boolean)},
         {"u8", P(PrimitiveType::Byte)},
         {"c", P(PrimitiveType::Char)},
         {"m", P(PrimitiveType::Decimal)},
         {"f64", P(PrimitiveType::Double)},
         {"i16", P(PrimitiveType::Int16)},
         {"i32", P(PrimitiveType::Int32)},
         {"i64", P(PrimitiveType::Int64)},
         {"i8", P(PrimitiveType::SByte)},
         {"f32", P(PrimitiveType::Single)},
         {"ts", P(PrimitiveType::TimeSpan)},
         {"dt", P(PrimitiveType::DateTime)},
         {"u16", P(PrimitiveType::UInt16)},
         {"u32", P(PrimitiveType::UInt32)},
         {"u64", P(PrimitiveType::UInt64)},
         {"boxed", TypeSpec::Object()},
         {"objects", TypeSpec::ObjectArray()},
         {"strings", TypeSpec::StringArray()},
         {"grid", TypeSpec::SystemClass("System.Int32[,]")},
         {"jagged", TypeSpec::SystemClass("System.Int32[][]")},
         {"point", TypeSpec::Class("Generic.Point", GenericLibrary)},
         {"points", TypeSpec::Class("Generic.Point[]", GenericLibrary)},
         {"nothing", TypeSpec::SystemClass("System.Collections.Generic.List`1[[System.Int32, mscorlib]]")},
         {"text", TypeSpec::String()},
         {"blank", TypeSpec::String()},
         {"ring", TypeSpec::Class("Generic.Node", GenericLibrary)}});

    const ObjectRef r = g.AddClass(root);
    g.Root = r;
    // Asks the graph for the slots on each call, so no view of them is kept while objects are
    // added. The C++ type of the argument decides the kind of value stored, hence the exact widths
    // in the calls. Two values defeat a plain comparison: NaN in slot 4 is unequal to itself, and
    // -0.0f in slot 9 equals 0.0f.
    auto set = [&](ObjectRef at, std::size_t i, Value v) { g.Values(at)[i] = std::move(v); };
    set(r, 0, true);
    set(r, 1, std::uint8_t{255});
    set(r, 2, char16_t{0x20AC});
    set(r, 3, Decimal{"-12.50"});
    set(r, 4, std::numeric_limits<double>::quiet_NaN());
    set(r, 5, std::int16_t{-32768});
    set(r, 6, std::int32_t{-2});
    set(r, 7, std::numeric_limits<std::int64_t>::max());
    set(r, 8, std::int8_t{-128});
    set(r, 9, -0.0f);
    set(r, 10, TimeSpan{-36000000000});
    set(r, 11, DateTime::FromTicks(637593570451234567, DateTimeKind::Local));
    set(r, 12, std::uint16_t{65535});
    set(r, 13, std::uint32_t{4000000000u});
    set(r, 14, std::uint64_t{18000000000000000000ull});
    set(r, 15, std::int32_t{42});  // boxed

    // Of 310 slots four are filled. Slots 2 to 301 form an unset run of 300, more than a one-byte
    // count can express, and 304 to 309 a short one at the end.
    const ObjectRef objects = g.AddArray(Array(ArrayShape::Single, TypeSpec::Object()), 310);
    {
        auto v = g.Values(objects);
        v[0] = 2.5;
        v[1] = std::string("in an object array");
        v[302] = r;  // back to the root: a cycle
        v[303] = std::int64_t{7};
    }
    set(r, 16, objects);

    // Slots 1 and 3 stay unset, which leaves one gap between strings and one at the end.
    const ObjectRef strings = g.AddArray(Array(ArrayShape::Single, TypeSpec::String()), 4);
    g.Values(strings)[0] = std::string("a");
    // Two characters of three UTF-8 bytes each, so the length in bytes, 6, differs from the length
    // in characters.
    g.Values(strings)[2] = std::string("\xE6\x97\xA5\xE6\x9C\xAC");
    set(r, 17, strings);

    // The six elements lie in one flat run holding 0, 1, 4, 9, 16 and 25, so one out of place
    // shows.
    const ObjectRef grid = g.AddArray(Array(ArrayShape::Rectangular, P(PrimitiveType::Int32), {2, 3}), 6);
    for (std::int32_t i = 0; i < 6; ++i) g.Values(grid)[i] = i * i;
    set(r, 18, grid);

    const ObjectRef row = g.AddArray(Array(ArrayShape::Single, P(PrimitiveType::Int32)), 2);
    g.Values(row)[0] = std::int32_t{1};
    g.Values(row)[1] = std::int32_t{2};
    const ObjectRef jagged =
        g.AddArray(Array(ArrayShape::Jagged, TypeSpec::PrimitiveArray(PrimitiveType::Int32)), 3);
    // Slots 0 and 2 refer to the same row and slot 1 stays unset, so the array holds both a shared
    // row and a gap.
    g.Values(jagged)[0] = row;
    g.Values(jagged)[2] = row;
    set(r, 19, jagged);

    // The second argument marks the object as embedded, the form a struct takes inside its owner.
    const ObjectRef p = g.AddClass(point, true);
    g.Values(p)[0] = std::int32_t{3};
    g.Values(p)[1] = std::int32_t{-4};
    set(r, 20, p);
    const ObjectRef points =
        g.AddArray(Array(ArrayShape::Single, TypeSpec::Class("Generic.Point", GenericLibrary)), 3);
    // Gives the points (0, 0), (1, 10) and (2, 20). Without the casts the unsigned counter would
    // be stored as a UInt32 in members declared Int32.
    for (std::uint32_t i = 0; i < 3; ++i) {
        const ObjectRef q = g.AddClass(point, true);
        g.Values(q)[0] = static_cast<std::int32_t>(i);
        g.Values(q)[1] = static_cast<std::int32_t>(10 * i);
        g.Values(points)[i] = q;
    }
    set(r, 21, points);
    set(r, 23, std::string("h\xC3\xA9llo"));
    set(r, 24, std::string());

    // Both nodes have to exist before either is linked, since each refers to the other.
    const ObjectRef n1 = g.AddClass(node);
    const ObjectRef n2 = g.AddClass(node);
    g.Values(n1)[0] = std::string("one");
    g.Values(n1)[1] = n2;
    g.Values(n2)[0] = std::string("two");
    g.Values(n2)[1] = n1;
    set(r, 25, n1);
    return g;
}

// The root is a plain string value, so this graph holds no objects at all.
Graph StringRootGraph() {
    Graph g;
    g.Root = std::string("only a string");
    return g;
}

// Makes an ordinary root with depth embedded links nested below it, depth + 1 objects in all. A
// depth of 2 gives links numbered 0, 1 and -1, and a depth of 0 just the root with -1.
Graph EmbeddedChain(std::size_t depth) {
    Graph g;
    const auto link = std::make_shared<const ClassInfo>(
        ClassInfo{"Generic.Link",
                  GenericLibrary,
                  {{"n", TypeSpec::Of(PrimitiveType::Int32)},
                   {"inner", TypeSpec::Class("Generic.Link", GenericLibrary)}}});
    ObjectRef previous = g.AddClass(link);
    g.Root = previous;
    for (std::size_t i = 0; i < depth; ++i) {
        const ObjectRef next = g.AddClass(link, true);
        g.Values(previous)[0] = static_cast<std::int32_t>(i);
        g.Values(previous)[1] = next;
        previous = next;
    }
    // The last link gets -1 and its inner slot stays unset, which ends the chain.
    g.Values(previous)[0] = std::int32_t{-1};
    return g;
}

}  // namespace platform::nrbf::testing
