/*
 * Normalises and checks e-mail addresses. The checks do not call Normalise themselves, so callers
 * pass them its result.
 */
#include "account/email_rule.h"

#include "platform/core/text.h"

namespace Ostrevan {

namespace {

// Each run is "[^@\s]+" with the white space written out: RE2's own `\s` is ASCII only.
constexpr const char* FormatPattern =
    R"([^@\t\n\v\f\r\x{85}\p{Z}]+@[^@\t\n\v\f\r\x{85}\p{Z}]+\.[^@\t\n\v\f\r\x{85}\p{Z}]+)";

}  // namespace

EmailRule::EmailRule() : format(FormatPattern) {}

std::string EmailRule::Normalise(std::string_view typed) {
    return platform::core::ToLowerInvariant(platform::core::Trim(typed));
}

bool EmailRule::IsValidFormat(std::string_view email) const {
    // FullMatch ties the pattern to both ends of the text, which is why the pattern has no
    // anchors.
    return format.FullMatch(email);
}

bool EmailRule::IsStaffEmail(std::string_view email, std::string_view staffDomain) {
    const auto at = email.rfind('@');
    if (at == std::string_view::npos || staffDomain.empty()) return false;
    return platform::core::ToLowerInvariant(email.substr(at + 1)) ==
           platform::core::ToLowerInvariant(staffDomain);
}

bool EmailRule::IsValid(std::string_view email, Env env, std::string_view staffDomain) const {
    if (!IsValidFormat(email)) return false;
    if (env == Env::Development || env == Env::Staging) return IsStaffEmail(email, staffDomain);
    return true;
}

}  // namespace Ostrevan
