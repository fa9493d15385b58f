#pragma once
// EmailRule: the one e-mail rule of every sign-in screen. A screen normalises what was typed (Unicode
// white space trimmed, lower-cased invariantly), tests that and sends that. The format is one or more
// characters that are neither "@" nor white space, one "@", then such characters holding a dot with such
// characters on both sides, to the end; white space is Unicode's (`\v`, U+0085 and every space separator
// included). In the Development and Staging environments the domain after the last "@" must also be the
// staff domain, compared literally and case-insensitively; an empty staff domain admits nobody there.

#include <string>
#include <string_view>

#include "platform/core/regex.h"
#include "state/enums.h"

namespace Ostrevan {

class EmailRule {
public:
    EmailRule();

    /// The typed text trimmed of Unicode white space and lower-cased invariantly.
    static std::string Normalise(std::string_view typed);
    /// The format alone.
    bool IsValidFormat(std::string_view email) const;
    /// Whether the domain after the last "@" is `staffDomain`, letter for letter, ignoring case.
    static bool IsStaffEmail(std::string_view email, std::string_view staffDomain);
    /// The format, and outside Production (and None) the staff domain as well.
    bool IsValid(std::string_view email, Env env, std::string_view staffDomain) const;

private:
    platform::core::Regex format;
};

}  // namespace Ostrevan
