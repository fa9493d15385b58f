/*
 * Pins down the behavior of queries, document writes and access rules through their public
 * functions, with small literal values and no server or store. The query tests cover the order of
 * values, filter equality and tie-breaking. The write tests apply each kind of write to one sample
 * document and then check what validation refuses. The last test registers rules that record what
 * their wildcards were bound to, so it can see which rule ran.
 */
#include "platform/cloud/query.h"

#include <gtest/gtest.h>

#include "platform/cloud/access_rules.h"
#include "platform/cloud/document_data.h"

namespace platform::cloud {
namespace {

// The list is itself the expected order, so a new value has to be inserted at its sorted place.
TEST(CloudQuery, ValuesOrderAcrossTypesAndNumbersCompareByValue) {
    const std::vector<Value> ascending = {Value(),
                                          Value(false),
                                          Value(true),
                                          Value(-1.5),
                                          Value(1),
                                          Value(2.5),
                                          Value(Timestamp{5}),
                                          Value(ServerTimestamp{Timestamp{6}}),
                                          Value(""),
                                          Value("a"),
                                          Value("b"),
                                          Value(Array{1}),
                                          Value(Array{1, 2}),
                                          Value(Map{{"a", 1}}),
                                          Value(Map{{"b", 0}})};
    // Compares neighbors in both directions, which also catches a comparison that is not
    // antisymmetric. The index i is printed on failure and names the pair.
    for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
        EXPECT_LT(CompareValues(ascending[i], ascending[i + 1]), 0) << i;
        EXPECT_GT(CompareValues(ascending[i + 1], ascending[i]), 0) << i;
    }
    EXPECT_TRUE(QueryEquals(Value(1), Value(1.0)));
    EXPECT_FALSE(QueryEquals(Value(1), Value("1")));
    EXPECT_TRUE(QueryEquals(Value(Map{{"a", 1}, {"b", 2}}), Value(Map{{"b", 2}, {"a", 1.0}})));
    // Both sides hold time 1 and would tie in CompareValues, yet a filter must not match a time
    // that is still pending.
    EXPECT_FALSE(QueryEquals(Value(ServerTimestamp{Timestamp{1}}), Value(Timestamp{1})));
}

TEST(CloudQuery, MatchingNeedsEveryFilteredAndOrderedField) {
    // The dotted path "members.u1" reaches into the nested map, so the filter looks at the entry
    // u1 inside members.
    QuerySpec q{"profiles", {{"members.u1", Value("Active")}}, {{"name", Direction::Ascending}}};
    EXPECT_TRUE(q.Matches(Map{{"members", Map{{"u1", "Active"}}}, {"name", "A"}}));
    EXPECT_FALSE(q.Matches(Map{{"members", Map{{"u1", "Removed"}}}, {"name", "A"}}));
    EXPECT_FALSE(q.Matches(Map{{"members", Map{{"u1", "Active"}}}})) << "no order field";
    EXPECT_FALSE(q.Matches(Map{{"name", "A"}}));

    QuerySpec byCount{"r", {}, {{"count", Direction::Descending}}};
    // 9 against 3 gives 1, which the descending order turns into -1, so the larger count comes
    // first.
    EXPECT_LT(byCount.Compare("a", Map{{"count", 9}}, "b", Map{{"count", 3}}), 0);
    EXPECT_GT(byCount.Compare("a", Map{{"count", 3}}, "b", Map{{"count", 3}}), 0) << "ties by id, descending";
    const QuerySpec plain{"r", {}, {}};
    EXPECT_LT(plain.Compare("a", Map{}, "b", Map{}), 0);
}

TEST(CloudDocumentData, WritesApplyAsSetMergeUpdateAndDelete) {
    const Map doc{{"name", "Ann"}, {"config", Map{{"head", "h1"}, {"hair", 2}}}, {"n", 1}};
    EXPECT_EQ(ApplyWrite(doc, Write{WriteKind::Set, "c/d", Map{{"x", 1}}}), (Map{{"x", 1}}));
    // Merge goes down into nested maps: config keeps its head and only hair changes, where Set
    // above replaced the whole document.
    EXPECT_EQ(ApplyWrite(doc, Write{WriteKind::Merge, "c/d", Map{{"config", Map{{"hair", 3}}}, {"y", true}}}),
              (Map{{"name", "Ann"}, {"config", Map{{"head", "h1"}, {"hair", 3}}}, {"n", 1}, {"y", true}}));
    EXPECT_EQ(ApplyWrite(std::nullopt, Write{WriteKind::Merge, "c/d", Map{{"a", 1}}}), (Map{{"a", 1}}));
    // Update reads its keys as field paths. "config.hair" changes one nested field, and "n.deep"
    // replaces the number 1 by a map, since a number cannot hold a field.
    EXPECT_EQ(ApplyWrite(doc, Write{WriteKind::Update, "c/d", Map{{"config.hair", 4}, {"n.deep", 1}}}),
              (Map{{"name", "Ann"}, {"config", Map{{"head", "h1"}, {"hair", 4}}}, {"n", Map{{"deep", 1}}}}));
    // An update needs an existing document and gives none without it, unlike the merge above,
    // which creates one.
    EXPECT_FALSE(ApplyWrite(std::nullopt, Write{WriteKind::Update, "c/d", Map{{"a", 1}}}));
    EXPECT_FALSE(ApplyWrite(doc, Write{WriteKind::Delete, "c/d", {}}));
}

TEST(CloudDocumentData, InvalidWritesAreRefused) {
    // Each entry has one defect, in order: a path naming only a collection, an empty segment, a
    // ".." segment, a byte that is not UTF-8, a cut-off UTF-8 sequence in a text, an empty field
    // name, a server timestamp inside an array, an update without fields, and an empty part in a
    // field path.
    const std::vector<Write> invalid = {
        {WriteKind::Set, "profiles", {}},
        {WriteKind::Set, "profiles//x", {}},
        {WriteKind::Set, "profiles/..", {}},
        {WriteKind::Set, "profiles/\xFF", {}},
        {WriteKind::Set, "profiles/a", Map{{"t", "\xC3"}}},
        {WriteKind::Set, "profiles/a", Map{{"", 1}}},
        {WriteKind::Set, "profiles/a", Map{{"list", Array{Value(ServerTimestamp{})}}}},
        {WriteKind::Update, "profiles/a", {}},
        {WriteKind::Update, "profiles/a", Map{{"a..b", 1}}},
    };
    // ValidateWrite returns something that is true when there is a problem, so a valid write is
    // the one that yields false.
    for (const auto& w : invalid) EXPECT_TRUE(ValidateWrite(w)) << w.Path;
    EXPECT_FALSE(
        ValidateWrite(Write{WriteKind::Update, "profiles/a/badges/0", Map{{"a.b", ServerTimestamp{}}}}));
    EXPECT_EQ(ParentPath("profiles/a/badges/0"), "profiles/a/badges");
    EXPECT_EQ(LastSegment("profiles/a"), "a");
}

TEST(CloudAccessRules, PatternsBindWildcardsAndUnmatchedPathsAreDenied) {
    AccessRules rules;
    // The rules write here by reference; it must outlive the calls to Allows.
    std::string seen;
    rules.Add("boards/{boardId}/pins/{pinId}", [&](const AccessRequest& r) {
        seen = r.Param("boardId") + "," + r.Param("pinId");
        return true;
    });
    rules.Add("open/{rest=**}", [&](const AccessRequest& r) {
        // The {rest=**} wildcard takes all remaining segments as one value with their slashes,
        // while a plain wildcard binds a single segment.
        seen = r.Param("rest");
        return true;
    });
    rules.Add("boards/{boardId}",
              [](const AccessRequest&) -> bool { throw std::runtime_error("broken rule"); });
    auto allows = [&](const char* path) {
        AccessRequest r;
        r.Path = path;
        return rules.Allows(r);
    };
    EXPECT_TRUE(allows("boards/c1/pins/250"));
    EXPECT_EQ(seen, "c1,250");
    EXPECT_TRUE(allows("open/a/b/c"));
    EXPECT_EQ(seen, "a/b/c");
    EXPECT_FALSE(allows("boards/c1")) << "a rule that throws denies";
    EXPECT_FALSE(allows("others/u1")) << "no rule, no access";
    // Three segments fit neither the pattern of two nor that of four, so a longer rule does not
    // open the collection above its documents.
    EXPECT_FALSE(allows("boards/c1/pins"));
}

}  // namespace
}  // namespace platform::cloud
