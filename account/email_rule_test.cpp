// The e-mail rule of the sign-in screens: what normalising keeps, the accepted and refused forms (Unicode
// white space inside refused, trimmed around), and the staff domain compared literally.

#include "account/email_rule.h"

#include <gtest/gtest.h>

#include <string>

namespace Ostrevan {
namespace {

struct NormaliseCase {
    const char* Typed;
    const char* Sent;
};

TEST(EmailRule, NormalisingTrimsUnicodeWhiteSpaceAndLowerCases) {
    const NormaliseCase cases[] = {
        {"  Parent@Example.COM ", "parent@example.com"},
        {"\v\tparent@example.com\r\n", "parent@example.com"},
        {"\xC2\x85parent@example.com\xC2\x85", "parent@example.com"},              // U+0085
        {"\xE2\x80\x83parent@example.com\xE3\x80\x80", "parent@example.com"},      // U+2003, U+3000
        {"\xC2\xA0\xC3\x89LODIE@EXAMPLE.FR\xC2\xA0", "\xC3\xA9lodie@example.fr"},  // U+00A0, É
        {"a b@example.com", "a b@example.com"},                                    // inside stays
    };
    for (const auto& c : cases) EXPECT_EQ(EmailRule::Normalise(c.Typed), c.Sent) << c.Typed;
}

struct FormatCase {
    const char* Email;
    bool Accepted;
};

TEST(EmailRule, FormatAcceptsOneAtAndADotWithTextOnBothSides) {
    const FormatCase cases[] = {
        {"a@b.co", true},
        {"first.last@sub.example.com", true},
        {"a+tag@example.io", true},
        {"\xC3\xA9lodie@exemple.fr", true},
        {"a@b.c.d", true},
        {"", false},
        {"ab.co", false},    // no "@"
        {"a@@b.co", false},  // two "@"
        {"a@b@c.co", false},
        {"@b.co", false},     // nothing before "@"
        {"a@bco", false},     // no dot after "@"
        {"a@.co", false},     // nothing between "@" and the dot
        {"a@b.", false},      // nothing after the dot
        {"a.b@co", false},    // the dot before "@" does not count
        {"a b@c.co", false},  // white space inside, ASCII and Unicode
        {"a@b .co", false},
        {"a\t@b.co", false},
        {"a\v@b.co", false},
        {"a\f@b.co", false},
        {"a\xC2\x85"
         "b@c.co",
         false},  // U+0085
        {"a\xC2\xA0"
         "b@c.co",
         false},  // U+00A0
        {"a\xE2\x80\x83"
         "b@c.co",
         false},                       // U+2003
        {"a@c.c\xE2\x80\xA8", false},  // U+2028 line separator
        {"a@c.c\xE3\x80\x80"
         "o",
         false},                // U+3000
        {"a@c.co\n", false},    // a final line break is not an end
        {"a\xFF@c.co", false},  // not UTF-8
    };
    const EmailRule rule;
    for (const auto& c : cases) EXPECT_EQ(rule.IsValidFormat(c.Email), c.Accepted) << c.Email;
}

struct StaffCase {
    const char* Email;
    Env Environment;
    bool Accepted;
};

TEST(EmailRule, DevelopmentAndStagingAdmitOnlyTheStaffDomainTakenLiterally) {
    const StaffCase cases[] = {
        {"a@staff.example", Env::Development, true},
        {"a@staff.example", Env::Staging, true},
        {"a@staffxexample.uk", Env::Development, false},
        {"a@other.example", Env::Development, false},
        {"a@sub.staff.example", Env::Staging, false},  // the whole domain after "@", not its end
        {"a@staff.example.uk", Env::Staging, false},
        {"a@other.example", Env::Production, true},
        {"a@other.example", Env::None, true},
        {"a staff@staff.example", Env::Development, false},  // the format still applies
    };
    const EmailRule rule;
    for (const auto& c : cases)
        EXPECT_EQ(rule.IsValid(c.Email, c.Environment, "staff.example"), c.Accepted)
            << c.Email << " in " << ToString(c.Environment);
    // A dot of the domain is a dot, not any character, and the setting is no pattern.
    EXPECT_TRUE(EmailRule::IsStaffEmail("a@staff.example", "staff.example"));
    EXPECT_FALSE(EmailRule::IsStaffEmail("a@staffXexample", "staff.example"));
    EXPECT_TRUE(EmailRule::IsStaffEmail("a@Staff.Example", "STAFF.example"));
    EXPECT_FALSE(rule.IsValid("a@staffxexample.uk", Env::Development, "staff.example.uk"));
    EXPECT_FALSE(rule.IsValid("a@x.io", Env::Development, "staff.example|x.io"));
    EXPECT_FALSE(rule.IsValid("a@x.io", Env::Development, ".*"));
    // With no staff domain set, nobody is admitted where one is required.
    EXPECT_FALSE(rule.IsValid("a@staff.example", Env::Development, ""));
}

}  // namespace
}  // namespace Ostrevan
