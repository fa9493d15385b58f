/*
 * Exercises two checks on graphs: equality between whole graphs and the test of whether a value
 * fits a declared slot type. The equality tests build small graphs in which a pair object points
 * at items, change one aspect, and compare the result with a fresh build. Node indexes follow the
 * order of the Add calls, so tests that edit node 1 rely on the default order, where the pair is
 * node 0 and the first item node 1. The slot test runs a table of cases, each against a graph of
 * its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/nrbf/graph.h"
#include "platform/nrbf/testing/generic_graph.h"

namespace platform::nrbf {
namespace {

std::shared_ptr<const ClassInfo> Pair() {
    return std::make_shared<const ClassInfo>(ClassInfo{
        "Pair", "Lib", {{"a", TypeSpec::Class("Item", "Lib")}, {"b", TypeSpec::Class("Item", "Lib")}}});
}
std::shared_ptr<const ClassInfo> Item() {
    return std::make_shared<const ClassInfo>(
        ClassInfo{"Item", "Lib", {{"v", TypeSpec::Of(PrimitiveType::Double)}}});
}

// A pair whose two members hold one item (shared) or two equal items.
Graph PairGraph(bool shared, double value, bool itemsFirst = false) {
    Graph g;
    ObjectRef a{}, b{}, pair{};
    if (itemsFirst) {
        a = g.AddClass(Item());
        b = shared ? a : g.AddClass(Item());
        pair = g.AddClass(Pair());
    } else {
        pair = g.AddClass(Pair());
        a = g.AddClass(Item());
        b = shared ? a : g.AddClass(Item());
    }
    g.Values(a)[0] = value;
    // When shared, `a` and `b` are the same node, so this writes the same slot again and does no
    // harm.
    g.Values(b)[0] = value;
    g.Values(pair)[0] = a;
    g.Values(pair)[1] = b;
    g.Root = pair;
    return g;
}

TEST(Graph, EqualityFollowsStructureNotNodeOrderOrPlacement) {
    EXPECT_EQ(PairGraph(true, 1.5), PairGraph(true, 1.5, true));
    EXPECT_EQ(PairGraph(false, 1.5), PairGraph(false, 1.5, true));
    Graph embedded = PairGraph(false, 1.5);
    // Node 1 is the first item. How a record was placed and where it began describe the stream,
    // not the content, so neither may affect equality.
    embedded.At({1}).Embedded = true;
    embedded.At({1}).Offset = 99;
    EXPECT_EQ(embedded, PairGraph(false, 1.5));
}

TEST(Graph, EqualityTellsSharedObjectsFromEqualCopies) {
    // Both directions are checked because a comparison that only maps left nodes to right ones
    // could notice one node standing for two, yet miss two nodes that stand for one.
    EXPECT_FALSE(PairGraph(true, 1.5) == PairGraph(false, 1.5));
    EXPECT_FALSE(PairGraph(false, 1.5) == PairGraph(true, 1.5));
}

TEST(Graph, EqualityComparesFloatingPointBitForBit) {
    // Ordinary `==` would give the opposite answers: NaN differs from itself, while 0.0 equals
    // -0.0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(PairGraph(false, nan), PairGraph(false, nan));
    EXPECT_FALSE(PairGraph(false, 0.0) == PairGraph(false, -0.0));
    EXPECT_FALSE(PairGraph(false, 1.0) == PairGraph(false, 2.0));
}

TEST(Graph, EqualityComparesClassMetadataByContent) {
    Graph renamed = PairGraph(false, 1.0);
    // Item() returns a pointer to const, so its content is copied into a mutable ClassInfo before
    // the member is renamed.
    auto info = std::make_shared<ClassInfo>(*Item());
    info->Members[0].Name = "w";
    renamed.SetClass({1}, info);
    EXPECT_FALSE(renamed == PairGraph(false, 1.0));
    Graph sameContent = PairGraph(false, 1.0);
    sameContent.SetClass({1}, Item());  // another instance, same content
    EXPECT_EQ(sameContent, PairGraph(false, 1.0));
}

TEST(Graph, EqualityHoldsForCyclesAndStringRoots) {
    EXPECT_EQ(testing::GenericGraph(), testing::GenericGraph());
    EXPECT_EQ(testing::StringRootGraph(), testing::StringRootGraph());
    EXPECT_FALSE(testing::StringRootGraph() == testing::GenericGraph());
}

struct SlotCase {
    const char* name;
    TypeSpec slot;
    // Makes the value inside the graph it will be checked against, since an ObjectRef is just an
    // index and means nothing in another graph.
    std::function<Value(Graph&)> value;
    bool fits;
};

TEST(Graph, SlotMismatchFollowsTheDeclaredType) {
    auto array = [](TypeSpec element) {
        // Captures `element` by value because the returned lambda outlives the call that received
        // it.
        return [element](Graph& g) -> Value {
            return g.AddArray(std::make_shared<const ArrayInfo>(ArrayInfo{ArrayShape::Single, element, {}}),
                              1);
        };
    };
    auto object = [](Graph& g) -> Value { return g.AddClass(Item()); };
    auto of = [](Value v) { return [v](Graph&) { return v; }; };
    // Null fits a string slot but no primitive one, and arrays must match by element type. The
    // last case refers to node 40 of a graph that has no nodes, so even an Object slot must refuse
    // it.
    const SlotCase cases[] = {
        {"int in int", TypeSpec::Of(PrimitiveType::Int32), of(std::int32_t{1}), true},
        {"long in int", TypeSpec::Of(PrimitiveType::Int32), of(std::int64_t{1}), false},
        {"null in int", TypeSpec::Of(PrimitiveType::Int32), of(Null{}), false},
        {"string in string", TypeSpec::String(), of(std::string("s")), true},
        {"null in string", TypeSpec::String(), of(Null{}), true},
        {"object in string", TypeSpec::String(), object, false},
        {"boxed in object", TypeSpec::Object(), of(2.0), true},
        {"string in system class", TypeSpec::SystemClass("System.IComparable"), of(std::string("s")), true},
        {"string in class", TypeSpec::Class("Item", "Lib"), of(std::string("s")), false},
        {"object in class", TypeSpec::Class("Item", "Lib"), object, true},
        {"int array in int array", TypeSpec::PrimitiveArray(PrimitiveType::Int32),
         array(TypeSpec::Of(PrimitiveType::Int32)), true},
        {"byte array in int array", TypeSpec::PrimitiveArray(PrimitiveType::Int32),
         array(TypeSpec::Of(PrimitiveType::Byte)), false},
        {"object array in string array", TypeSpec::StringArray(), array(TypeSpec::Object()), false},
        {"object in object array", TypeSpec::ObjectArray(), object, false},
        {"outside the graph", TypeSpec::Object(), of(ObjectRef{40}), false},
    };
    for (const auto& c : cases) {
        Graph g;
        const Value v = c.value(g);
        // SlotMismatch returns a text that says what is wrong; an empty one means the value fits.
        EXPECT_EQ(SlotMismatch(c.slot, v, g).empty(), c.fits) << c.name;
    }
}

}  // namespace
}  // namespace platform::nrbf
