// The invariants of the family tables and their registry: every class name namespace-qualified and
// unique across all families, every row registered under its name and attaching its own row, and each
// table's fields within range.

#include "world/family_registry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/test_bench.h"
#include "world/contact_prop.h"

namespace Ostrevan {
namespace {

/// The segments of "Ostrevan::City::Police".
std::vector<std::string_view> Segments(std::string_view name) {
    std::vector<std::string_view> out;
    for (std::size_t at = 0;;) {
        const std::size_t next = name.find("::", at);
        out.push_back(name.substr(at, next == std::string_view::npos ? next : next - at));
        if (next == std::string_view::npos) return out;
        at = next + 2;
    }
}

TEST(FamilyRegistry, EveryClassNameIsQualifiedAndUniqueAcrossFamilies) {
    std::set<std::string_view> seen;
    for (std::span<const FamilyClass> family : FamilyRegistry::Families()) {
        ASSERT_FALSE(family.empty());
        for (const FamilyClass& entry : family) {
            EXPECT_TRUE(seen.insert(entry.ClassName).second) << "twice: " << entry.ClassName;
            EXPECT_FALSE(entry.Family.empty()) << entry.ClassName;
            const auto parts = Segments(entry.ClassName);
            ASSERT_GE(parts.size(), 2u) << entry.ClassName;
            ASSERT_LE(parts.size(), 3u) << entry.ClassName;
            EXPECT_EQ(parts.front(), "Ostrevan") << entry.ClassName;
            if (parts.size() == 3) {
                EXPECT_TRUE(TryParse<Location>(parts[1]).has_value()) << "no location: " << entry.ClassName;
            }
            for (std::string_view part : parts)
                EXPECT_TRUE(!part.empty() && part.front() >= 'A' && part.front() <= 'Z') << entry.ClassName;
            EXPECT_EQ(FamilyRegistry::Find(entry.ClassName), &entry);
        }
    }
}

class ContactPropTable : public testing_support::BenchTest {};

TEST_F(ContactPropTable, EveryRowIsRegisteredAttachesItsOwnRowAndHasItsFieldsInRange) {
    for (const ContactPropRow& row : ContactProp::Rows()) {
        SCOPED_TRACE(std::string(row.ClassName));
        const FamilyClass* entry = FamilyRegistry::Find(row.ClassName);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Family, "ContactProp");

        auto& object = platform::scene::GameObject::Create("Prop", nullptr, false);
        auto* prop = dynamic_cast<ContactProp*>(&entry->Add(object));
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(&prop->Row(), &row);

        const auto parts = Segments(row.ClassName);
        if (row.Location) {
            ASSERT_TRUE(IsDefined(*row.Location));
            ASSERT_EQ(parts.size(), 3u);
            EXPECT_EQ(parts[1], NameOf(*row.Location)) << "the namespace is the row's location";
        } else {
            EXPECT_EQ(parts.size(), 2u);
        }
        ASSERT_FALSE(row.SkeletonField.empty());
        EXPECT_TRUE(row.SkeletonField.front() >= 'a' && row.SkeletonField.front() <= 'z');
    }
    EXPECT_EQ(ContactProp::Classes().size(), ContactProp::Rows().size());
}

}  // namespace
}  // namespace Ostrevan
